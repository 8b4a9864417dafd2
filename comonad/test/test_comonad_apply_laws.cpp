// The ComonadApply laws over trees and functions from a monoid, and kfix
// over the comonads with more than one position.
#include <gtest/gtest.h>

#include "strata/Control/Comonad.hpp"

namespace strata {
namespace cm = comonad;
namespace test_comonad_apply_laws {

using L = List<Int>;

// The ComonadApply laws over whole structures: obs reads a structure of
// Int (and, mapped inside, of structures) into something comparable. A
// tree's <@> is its <*>, which does not distribute over duplicate (the
// left subtrees of p <@> q lose q's subtrees), so that law is asked only
// where it holds.
template <class W, bool distributes, class WF, class WA, class Obs>
void applyLaws(const WF& fw, const WF& gw, const WA& xw, Obs obs) {
  using CA = cm::ComonadApply<W>;
  using Cm = cm::Comonad<W>;
  using FnI = Function<Int(Int)>;
  EXPECT_EQ(Cm::extract(CA::ap(fw, xw)), Cm::extract(fw)(Cm::extract(xw))) << "extract";
  auto comp = Functor<W>::fmap(
      [](const FnI& f) { return Function<FnI(FnI)>([f](const FnI& g) { return FnI([f, g](Int x) { return f(g(x)); }); }); },
      fw);
  EXPECT_EQ(obs(CA::ap(CA::ap(comp, gw), xw)), obs(CA::ap(fw, CA::ap(gw, xw)))) << "composition";
  if constexpr (distributes) {
    auto dupAp = Functor<W>::fmap(
        [](const WF& p) { return Function<WA(WA)>([p](const WA& q) { return CA::ap(p, q); }); }, Cm::duplicate(fw));
    EXPECT_EQ(obs(Functor<W>::fmap(obs, Cm::duplicate(CA::ap(fw, xw)))),
              obs(Functor<W>::fmap(obs, CA::ap(dupAp, Cm::duplicate(xw)))))
        << "duplicate";
  }
  auto idFn = Functor<W>::fmap([](const FnI&) { return FnI([](Int y) { return y; }); }, fw);
  EXPECT_EQ(obs(CA::seqRight(fw, xw)), obs(CA::ap(idFn, xw))) << "@>";
  auto constFn = Functor<W>::fmap([](Int x) { return FnI([x](Int) { return x; }); }, xw);
  EXPECT_EQ(obs(CA::seqLeft(xw, fw)), obs(CA::ap(constFn, Functor<W>::fmap([](const FnI& f) { return f(1); }, fw))))
      << "<@";
}

TEST(ComonadApplyLaws, TreesAndFunctions) {
  using FnI = Function<Int(Int)>;
  using T = tree::Tree<FnI>;
  auto times = [](Int k) { return FnI([k](Int x) { return x * k; }); };
  auto minus = [](Int k) { return FnI([k](Int x) { return x - k; }); };
  T ft(times(3), {T(times(2)), T(times(5), {T(times(7))})});
  T gt(minus(1), {T(minus(4))});
  tree::Tree<Int> xt(5, {tree::Tree<Int>(6), tree::Tree<Int>(8, {tree::Tree<Int>(9)})});
  applyLaws<TyCon<tree::Tree>, false>(ft, gt, xt, [](const auto& t) { return toList(t); });

  // Functions from a list monoid, read at a few arguments.
  using F = Function<FnI(L)>;
  F ff = [](L m) { return FnI([m](Int x) { return x * 3 + Int(length(m)); }); };
  F gf = [](L m) { return FnI([m](Int x) { return x - sum(m); }); };
  Function<Int(L)> xf = [](L m) { return 5 + 2 * sum(m); };
  applyLaws<TyConFn<L>, true>(ff, gf, xf, [](const auto& f) {
    using R = decltype(f(L{}));
    return std::vector<R>{f(L{}), f(L{2}), f(L{1, 4})};
  });
}

TEST(ComonadFix, KfixAcrossPositions) {
  // Over functions each position has its own function, so one position may
  // read another; reading its own element is a loop.
  using U = Function<Lazy<Int>(L)>;
  using G = Function<Int(U)>;
  Function<G(L)> w = [](L m) {
    if (m.null()) return G([](const U& g) { return 1 + *g(L{1}); });
    return G([m](const U&) { return 5 * Int(length(m)); });
  };
  auto k = cm::kfix<TyConFn<L>, Int>(w);
  EXPECT_EQ(*k(L{}), 6);
  EXPECT_EQ(*k(L{2, 3}), 10);
  Function<G(L)> own = [](L) { return G([](const U& g) { return *g(L{}) + 1; }); };
  auto ko = cm::kfix<TyConFn<L>, Int>(own);
  try {
    (void)*ko(L{4});
    ADD_FAILURE() << "no error";
  } catch (const ErrorCall& e) {
    EXPECT_STREQ(e.what(), "<<loop>>");
  }

  // A non-empty list: the head is there, the tail is its own.
  using NL = NonEmpty<Lazy<L>>;
  using NF = Function<L(NL)>;
  auto n = cm::kfix<TyCon<NonEmpty>, L>(NonEmpty<NF>{NF([](const NL& x) {
    return cons(Int(2), L::lazy([x] { return take(2, *x.head()); }));
  })});
  EXPECT_EQ(*n.head(), (L{2, 2, 2}));
  EXPECT_THROW((void)n.tail().null(), ErrorCall);
}

}  // namespace test_comonad_apply_laws
}  // namespace strata
