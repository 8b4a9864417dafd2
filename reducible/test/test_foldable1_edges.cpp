// Behaviour at the edges: minimal implementations, laziness, effect order,
// ties and direction of the wrappers (deep structures: test_foldable1_deep.cpp).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "strata/Data/Foldable1.hpp"
#include "foldable1_check.hpp"

namespace strata::reducible::test {

// Two containers over a non-empty list: one gives foldMap1 alone, the other
// foldrMap1 alone; everything else comes from the defaults.
template <class A>
struct ByMap {
  NonEmpty<A> xs;
};
template <class A>
struct ByRight {
  NonEmpty<A> xs;
};

}  // namespace strata::reducible::test

namespace strata {
// One specialisation serves both carriers: W<Int> is compared with each of them, so the constraint
// leaves every other template alone. It has to stand in namespace strata, which is why the test
// namespace is closed and reopened around it.
template <template <class> class W>
  requires std::is_same_v<W<Int>, reducible::test::ByMap<Int>> || std::is_same_v<W<Int>, reducible::test::ByRight<Int>>
struct Foldable<TyCon<W>> : FoldableDefaults<Foldable<TyCon<W>>, TyCon<W>> {
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const W<A>& w) {
    // Folds the underlying list directly and does not touch Foldable1, so the values
    // checkAgainstFoldable expects do not depend on the operations it checks.
    return strata::foldr(std::forward<Fn>(f), std::move(z), w.xs.toList());
  }
};
template <template <class> class W>
  requires std::is_same_v<W<Int>, reducible::test::ByMap<Int>> || std::is_same_v<W<Int>, reducible::test::ByRight<Int>>
struct Functor<TyCon<W>> : FunctorDefaults<Functor<TyCon<W>>, TyCon<W>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const W<A>& w) {
    // Rebuilds the same carrier around the mapped elements. The fold1 check needs this, since it
    // first maps every element to a one-element list and then folds those lists. f is passed on as
    // an lvalue, in line with the ResultOf<Fn&, const A&> that names the new element type.
    return W<ResultOf<Fn&, const A&>>{Functor<TyCon<NonEmpty>>::fmap(f, w.xs)};
  }
};
}  // namespace strata

namespace strata::reducible {
template <>
struct Foldable1<TyCon<test::ByMap>> : Foldable1Defaults<Foldable1<TyCon<test::ByMap>>, TyCon<test::ByMap>> {
  template <class Fn, class A>
  static auto foldMap1(Fn&& f, const test::ByMap<A>& w) {
    // The only operation given here. head, last, maximum and the directed folds that the tests
    // call on this carrier come from Foldable1Defaults and have to work through it.
    return Foldable1<TyCon<NonEmpty>>::foldMap1(std::forward<Fn>(f), w.xs);
  }
};
template <>
struct Foldable1<TyCon<test::ByRight>> : Foldable1Defaults<Foldable1<TyCon<test::ByRight>>, TyCon<test::ByRight>> {
  template <class Fn, class Gn, class A>
  static auto foldrMap1(Fn&& f, Gn&& g, const test::ByRight<A>& w) {
    // The step g receives the rest as a Lazy value, so a default built on this operation can stop
    // early. The head test on a failing rest relies on that.
    return Foldable1<TyCon<NonEmpty>>::foldrMap1(std::forward<Fn>(f), std::forward<Gn>(g), w.xs);
  }
};
// foldMap1 is the list's; head and maximum are wrong on purpose.
template <class A>
struct Liar {
  NonEmpty<A> xs;
};
template <>
struct Foldable1<TyCon<Liar>> : Foldable1Defaults<Foldable1<TyCon<Liar>>, TyCon<Liar>> {
  template <class Fn, class A>
  static auto foldMap1(Fn&& f, const Liar<A>& w) {
    return Foldable1<TyCon<NonEmpty>>::foldMap1(std::forward<Fn>(f), w.xs);
  }
  template <class A>
  static A head(const Liar<A>&) {
    // No test element is -1, so this result proves that the carrier's own head ran, while a real
    // element proves that the answer came by way of foldMap1.
    return A(-1);
  }
  template <class A>
  static A maximum(const Liar<A>&) {
    // Wrong in the same way as head, so the two operations can be told apart from their defaults
    // independently.
    return A(-1);
  }
};
// Neither operation: not a non-empty fold.
template <class A>
struct Neither {
  NonEmpty<A> xs;
};
}  // namespace strata::reducible

namespace strata {
template <>
struct Foldable<TyCon<reducible::Liar>> : FoldableDefaults<Foldable<TyCon<reducible::Liar>>, TyCon<reducible::Liar>> {
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const reducible::Liar<A>& w) {
    return strata::foldr(std::forward<Fn>(f), std::move(z), w.xs.toList());
  }
};
template <>
struct Foldable<TyCon<reducible::Neither>> : FoldableDefaults<Foldable<TyCon<reducible::Neither>>, TyCon<reducible::Neither>> {
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const reducible::Neither<A>& w) {
    return strata::foldr(std::forward<Fn>(f), std::move(z), w.xs.toList());
  }
};
}  // namespace strata
namespace strata::reducible {
// The specialisation exists but defines nothing, so the assertion below shows that IsFoldable1
// asks for more than a specialisation that inherits the defaults.
template <>
struct Foldable1<TyCon<Neither>> : Foldable1Defaults<Foldable1<TyCon<Neither>>, TyCon<Neither>> {};
static_assert(!IsFoldable1<TyCon<Neither>>);
static_assert(IsFoldable1<TyCon<test::ByMap>> && IsFoldable1<TyCon<test::ByRight>>);
}  // namespace strata::reducible

namespace strata::reducible::test {
namespace test_foldable1_edges {

using TyNE = TyCon<NonEmpty>;
// The list must hold at least one element, as it does in every call here.
NonEmpty<Int> ne(std::initializer_list<Int> xs) { return NonEmpty<Int>(xs); }

// A non-empty list whose rest past the given elements raises when reached.
NonEmpty<Int> thenFail(Int x, std::vector<Int> more) {
  // The exception sits inside a deferred list, so building the value is harmless and only a fold
  // that walks this far raises it.
  List<Int> bad = List<Int>::lazy([]() -> List<Int> { throw ErrorCall("undefined"); });
  // Prepending from the back keeps the given order: thenFail(1, {2}) reads 1, then 2, then raises.
  for (auto i = more.rbegin(); i != more.rend(); ++i) bad = cons(*i, bad);
  return NonEmpty<Int>(x, bad);
}

TEST(Foldable1Minimal, EachMinimalDefinitionGivesAllOperations) {
  // The lengths 1, 5 and 6 take both signs of the parity term in checkAgainstFoldable. The
  // repeated 1, 2 and 8 add ties to maximum and minimum.
  for (auto xs : {ne({4}), ne({3, 1, 4, 1, 5}), ne({2, 7, 1, 8, 2, 8})}) {
    checkAgainstFoldable<TyCon<ByMap>>("foldMap1 only", ByMap<Int>{xs});
    checkAgainstFoldable<TyCon<ByRight>>("foldrMap1 only", ByRight<Int>{xs});
  }
}

TEST(Foldable1Laziness, HeadAndFirstStopAtTheFirstElement) {
  // Even the first cell of the rest raises here, so head of a plain NonEmpty must not look at the
  // rest at all. The two carriers below get one readable element before the failure.
  EXPECT_EQ(reducible::head(thenFail(1, {})), 1);
  EXPECT_EQ(reducible::head(ByRight<Int>{thenFail(1, {2})}), 1);
  EXPECT_EQ(reducible::head(ByMap<Int>{thenFail(1, {2})}), 1);
  auto first = [](Int x) { return First<Int>(x); };
  EXPECT_EQ(reducible::foldMap1(first, thenFail(1, {2})).getFirst, 1);
  // The first cell of the rest is examined at once; the strict fold walks on.
  EXPECT_THROW(reducible::foldMap1(first, thenFail(1, {})), ErrorCall);
  EXPECT_THROW(reducible::foldMap1Strict(first, thenFail(1, {2})), ErrorCall);
  // The step returns its element without dereferencing the lazy rest, so the failure behind 6 is
  // never reached.
  EXPECT_EQ(reducible::foldr1([](Int a, const Lazy<Int>&) { return a; }, ByRight<Int>{thenFail(5, {6})}), 5);
}

TEST(Foldable1Laziness, OnlyTheStrictLeftFoldForcesAnIgnoredAccumulator) {
  // Seeds the accumulator with a failure. A lazy fold raises it only if some step dereferences the
  // accumulator, and ignoreAcc does not.
  auto failing = [](Int) -> Int { throw ErrorCall("undefined"); };
  auto ignoreAcc = [](const Lazy<Int>&, Int x) { return 10 * x; };
  auto ignoreAccS = [](Int, Int x) { return 10 * x; };
  auto pair = functor::Product<TyNE, TyNE, Int>(ne({1, 2}), ne({3}));
  // Only the last step counts, 10 * 3 = 30, because each step discards what came before it. The
  // same answer is expected from the product and from the defaults over foldMap1.
  EXPECT_EQ(reducible::foldlMap1(failing, ignoreAcc, ne({1, 2, 3})), 30);
  EXPECT_EQ(reducible::foldlMap1(failing, ignoreAcc, pair), 30);
  EXPECT_EQ(reducible::foldlMap1(failing, ignoreAcc, ByMap<Int>{ne({1, 2, 3})}), 30);
  // A strict step takes its accumulator as a plain Int, so the seed has to be computed before the
  // first step and its exception escapes.
  EXPECT_THROW(reducible::foldlMap1Strict(failing, ignoreAccS, ne({1, 2, 3})), ErrorCall);
  EXPECT_THROW(reducible::foldlMap1Strict(failing, ignoreAccS, pair), ErrorCall);
  EXPECT_THROW(reducible::foldlMap1Strict(failing, ignoreAccS, ByRight<Int>{ne({1, 2, 3})}), ErrorCall);
  // A tree's lazy left fold is strict as well.
  using tree::Tree;
  EXPECT_THROW(reducible::foldlMap1(failing, ignoreAcc, Tree<Int>(1, {Tree<Int>(2)})), ErrorCall);
  // One element: f alone, g never called.
  auto noStep = [](Int, Int) -> Int { throw ErrorCall("step"); };
  // With a single element the result is f(4) = 4 + 1 = 5, and noStep would throw if a step were
  // taken.
  EXPECT_EQ(reducible::foldrMap1Strict([](Int x) { return x + 1; }, noStep, ne({4})), 5);
  EXPECT_EQ(reducible::foldlMap1Strict([](Int x) { return x + 1; }, noStep, Tree<Int>(4)), 5);
}

TEST(Foldable1Laziness, ProductLeavesTheRightComponentUnvisited) {
  auto pair = functor::Product<TyNE, TyNE, Int>(ne({1, 2}), ne({3, 4}));
  // Shared by the three folds below and not cleared between them, so the final comparison with 1,
  // 5, 8 allows one mapped element per fold: the first of each left component.
  std::vector<Int> mapped;
  auto first = [&mapped](Int x) {
    mapped.push_back(x);
    return First<Int>(x);
  };
  EXPECT_EQ(reducible::foldMap1(first, pair).getFirst, 1);
  EXPECT_EQ(reducible::foldMap1(first, Compose<TyNE, TyNE, Int>(NonEmpty<NonEmpty<Int>>{ne({5, 6}), ne({7})})).getFirst, 5);
  using Gen = generics::TyProduct<generics::TyRec1<TyNE>, generics::TyRec1<TyNE>>;
  using R = generics::Rec1<NonEmpty<Int>>;
  EXPECT_EQ(Foldable1<Gen>::foldMap1(first, App<Gen, Int>{R{ne({8, 9})}, R{ne({10})}}).getFirst, 8);
  EXPECT_EQ(mapped, (std::vector<Int>{1, 5, 8}));
  // A step that ignores the rest stops inside the left component.
  std::vector<Int> stepped;
  // Records each element it is given and never dereferences the rest, so a fold that goes no
  // further than it must logs one element.
  auto stop = [&stepped](Int a, const Lazy<Int>&) {
    stepped.push_back(a);
    return a;
  };
  // The step is applied to 1 with the remainder still unevaluated, and its result 1 is the result
  // of the whole fold. Neither 2 nor the right component is stepped.
  EXPECT_EQ(reducible::foldrMap1([](Int x) { return x; }, stop, pair), 1);
  EXPECT_EQ(Foldable1<Gen>::foldrMap1([](Int x) { return x; }, stop, App<Gen, Int>{R{ne({8, 9})}, R{ne({10})}}), 8);
  EXPECT_EQ(stepped, (std::vector<Int>{1, 8}));
}

TEST(Foldable1Free, IntercalateAndTies) {
  // The separator goes between elements only: three lists take two zeros, and the single list
  // below takes none.
  EXPECT_EQ(reducible::intercalate1(List<Int>{0}, NonEmpty<List<Int>>{{1}, {2}, {3}}), (List<Int>{1, 0, 2, 0, 3}));
  EXPECT_EQ(reducible::intercalate1(List<Int>{0}, NonEmpty<List<Int>>{{1}}), (List<Int>{1}));
  // The boundary between the two components of a product counts as a gap like any other, hence the
  // separator between "b" and "c".
  EXPECT_EQ(reducible::intercalate1(String(", "), functor::Product<TyNE, TyNE, String>(NonEmpty<String>{"a", "b"},
                                                                                          NonEmpty<String>{"c"})),
            "a, b, c");
  using P = std::pair<Int, Int>;
  // Compares the first members alone, so {3, 20} and {3, 30} tie and the second member reveals
  // which of them was kept.
  auto byFirst = [](const P& a, const P& b) { return toOrdering(a.first <=> b.first); };
  EXPECT_EQ(reducible::maximumBy(byFirst, NonEmpty<P>{{1, 10}, {3, 20}, {3, 30}}), (P{3, 30}));
  EXPECT_EQ(reducible::minimumBy(byFirst, NonEmpty<P>{{2, 10}, {1, 20}, {1, 30}}), (P{1, 20}));
  // The order's own ties: maximum keeps the last, minimum the first.
  using AP = Arg<Int, Int>;
  EXPECT_EQ(reducible::maximum(NonEmpty<AP>{{1, 1}, {3, 2}, {3, 3}}).val, 3);
  EXPECT_EQ(reducible::minimum(NonEmpty<AP>{{1, 1}, {1, 2}, {3, 3}}).val, 1);
  // The maximum derived from foldMap1 has to break ties as NonEmpty's own does, keeping the last
  // of the equal elements.
  EXPECT_EQ(reducible::maximum(ByMap<AP>{NonEmpty<AP>{{1, 1}, {3, 2}, {3, 3}}}).val, 3);
}

TEST(Foldable1Free, EffectOrderOfTheMonadicFolds) {
  std::vector<std::string> log;
  // Both steps write to this same log, so it shows the order in which the effects ran as well as
  // which function ran.
  auto f = [&log](Int x) {
    log.push_back("f" + std::to_string(x));
    return Identity<Int>(x);
  };
  // Subtraction makes the nesting visible. Over 1, 2, 3 the fold starts with f(3) = 3, then 2 - 3
  // = -1, then 1 - (-1) = 2.
  auto gr = [&log](Int x, Int acc) {
    log.push_back("g" + std::to_string(x));
    return Identity<Int>(x - acc);
  };
  // The left counterpart starts with f(1) = 1, then 1 - 2 = -1, then -1 - 3 = -4.
  auto gl = [&log](Int acc, Int x) {
    log.push_back("g" + std::to_string(x));
    return Identity<Int>(acc - x);
  };
  EXPECT_EQ(reducible::foldrMapM1(f, gr, ne({1, 2, 3})).runIdentity, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"f3", "g2", "g1"}));
  log.clear();
  EXPECT_EQ(reducible::foldlMapM1(f, gl, ne({1, 2, 3})).runIdentity, -4);
  EXPECT_EQ(log, (std::vector<std::string>{"f1", "g2", "g3"}));
  log.clear();
  // For one element each fold runs f once and no step. The log is not cleared between the two
  // calls, so it holds "f7" twice.
  EXPECT_EQ(reducible::foldrMapM1(f, gr, ne({7})).runIdentity, 7);
  EXPECT_EQ(reducible::foldlMapM1(f, gl, ne({7})).runIdentity, 7);
  EXPECT_EQ(log, (std::vector<std::string>{"f7", "f7"}));
  // Without a mapping function the first element itself is the seed: (1 - 2) - 3 = -4. The right
  // fold below starts from the last element: 1 - (2 - 3) = 2.
  EXPECT_EQ(reducible::foldlM1([](Int a, Int b) { return Identity<Int>(a - b); }, ne({1, 2, 3})).runIdentity, -4);
  EXPECT_EQ(reducible::foldrM1([](Int a, Int b) { return Identity<Int>(a - b); }, ne({1, 2, 3})).runIdentity, 2);
}

// The order each wrapper presents, and the nesting of its right fold.
TEST(Foldable1Wrappers, DirectionOfReverseBackwardsAndLift) {
  // Writes the right fold out as text, with the forced rest in brackets. The innermost f marks the
  // element that seeded the fold, and the g's show the order of the steps around it.
  auto nest = [](Int a, const Lazy<std::string>& r) { return "g" + std::to_string(a) + "(" + *r + ")"; };
  auto leaf = [](Int a) { return "f" + std::to_string(a); };
  struct Row {
    const char* name;
    // The wrappers have different types, so each row hides its own behind closures that hold
    // copies. That lets one loop check them all.
    std::function<NonEmpty<Int>()> toNonEmpty;
    std::function<Int()> head, last;
    std::function<std::string()> right;
    std::vector<Int> elements;
    const char* nesting;
  };
  auto rev = Reverse<TyNE, Int>(ne({1, 2, 3}));
  // Built from the same elements as rev but presented in their original order, unlike Reverse: the
  // expected row is 1, 2, 3 with 3 as the seed.
  auto bwd = Backwards<TyNE, Int>(ne({1, 2, 3}));
  auto pure = Lift<TyNE, Int>(Pure(Int(4)));
  auto other = Lift<TyNE, Int>(Other(ne({1, 2, 3})));
  std::vector<Row> rows{
      {"Reverse", [=] { return reducible::toNonEmpty(rev); }, [=] { return reducible::head(rev); },
       [=] { return reducible::last(rev); }, [=] { return reducible::foldrMap1(leaf, nest, rev); }, {3, 2, 1}, "g3(g2(f1))"},
      {"Backwards", [=] { return reducible::toNonEmpty(bwd); }, [=] { return reducible::head(bwd); },
       [=] { return reducible::last(bwd); }, [=] { return reducible::foldrMap1(leaf, nest, bwd); }, {1, 2, 3}, "g1(g2(f3))"},
      {"Lift Pure", [=] { return reducible::toNonEmpty(pure); }, [=] { return reducible::head(pure); },
       [=] { return reducible::last(pure); }, [=] { return reducible::foldrMap1(leaf, nest, pure); }, {4}, "f4"},
      {"Lift Other", [=] { return reducible::toNonEmpty(other); }, [=] { return reducible::head(other); },
       [=] { return reducible::last(other); }, [=] { return reducible::foldrMap1(leaf, nest, other); }, {1, 2, 3}, "g1(g2(f3))"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.toNonEmpty().toList().toVector(), r.elements);
    EXPECT_EQ(r.head(), r.elements.front());
    EXPECT_EQ(r.last(), r.elements.back());
    EXPECT_EQ(r.right(), r.nesting);
  }
  auto single = [](Int x) { return List<Int>{x}; };
  EXPECT_EQ(reducible::foldMap1(single, rev), (List<Int>{3, 2, 1}));
  // The left fold also follows the reversed order: it seeds with 3 and then appends the steps for
  // 2 and 1, which gives "f3g2g1".
  EXPECT_EQ(reducible::foldlMap1(leaf, [](const Lazy<std::string>& l, Int a) { return *l + "g" + std::to_string(a); }, rev),
            "f3g2g1");
}

// A component whose own head and maximum disagree with its foldMap1: the
// functor combinators call the component's own, the generic forms reach it
// through its foldMap1.
TEST(Foldable1Wrappers, CombinatorsAndGenericTwinsCallDifferentOperations) {
  using TyL = TyCon<Liar>;
  using R = generics::Rec1<Liar<Int>>;
  // The true head is 5 and the true maximum 9. They differ from each other and from -1, so each
  // result below identifies the operation that produced it.
  Liar<Int> x{ne({5, 1, 9})};
  auto fsum = functor::Sum<TyL, TyL, Int>(functor::InL(x));
  using GSum = generics::TySum<generics::TyRec1<TyL>, generics::TyRec1<TyL>>;
  auto gsum = App<GSum, Int>(generics::L1<R>{R{x}});
  EXPECT_EQ(reducible::head(fsum), -1);
  EXPECT_EQ(reducible::maximum(fsum), -1);
  // The same value in the generic form gives the real first element, because the sum's head is
  // worked out from the component's foldMap1 and does not call the component's head.
  EXPECT_EQ(Foldable1<GSum>::head(gsum), 5);
  EXPECT_EQ(Foldable1<GSum>::maximum(gsum), 9);
  auto fprod = functor::Product<TyL, TyL, Int>(x, x);
  using GProd = generics::TyProduct<generics::TyRec1<TyL>, generics::TyRec1<TyL>>;
  auto gprod = App<GProd, Int>{R{x}, R{x}};
  // The product shows the same split as the sum: the functor version asks its component for head
  // and gets -1, the generic one gets 5.
  EXPECT_EQ(reducible::head(fprod), -1);
  EXPECT_EQ(Foldable1<GProd>::head(gprod), 5);
  // The metadata wrapper and Rec1 delegate everything, lies included.
  EXPECT_EQ(Foldable1<generics::TyRec1<TyL>>::head(R{x}), -1);
}

}  // namespace test_foldable1_edges
}  // namespace strata::reducible::test
