// The laws of Traversable1 as one generic check, instantiated once per
// structure type by the test files that use it.
#pragma once

#include "strata/Data/Semigroup/Traversable.hpp"
#include "log_effect.hpp"

#include <gtest/gtest.h>

namespace strata::logtest {

inline Maybe<Int> half(Int x) { return x % 2 == 0 ? Just(x / 2) : Maybe<Int>(); }
inline Compose<TyMaybe, TyMaybe, Int> halfTwice(Int x) { return Compose<TyMaybe, TyMaybe, Int>(fmap(half, half(x))); }

// identity, naturality (Log -> writer), composition (Maybe then Maybe through
// Compose), sequence1 as traverse1 of the identity, foldMap1Default as foldMap1.
template <class TA>
void traversable1Laws(const TA& x) {
  using T = TagOf<TA>;
  using Tr = sg::Traversable1<T>;
  EXPECT_EQ(Tr::template traverse1<TyIdentity>([](Int a) { return Identity<Int>(a); }, x), Identity<TA>(x));

  auto viaLog = toWriter(Tr::template traverse1<TyCon<Log>>(mark, x));
  auto direct = Tr::template traverse1<Writer>([](Int a) { return toWriter(mark(a)); }, x);
  EXPECT_EQ(marksOf(viaLog.first), marksOf(direct.first));
  EXPECT_EQ(viaLog.second, direct.second);

  // Both effects Maybe: fourfold elements pass both, odd ones fail the outer.
  using C = TyCon<Compose, TyMaybe, TyMaybe>;
  for (const TA& y : {x, Functor<T>::fmap([](Int a) { return a * 4; }, x)}) {
    auto composed = Tr::template traverse1<C>(halfTwice, y);
    auto nested = fmap([](const TA& z) { return Tr::template traverse1<TyMaybe>(half, z); },
                       Tr::template traverse1<TyMaybe>(half, y));
    EXPECT_EQ(composed.getCompose, nested);
  }
  EXPECT_EQ(Tr::template sequence1<TyMaybe>(Functor<T>::fmap(half, x)), Tr::template traverse1<TyMaybe>(half, x));

  auto one = [](Int a) { return List<Int>{a}; };
  EXPECT_EQ(marksOf(sg::foldMap1Default(one, x)), marksOf(reducible::foldMap1(one, x)));
}

}  // namespace strata::logtest
