// The law harness of the transformer tests, shared by the test files.
#pragma once

#include <gtest/gtest.h>

#include "strata/Data/Functor/Bind/Class/Transformers.hpp"

namespace strata::semigroupoids_test {
namespace sg = semigroupoids;

using Str = String;
using IntFn = Function<Int(Int)>;
// A logging effect: each action's output, the earlier one's on the left.
using Log = TyCon<std::pair, Str>;
using Logged = std::pair<Str, Int>;

// The equalities of Apply and Bind, observed through run (carriers have no
// equality of their own): liftF2, .> and <. against apply, apply's
// associativity, join against bind, bind's associativity, apply against
// the apply built from bind (ListT runs both lists' effects, so its apply is
// not that one; nor does its bind associate over an inner type whose effects
// do not commute, such as the log).
template <class F, class Run>
void laws(const std::vector<App<F, Int>>& xs, Run run, bool applyFromBind = true, bool bindAssociates = true) {
  using A = sg::Apply<F>;
  using B = sg::Bind<F>;
  // One function type per role, so that each operation is instantiated once.
  using Fn2 = Function<Int(Int, Int)>;
  using Curried = Function<IntFn(Int)>;
  using K = Function<App<F, Int>(Int)>;
  Fn2 g = [](Int a, Int b) { return a * 7 - b; };
  Fn2 digits = [](Int x, Int y) { return x * 10 + y; };
  Fn2 hundreds = [](Int x, Int yz) { return x * 100 + yz; };
  Curried curried = [g](Int a) { return IntFn([g, a](Int b) { return g(a, b); }); };
  Curried second = [](Int) { return IntFn([](Int y) { return y; }); };
  Curried first = [](Int x) { return IntFn([x](Int) { return x; }); };
  K pick = [xs](Int x) { return xs[static_cast<std::size_t>(((x % 3) + 3) % 3) % xs.size()]; };
  K other = [xs](Int x) { return xs[static_cast<std::size_t>(((x * 5 + 1) % 3 + 3) % 3) % xs.size()]; };
  K both = [pick, other](Int x) { return B::bind(pick(x), other); };
  for (const auto& a : xs) {
    EXPECT_EQ(run(B::join(Functor<F>::fmap(pick, a))), run(B::bind(a, pick)));
    if (bindAssociates) {
      EXPECT_EQ(run(B::bind(B::bind(a, pick), other)), run(B::bind(a, both)));
    }
    for (const auto& b : xs) {
      auto fa = Functor<F>::fmap(curried, a);
      EXPECT_EQ(run(A::liftF2(g, a, b)), run(A::apply(fa, b)));
      if (applyFromBind) {
        EXPECT_EQ(run(A::apply(fa, b)), run(sg::apDefault(fa, b)));
      }
      EXPECT_EQ(run(A::applyRight(a, b)), run(A::apply(Functor<F>::fmap(second, a), b)));
      EXPECT_EQ(run(A::applyLeft(a, b)), run(A::apply(Functor<F>::fmap(first, a), b)));
      for (const auto& c : xs)
        EXPECT_EQ(run(A::liftF2(digits, A::liftF2(digits, a, b), c)), run(A::liftF2(hundreds, a, A::liftF2(digits, b, c))));
    }
  }
}

}  // namespace strata::semigroupoids_test

namespace strata::semigroupoids_test {

// The three inner types the carriers are checked over; eff(i, x) is the
// i-th sample action yielding x: Maybe's third fails, Log's record i.
template <class M>
struct Inner;
template <>
struct Inner<TyIdentity> {
  template <class X>
  static Identity<X> eff(Int, X x) {
    return Identity<X>(std::move(x));
  }
};
template <>
struct Inner<TyMaybe> {
  template <class X>
  static Maybe<X> eff(Int i, X x) {
    return i == 2 ? Maybe<X>() : Maybe<X>(std::move(x));
  }
};
template <>
struct Inner<Log> {
  template <class X>
  static std::pair<Str, X> eff(Int i, X x) {
    return {Str(1, char('a' + i)), std::move(x)};
  }
};
// The three samples of a carrier, made by mk(i).
template <class Mk>
auto samples(Mk mk) {
  return std::vector<decltype(mk(Int(0)))>{mk(0), mk(1), mk(2)};
}
// An output that names the sample.
inline Str mark(Int i) {
  return Str(1, char('p' + i));
}

}  // namespace strata::semigroupoids_test
