/*
 * Checks the operations that combine or extend structures (apply, liftF2, bind, their two-sided
 * forms, duplicated and extended) against results worked out by hand. Many functions here are not
 * commutative, so swapping effects or arguments changes the expected value. The laws test works
 * differently: it computes the same thing in two ways over small sets of inputs and compares them.
 * Counters show that a function is not run where there is no element to give it. The tests share
 * type aliases but no mutable state, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include "strata/Data/Bifunctor/Apply.hpp"
#include "strata/Data/Functor/Bind/Class.hpp"
#include "strata/Data/Functor/Extend.hpp"

namespace strata {
namespace sg = semigroupoids;
namespace test_semigroupoids_combinators {

using Str = String;
using IntFn = Function<Int(Int)>;
// A logging effect: the output of each action, left operand's on the left.
using Log = TyCon<std::pair, Str>;
using Logged = std::pair<Str, Int>;

// Effects and values are ordered separately. The first half of each pair records the order of
// effects, the second shows which operand supplied which argument.
TEST(ApplyCombinators, EffectOrder) {
  using BW = Backwards<Log, Int>;
  BW a(Logged("a", 1)), b(Logged("b", 2));
  // Backwards runs the right operand's effect first, hence "ba", but the value kept is still the
  // right operand's 2.
  EXPECT_EQ(sg::applyRight(a, b).forwards, (Logged("ba", 2)));
  EXPECT_EQ(sg::applyLeft(a, b).forwards, (Logged("ba", 1)));
  // Subtraction shows that the arguments are not swapped along with the effects: 1 - 2 is -1,
  // where a swap would give 1.
  EXPECT_EQ(sg::liftF2(std::minus<>{}, a, b).forwards, (Logged("ba", -1)));
  using RV = Reverse<Log, Int>;
  RV c(Logged("a", 1)), d(Logged("b", 2));
  // Reverse leaves the order of effects alone, so the log reads "ab" where Backwards gave "ba".
  EXPECT_EQ(sg::applyRight(c, d).getReverse, (Logged("ab", 2)));
  EXPECT_EQ(sg::liftF2(std::minus<>{}, c, d).getReverse, (Logged("ab", -1)));
}

TEST(ApplyBase, MoreTypes) {
  using Z = Complex<Int>;
  // Join keeps the diagonal: the real part of the outer real part, 1, and the imaginary part of
  // the outer imaginary part, 4.
  EXPECT_EQ(sg::join(Complex<Z>(Z(1, 2), Z(3, 4))), Z(1, 4));
  auto k = [](Int x) { return Z(x * 10, x * 100); };
  // The function runs on both parts, giving (10, 100) and (20, 200). The real part comes from the
  // first and the imaginary part from the second.
  EXPECT_EQ(sg::bind(Z(1, 2), k), Z(10, 200));
  // Elements are paired by position and the result stops at the shorter list, so the 3 has no
  // partner and is dropped.
  EXPECT_EQ(sg::liftF2(std::plus<>{}, ZipList<Int>{List<Int>{1, 2, 3}}, ZipList<Int>{List<Int>{10, 20}}).getZipList,
            (List<Int>{11, 22}));
  EXPECT_EQ(sg::liftF2(std::plus<>{}, Sum<Int>{1}, Sum<Int>{2}), Sum<Int>{3});
  using TG = tagged::Tagged<Str, Int>;
  EXPECT_EQ(sg::liftF2(std::minus<>{}, TG(5), TG(2)).unTagged, 3);
  using T = tree::Tree<Int>;
  T t(1, List<T>{T(2, List<T>())});
  // The child of the first tree is combined with the second tree's root as well: 1 + 10 at the
  // root, 2 + 10 in the child.
  EXPECT_EQ(sg::liftF2(std::plus<>{}, t, T(10, List<T>())), T(11, List<T>{T(12, List<T>())}));
}

// Covers pure with pure, both mixed pairs, and two lists. The result stays pure when both operands
// are; otherwise the list effect decides its shape.
TEST(ApplyCombinators, LiftCases) {
  using L = Lift<TyCon<List>, Int>;
  using LF = Lift<TyCon<List>, IntFn>;
  IntFn inc([](Int x) { return x + 1; });
  IntFn dbl([](Int x) { return x * 2; });
  auto r = sg::apply(LF(Pure(inc)), L(Pure(Int(3))));
  ASSERT_TRUE(r.isPure());
  EXPECT_EQ(r.pure(), 4);
  // A pure left operand adds no effect, so the list comes back unchanged and the 9 is discarded.
  auto s = sg::applyRight(L(Pure(Int(9))), L(Other(List<Int>{1, 2})));
  EXPECT_EQ(s.other(), (List<Int>{1, 2}));
  auto t = sg::apply(LF(Other(List<IntFn>{inc, dbl})), L(Pure(Int(5))));
  EXPECT_EQ(t.other(), (List<Int>{6, 10}));
  // The functions form the outer loop: inc over 1 and 2 gives 2, 3, then dbl over the same list
  // gives 2, 4.
  auto u = sg::apply(LF(Other(List<IntFn>{inc, dbl})), L(Other(List<Int>{1, 2})));
  EXPECT_EQ(u.other(), (List<Int>{2, 3, 2, 4}));
}

TEST(ApplyCombinators, ProductAndCompose) {
  using P = functor::Product<TyMaybe, TyCon<List>, Int>;
  P a(Maybe<Int>(1), List<Int>{1, 2}), b(Maybe<Int>(10), List<Int>{10});
  // The halves do not mix: the Maybe half adds 1 + 10, while the list half adds 10 to both of its
  // elements.
  auto s = sg::liftF2(std::plus<>{}, a, b);
  EXPECT_EQ(s.fst, Maybe<Int>(11));
  EXPECT_EQ(s.snd, (List<Int>{11, 12}));
  auto k = [](Int x) { return P(Maybe<Int>(x * 2), List<Int>{x, -x}); };
  // Each half binds on its own and takes its own half of what k returns. The Maybe half is
  // k(1).fst, or 2; the list half joins {1, -1} from k(1) with {2, -2} from k(2).
  auto m = sg::bind(a, k);
  EXPECT_EQ(m.fst, Maybe<Int>(2));
  EXPECT_EQ(m.snd, (List<Int>{1, -1, 2, -2}));
  // every outer position of the first with every one of the second, inner through Maybe
  using C = Compose<TyCon<List>, TyMaybe, Int>;
  C x(List<Maybe<Int>>{Maybe<Int>(1), Maybe<Int>()}), y(List<Maybe<Int>>{Maybe<Int>(10), Maybe<Int>(20)});
  // The absent first element meets both elements of y, so it leaves two absent results rather than
  // one or none.
  EXPECT_EQ(sg::liftF2(std::plus<>{}, x, y).getCompose,
            (List<Maybe<Int>>{Maybe<Int>(11), Maybe<Int>(21), Maybe<Int>(), Maybe<Int>()}));
}

// The equalities of the defaults, for the adapters too.
TEST(ApplyLaws, MaybeApplyAndCompose) {
  using MA = sg::MaybeApply<TyCon<List>, Int>;
  // One input of each kind: a pure value, an effect with two elements, and an effect with none.
  // The nested loops below therefore meet every mix of them.
  std::vector<MA> xs{sg::pureApply<TyCon<List>>(Int(2)), sg::effectful<TyCon<List>>(List<Int>{1, 3}),
                     sg::effectful<TyCon<List>>(List<Int>())};
  using F = TyCon<sg::MaybeApply, TyCon<List>>;
  // Writing the operands as decimal digits keeps their order visible in the result, which a sum
  // would hide.
  auto digits = [](Int a, Int b) { return a * 10 + b; };
  for (const auto& a : xs)
    for (const auto& b : xs) {
      // The reference form of liftF2: map a curried function over the left operand, then apply the
      // result to the right one.
      auto curried = Functor<F>::fmap([](Int x) { return IntFn([x](Int y) { return x * 10 + y; }); }, a);
      EXPECT_EQ(sg::liftF2(digits, a, b), sg::apply(curried, b));
      EXPECT_EQ(sg::applyRight(a, b), sg::apply(Functor<F>::fmap([](Int) { return IntFn([](Int y) { return y; }); }, a), b));
      EXPECT_EQ(sg::applyLeft(a, b), sg::apply(Functor<F>::fmap([](Int x) { return IntFn([x](Int) { return x; }); }, a), b));
      // Associativity. Both groupings spell the same number: for 2, 1 and 3 the left one gives 21
      // * 10 + 3 and the right one 2 * 100 + 13, both 213. The right grouping needs the factor 100
      // because its second argument already has two digits.
      for (const auto& c : xs)
        EXPECT_EQ(sg::liftF2(digits, sg::liftF2(digits, a, b), c),
                  sg::liftF2([](Int x, Int yz) { return x * 100 + yz; }, a, sg::liftF2(digits, b, c)));
    }
  using C = Compose<TyMaybe, TyCon<List>, Int>;
  // An absent outer layer, a list of two and a list of one, so that associativity is also checked
  // where a missing layer wipes out the result.
  std::vector<C> cs{C(Maybe<List<Int>>()), C(Maybe<List<Int>>(List<Int>{1, 2})), C(Maybe<List<Int>>(List<Int>{3}))};
  for (const auto& a : cs)
    for (const auto& b : cs)
      for (const auto& c : cs)
        EXPECT_EQ(sg::liftF2(digits, sg::liftF2(digits, a, b), c).getCompose,
                  sg::liftF2([](Int x, Int yz) { return x * 100 + yz; }, a, sg::liftF2(digits, b, c)).getCompose);
}

TEST(MaybeApply, PureAndEffectfulCases) {
  using L = TyCon<List>;
  using MA = sg::MaybeApply<L, Int>;
  IntFn inc([](Int x) { return x + 1; });
  auto pp = sg::apply(sg::pureApply<L>(inc), sg::pureApply<L>(Int(4)));
  // Two pure operands give a pure result, 4 + 1, without a one-element list being made of it.
  EXPECT_EQ(pp, sg::pureApply<L>(Int(5)));
  MA eff = sg::effectful<L>(List<Int>{1, 2});
  // Pairing with a pure value leaves the effect as it was, on either side, when the effect's own
  // value is the one kept.
  EXPECT_EQ(sg::applyRight(sg::pureApply<L>(Int(0)), eff), eff);
  EXPECT_EQ(sg::applyLeft(eff, sg::pureApply<L>(Int(0))), eff);
  // The pure 7 replaces the values but not the effect: the two positions of eff remain, both
  // holding 7.
  EXPECT_EQ(sg::applyRight(eff, sg::pureApply<L>(Int(7))), sg::effectful<L>(List<Int>{7, 7}));
  // <.*> and <*.>
  List<IntFn> fs{inc, IntFn([](Int x) { return -x; })};
  EXPECT_EQ(sg::applyToMaybeApply(fs, sg::pureApply<L>(Int(3))), (List<Int>{4, -3}));
  // Functions vary slowest: inc gives 2, 3 and negation then gives -1, -2.
  EXPECT_EQ(sg::applyToMaybeApply(fs, eff), (List<Int>{2, 3, -1, -2}));
  EXPECT_EQ(sg::applyFromMaybeApply(sg::pureApply<L>(inc), List<Int>{1, 2}), (List<Int>{2, 3}));
  // traverse1Maybe: pure over nothing, the function never called
  int calls = 0;
  auto g = [&calls](Int x) { ++calls; return List<Int>{x, x * 10}; };
  auto none = sg::traverse1Maybe<L>(g, List<Int>());
  // Left holds an effect and Right a pure value, so not being Left means that no inner effect was
  // needed.
  EXPECT_FALSE(none.runMaybeApply.isLeft());
  EXPECT_EQ(calls, 0);
  auto one = sg::traverse1Maybe<L>(g, List<Int>{2});
  ASSERT_TRUE(one.runMaybeApply.isLeft());
  // g(2) yields {2, 20}, and each outcome is wrapped back into a list of one, the shape of the
  // traversed list.
  EXPECT_EQ(one.runMaybeApply.left(), (List<List<Int>>{{2}, {20}}));
}

TEST(WrappedApplicative, PassesThrough) {
  using W = sg::WrappedApplicative<TyMaybe, Int>;
  EXPECT_EQ(sg::liftF2(std::plus<>{}, W(Maybe<Int>(1)), W(Maybe<Int>(2))), W(Maybe<Int>(3)));
  // The absent left operand makes the whole absent, although its value would have been discarded
  // anyway.
  EXPECT_EQ(sg::applyRight(W(Maybe<Int>()), W(Maybe<Int>(2))), W(Maybe<Int>()));
  // many of an absent value is a present empty list; some of it is absent
  using Alt = Alternative<TyCon<sg::WrappedApplicative, TyMaybe>>;
  EXPECT_EQ(Alt::many(W(Maybe<Int>())).unwrapApplicative, Maybe<List<Int>>(List<Int>()));
  EXPECT_EQ(Alt::some(W(Maybe<Int>())).unwrapApplicative, Maybe<List<Int>>());
}

TEST(Biapply, PairsTuplesConstJoin) {
  IntFn inc([](Int x) { return x + 1; });
  IntFn dbl([](Int x) { return x * 2; });
  EXPECT_EQ(sg::biapply(std::pair<IntFn, IntFn>(inc, dbl), std::pair<Int, Int>(1, 2)), (std::pair<Int, Int>(2, 4)));
  using T = std::tuple<Str, Int, Int>;
  // The leading text has no function to apply, so the two texts are joined in operand order while
  // the last two slots are applied.
  EXPECT_EQ(sg::biapply(std::tuple<Str, IntFn, IntFn>("a", inc, dbl), T("b", 1, 2)), T("ab", 2, 4));
  // Keeping the right operand affects the last two slots; the first still joins both texts.
  EXPECT_EQ(sg::biapplyRight(T("a", 1, 2), T("b", 3, 4)), T("ab", 3, 4));
  EXPECT_EQ(sg::biapplyLeft(T("a", 1, 2), T("b", 3, 4)), T("ab", 1, 2));
  // The constant sits in the first of the two sides, so biapplyRight replaces it with the right
  // operand's 2 instead of combining the two.
  EXPECT_EQ(sg::biapplyRight(Const<Int, Int>(1), Const<Int, Int>(2)).getConst, 2);
  using J = Join<TyCon2<std::pair>, Int>;
  auto j = sg::apply(Join<TyCon2<std::pair>, IntFn>(std::pair<IntFn, IntFn>(inc, dbl)), J(std::pair<Int, Int>(1, 2)));
  EXPECT_EQ(j.runJoin, (std::pair<Int, Int>(2, 4)));
  // lifting over both sides
  EXPECT_EQ(sg::bilift2(std::plus<>{}, std::multiplies<>{}, std::pair<Int, Int>(1, 3), std::pair<Int, Int>(2, 4)),
            (std::pair<Int, Int>(3, 12)));
  // The arguments come first here, and the functions second: inc(2) is 3 and dbl(5) is 10.
  EXPECT_EQ(sg::biapplyFlipped(std::pair<Int, Int>(2, 5), std::pair<IntFn, IntFn>(inc, dbl)), (std::pair<Int, Int>(3, 10)));
  auto add3 = [](Int a, Int b, Int c) { return a + b + c; };
  // Sides are summed separately: 1 + 3 + 5 is 9 and 2 + 4 + 6 is 12.
  EXPECT_EQ(sg::bilift3(add3, add3, std::pair<Int, Int>(1, 2), std::pair<Int, Int>(3, 4), std::pair<Int, Int>(5, 6)),
            (std::pair<Int, Int>(9, 12)));
}

// duplicated replaces each position by the structure as seen from there, and extended maps a
// function over those views.
TEST(Extend, Table) {
  auto len = [](const List<Int>& s) { return length(s); };
  EXPECT_EQ(sg::duplicated(List<Int>()), List<List<Int>>());
  // The views of a list are its non-empty suffixes. There is no closing empty list, which is why
  // an empty input yields no views.
  EXPECT_EQ(sg::duplicated(List<Int>{1, 2, 3}), (List<List<Int>>{{1, 2, 3}, {2, 3}, {3}}));
  EXPECT_EQ(sg::extended(len, List<Int>{1, 2, 3}), (List<Int>{3, 2, 1}));
  // The source list has no end, so this finishes only if the suffixes are built on demand. The
  // second suffix starts at 1.
  auto endless = sg::duplicated(iterate([](Int i) { return i + 1; }, Int(0)));
  EXPECT_EQ(take(2, endless.tail().head()), (List<Int>{1, 2}));
  NonEmpty<Int> ne(1, List<Int>{2, 3});
  auto dn = sg::duplicated(ne);
  EXPECT_EQ(dn.head(), ne);
  EXPECT_EQ(dn.tail(), (List<NonEmpty<Int>>{NonEmpty<Int>(2, List<Int>{3}), NonEmpty<Int>(3, List<Int>())}));
  EXPECT_EQ(sg::duplicated(seq::Seq<Int>{1, 2}), (seq::Seq<seq::Seq<Int>>{{1, 2}, {2}}));
  EXPECT_TRUE(sg::duplicated(seq::Seq<Int>()).null());
  int calls = 0;
  // Takes any argument type, so one counter serves both the Maybe and the Either case, neither of
  // which has a value to view.
  auto counted = [&calls](const auto&) { ++calls; return Int(0); };
  EXPECT_EQ(sg::extended(counted, Maybe<Int>()), Maybe<Int>());
  Either<Str, Int> l = Left(Str("e"));
  EXPECT_EQ(sg::extended(counted, l), (Either<Str, Int>(Left(Str("e")))));
  EXPECT_EQ(calls, 0);
  using T = tree::Tree<Int>;
  T t(1, List<T>{T(2)});
  // Every node is replaced by the subtree rooted there, so the root holds the whole of t.
  EXPECT_EQ(sg::duplicated(t), (tree::Tree<T>(t, List<tree::Tree<T>>{tree::Tree<T>(T(2))})));
  EXPECT_EQ(sg::extended([](const Sum<Int>& s) { return s.getSum + 1; }, Sum<Int>{4}), Sum<Int>{5});
  // functions over texts: positions combine by <>
  Function<Str(Str)> g([](const Str& s) { return s + "!"; });
  // The outer argument is put in front of the inner one before g runs: "ab" and "cd" reach it as
  // "abcd".
  EXPECT_EQ(sg::duplicated(g)("ab")("cd"), "abcd!");
  // extended f . extended g = extended (f . extended g)
  auto f1 = [](const List<Int>& s) { return s.null() ? Int(0) : s.head() * 2; };
  // For {4, 5, 6} the suffix lengths plus heads are 3 + 4, 2 + 5 and 1 + 6, all 7, and f1 doubles
  // the head of what it sees, so both sides are {14, 14, 14}.
  auto g1 = [](const List<Int>& s) { return length(s) + (s.null() ? 0 : s.head()); };
  for (const auto& xs : {List<Int>(), List<Int>{1}, List<Int>{4, 5, 6}})
    EXPECT_EQ(sg::extended(f1, sg::extended(g1, xs)),
              sg::extended([&](const List<Int>& s) { return f1(sg::extended(g1, s)); }, xs));
}

}  // namespace test_semigroupoids_combinators
}  // namespace strata
