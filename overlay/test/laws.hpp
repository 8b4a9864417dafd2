// The law harness shared by the alignment tests: each law once per
// container type over Int elements, containers compared after a view
// (the identity where the container has ==, sample points for functions).
#pragma once

#include <gtest/gtest.h>

#include "strata/Data/Overlay.hpp"

// GCC 12 reads a These built in place and handed on by reference as maybe
// uninitialised in the alternatives it does not hold; they are never read.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace strata::overlay::test {

using TI = These<Int, Int>;
using PI = std::pair<Int, Int>;

// The fixed functions the laws apply, so each law is one instance per type.
struct Weigh {
  Int operator()(const TI& t) const {
    switch (t.index()) {
      case 0: return std::get<0>(t.v).x;
      case 1: return -std::get<1>(t.v).y;
      default: return std::get<2>(t.v).x * 100 + std::get<2>(t.v).y;
    }
  }
};
struct Mix {
  Int operator()(Int x, Int y) const { return x * 10 - y; }
};
struct Uncurried {
  Int operator()(const PI& p) const { return Mix{}(p.first, p.second); }
};
struct MkThis {
  TI operator()(Int x) const { return This(x); }
};
struct MkThat {
  TI operator()(Int y) const { return That(y); }
};
struct PairWith {
  Int x;
  PI operator()(Int y) const { return {x, y}; }
};
struct Split {
  PI operator()(Int x) const { return {x, x * 2}; }
};
struct Classify {
  TI operator()(Int x) const { return x % 3 == 0 ? TI(x, -x) : x % 3 == 1 ? TI(This(x)) : TI(That(x)); }
};

// a and b are two containers of F; view makes any App<F, X> comparable.
template <class F, class FA, class View>
void checkLaws(const FA& a, const FA& b, View view) {
  using Fn = Functor<F>;
  EXPECT_EQ(view(Overlay<F>::alignWith(Weigh{}, a, b)), view(Fn::fmap(Weigh{}, Overlay<F>::align(a, b))));
  if constexpr (IsAlign<F>) {
    auto none = Align<F>::template nil<Int>();
    EXPECT_EQ(view(Overlay<F>::align(a, none)), view(Fn::fmap(MkThis{}, a)));
    EXPECT_EQ(view(Overlay<F>::align(none, b)), view(Fn::fmap(MkThat{}, b)));
    if constexpr (IsZip<F>) {
      EXPECT_EQ(view(Zip<F>::zip(a, none)), view(Align<F>::template nil<PI>()));
    }
  }
  if constexpr (IsUnalign<F>) {
    auto [l, r] = Unalign<F>::unalign(Overlay<F>::align(a, b));
    EXPECT_EQ(view(l), view(a));
    EXPECT_EQ(view(r), view(b));
    auto [l2, r2] = Unalign<F>::unalignWith(Classify{}, a);
    auto [l3, r3] = Unalign<F>::unalign(Fn::fmap(Classify{}, a));
    EXPECT_EQ(view(l2), view(l3));
    EXPECT_EQ(view(r2), view(r3));
  }
  if constexpr (IsZip<F>) {
    EXPECT_EQ(view(Zip<F>::zipWith(Mix{}, a, b)), view(Fn::fmap(Uncurried{}, Zip<F>::zip(a, b))));
  }
  if constexpr (IsRepeat<F>) {
    EXPECT_EQ(view(Zip<F>::zip(Repeat<F>::repeat(Int(7)), b)), view(Fn::fmap(PairWith{7}, b)));
  }
  if constexpr (IsUnzip<F>) {
    auto s = Fn::fmap(Split{}, a);
    auto [l, r] = Unzip<F>::unzip(s);
    EXPECT_EQ(view(l), view(Fn::fmap(detail::First{}, s)));
    EXPECT_EQ(view(r), view(Fn::fmap(detail::Second{}, s)));
    auto [l2, r2] = Unzip<F>::unzipWith(Split{}, a);
    EXPECT_EQ(view(l2), view(l));
    EXPECT_EQ(view(r2), view(r));
  }
  if constexpr (IsOverlayWithIndex<F>) {
    using I = typename OverlayWithIndex<F>::Index;
    auto ignoring = [](const I&, const TI& t) { return Weigh{}(t); };
    EXPECT_EQ(view(OverlayWithIndex<F>::ialignWith(ignoring, a, b)), view(Overlay<F>::alignWith(Weigh{}, a, b)));
  }
  if constexpr (IsZipWithIndex<F>) {
    using I = typename ZipWithIndex<F>::Index;
    auto ignoring = [](const I&, Int x, Int y) { return Mix{}(x, y); };
    EXPECT_EQ(view(ZipWithIndex<F>::izipWith(ignoring, a, b)), view(Zip<F>::zipWith(Mix{}, a, b)));
  }
}

// Containers with == are their own view.
struct Same {
  template <class T>
  const T& operator()(const T& x) const {
    return x;
  }
};

}  // namespace strata::overlay::test
