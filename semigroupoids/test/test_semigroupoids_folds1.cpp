/*
 * Checks folds and traversals over structures that hold at least one element, comparing both the
 * results and the order in which elements are visited. Many traversals run in a logging effect,
 * which returns the recorded marks beside the rebuilt value, so a wrong order shows even when the
 * value is right. Two local records are paired with from1 and to1 conversions, and the generic
 * functions work on the representation and come back through to1 when they return a record. Later
 * tests cover separators, choice, very large inputs and wrappers. The tests share no mutable
 * state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "strata/Data/Semigroup/Bifoldable.hpp"
#include "strata/Data/Semigroup/Bitraversable.hpp"
#include "strata/Data/Semigroup/Foldable.hpp"
#include "strata/Data/Semigroup/Traversable.hpp"
#include "log_effect.hpp"

#include <ranges>
#include <string>

namespace strata {
using namespace logtest;
namespace test_semigroupoids_folds1 {

using NE = NonEmpty<Int>;
using tree::Tree;

TEST(FoldDefaults, ThroughConstInTraversalOrder) {
  // One-element lists keep the combining order visible: {1}, {2} and {3} join to {1, 2, 3}, while
  // a sum would hide a swap.
  auto one = [](Int a) { return List<Int>{a}; };
  EXPECT_EQ(marksOf(sg::foldMap1Default(one, NE{1, 2, 3})), (Ints{1, 2, 3}));
  EXPECT_EQ(marksOf(sg::foldMap1Default(one, NE{5})), (Ints{5}));
  auto text = [](Int a) { return std::to_string(a); };
  // The bar tells the two functions apart: 1 becomes "1" through text, 2 becomes "|2" through the
  // lambda, and the left side comes first.
  EXPECT_EQ(sg::bifoldMap1Default(text, [](Int b) { return "|" + std::to_string(b); }, std::pair<Int, Int>(1, 2)), "1|2");
  EXPECT_EQ(sg::bifoldMap1Default(text, [](Int b) { return "|" + std::to_string(b); }, Arg<Int, Int>(3, 4)), "3|4");
  EXPECT_EQ(sg::foldMapDefault1([](Int a) { return Sum<Int>(a); }, NE{1, 2, 3}).getSum, 6);
  EXPECT_EQ(sg::bifoldMapDefault1(text, text, std::pair<Int, Int>(1, 2)), "12");
}

// A record of two fields through its representation: the first field's
// effects come first, and the fold functions see the same elements.
template <class A>
struct Pt {
  // Brace initialisation fills x before y, so to1 and the Pt literals below depend on this order.
  A x, y;
  friend bool operator==(const Pt&, const Pt&) = default;
};
struct PtGen {
  template <class A>
  static generics::Product<generics::Par1<A>, generics::Par1<A>> from1(const Pt<A>& p) {
    // Each inner pair of braces builds a Par1. Putting x first is what makes the marks come out as
    // 1, 2.
    return {{p.x}, {p.y}};
  }
  template <class A>
  static Pt<A> to1(const generics::Product<generics::Par1<A>, generics::Par1<A>>& r) {
    // Mirrors from1 field by field. With first and second swapped, the traversal below would
    // rebuild {20, 10} instead of {10, 20}.
    return {r.first.unPar1, r.second.unPar1};
  }
};

TEST(GenericForms, ThroughTheRepresentation) {
  // mark records its argument and yields ten times that number, so the marks check the order and
  // the value checks the rebuilding.
  auto r = sg::gtraverse1<PtGen>(mark, Pt<Int>{1, 2});
  EXPECT_EQ(marksOf(r.marks), (Ints{1, 2}));
  EXPECT_EQ(r.value, (Pt<Int>{10, 20}));
  // The fields already hold the effects here: two filled ones give one filled result around the
  // whole record, and a single Nothing leaves no record at all.
  EXPECT_EQ(sg::gsequence1<PtGen>(Pt<Maybe<Int>>{Just(Int(1)), Just(Int(2))}), Just(Pt<Int>{1, 2}));
  EXPECT_EQ(sg::gsequence1<PtGen>(Pt<Maybe<Int>>{Just(Int(1)), Nothing}), Maybe<Pt<Int>>());
  EXPECT_EQ(sg::gfold1<PtGen>(Pt<String>{"a", "b"}), "ab");
  EXPECT_EQ(sg::gfoldMap1<PtGen>([](Int a) { return Sum<Int>(a); }, Pt<Int>{3, 4}).getSum, 7);
  EXPECT_EQ(sg::gtoNonEmpty<PtGen>(Pt<Int>{3, 4}), (NE{3, 4}));
}

// One element or a non-empty list of boxed ones: metadata, a sum, a field
// of the container and a composition in one representation.
struct NoMeta {};
template <class A>
struct Shape {
  // Takes precedence over many: from1 tests this field first and ignores the list when it holds a
  // value.
  Maybe<A> one;
  List<Identity<A>> many;  // non-empty when one is Nothing
  friend bool operator==(const Shape&, const Shape&) = default;
};
struct ShapeGen {
  // The left side of the sum holds a single element in an Identity, the right side a NonEmpty
  // composed with Par1. from1 and to1 must agree on which side stands for which field.
  template <class A>
  using Rep = generics::M1<generics::D, NoMeta,
                           generics::Sum<generics::Rec1<Identity<A>>, generics::Comp1<NonEmpty<generics::Par1<A>>>>>;
  template <class A>
  static Rep<A> from1(const Shape<A>& s) {
    using S = typename Rep<A>::inner;
    if (s.one) return {S(generics::L1<generics::Rec1<Identity<A>>>{{Identity<A>(*s.one)}})};
    // The elements are gathered in a vector first because the head has to be split from the rest.
    std::vector<generics::Par1<A>> v;
    for (const auto& i : s.many) v.push_back({i.runIdentity});
    // front() and begin() + 1 need at least one element, so this line relies on many being
    // non-empty when one is Nothing. For {1, 2} the head is 1 and the tail {2}.
    NonEmpty<generics::Par1<A>> ne(v.front(), List<generics::Par1<A>>(std::vector<generics::Par1<A>>(v.begin() + 1, v.end())));
    return {S(generics::R1<generics::Comp1<NonEmpty<generics::Par1<A>>>>{{ne}})};
  }
  template <class A>
  static Shape<A> to1(const Rep<A>& r) {
    // The left side comes back with an empty many, which the comparison with the expected Shape
    // also covers.
    if (r.unM1.isL1()) return {Just(r.unM1.l1().unRec1.runIdentity), List<Identity<A>>()};
    std::vector<Identity<A>> v;
    const auto& ne = r.unM1.r1().unComp1;
    // The head goes in before the tail so that the list regains its order: head 10 and tail {20}
    // give {10, 20}.
    v.push_back(Identity<A>(ne.head().unPar1));
    for (const auto& p : ne.tail()) v.push_back(Identity<A>(p.unPar1));
    return {Maybe<A>(), List<Identity<A>>(v)};
  }
};

TEST(GenericForms, MetadataSumsAndCompositions) {
  Shape<Int> one{Just(Int(4)), {}}, many{Maybe<Int>(), List<Identity<Int>>{Identity<Int>(1), Identity<Int>(2)}};
  // Takes the left side of the sum: one mark, 4, and the rebuilt field holds 40.
  auto a = sg::gtraverse1<ShapeGen>(mark, one);
  EXPECT_EQ(marksOf(a.marks), (Ints{4}));
  EXPECT_EQ(a.value, (Shape<Int>{Just(Int(40)), {}}));
  // Takes the right side, where the marks must follow the list from head to tail.
  auto b = sg::gtraverse1<ShapeGen>(mark, many);
  EXPECT_EQ(marksOf(b.marks), (Ints{1, 2}));
  EXPECT_EQ(b.value, (Shape<Int>{Maybe<Int>(), List<Identity<Int>>{Identity<Int>(10), Identity<Int>(20)}}));
  EXPECT_EQ(sg::gtoNonEmpty<ShapeGen>(many), (NE{1, 2}));
}

TEST(NonEmptyFolds, IntercalateAndTheWrappers) {
  auto text = [](Int a) { return std::to_string(a); };
  EXPECT_EQ(sg::intercalateMap1(String(","), text, NE{1, 2, 3}), "1,2,3");
  // The separator goes only between elements, so a single element comes out without one.
  EXPECT_EQ(sg::intercalateMap1(String(","), text, NE{1}), "1");
  // The tree is read in preorder: 4, the child of 2, comes before 3, the sibling of 2.
  EXPECT_EQ(sg::intercalateMap1(String("-"), text, sampleTree()), "1-2-4-3");
  // a monoid other than text, and a semigroup with no unit
  auto one = [](Int a) { return List<Int>{a}; };
  EXPECT_EQ(sg::intercalateMap1(List<Int>{0}, one, NE{1, 2, 3}), (List<Int>{1, 0, 2, 0, 3}));
  auto neOf = [](Int a) { return NE{a, a}; };
  EXPECT_EQ(sg::intercalateMap1(NE{0}, neOf, NE{1, 2}), (NE{1, 1, 0, 2, 2}));
  // The separator takes part in the combination like an element: the maximum of 1, 5 and 9 is 9.
  EXPECT_EQ(sg::intercalateMap1(Max<Int>(5), [](Int a) { return Max<Int>(a); }, NE{1, 9}).getMax, 9);
  // Each JoinWith holds a function of the separator. These two ignore their argument, so the "-"
  // in the result can only come from sappend placing it between them.
  sg::JoinWith<String> a([](const String&) { return String("a"); }), b([](const String&) { return String("b"); });
  EXPECT_EQ(Semigroup<sg::JoinWith<String>>::sappend(a, b).joinee("-"), "a-b");

  using A = sg::Act<TyMaybe, Int>;
  // Combining keeps the last value but needs every operand to be filled: 4 then 5 gives 5, while
  // Nothing then 5 gives Nothing.
  EXPECT_EQ(Semigroup<A>::sconcat(NonEmpty<A>{A(Just(Int(4)))}).getAct, Just(Int(4)));
  EXPECT_EQ(Semigroup<A>::sconcat(NonEmpty<A>{A(Just(Int(4))), A(Just(Int(5)))}).getAct, Just(Int(5)));
  EXPECT_EQ(Semigroup<A>::sconcat(NonEmpty<A>{A(Maybe<Int>()), A(Just(Int(5)))}).getAct, Maybe<Int>());
  EXPECT_EQ(Semigroup<A>::stimes(3, A(Just(Int(4)))).getAct, Just(Int(4)));
  using BA = sg::bifoldable::Act<TyMaybe, Int>;
  using AM = sg::Alt_<TyMaybe, Int>;
  // With no unit to return for zero repetitions, a count of zero must fail just as a negative one
  // does.
  for (Int n : {Int(0), Int(-2)}) {
    try {
      (void)Semigroup<A>::stimes(n, A(Just(Int(1))));
      // Reached only when stimes returns normally; n is printed to tell which count did so.
      ADD_FAILURE() << "stimes " << n;
    } catch (const SomeException& e) {
      EXPECT_STREQ(e.what(), "stimes: positive multiplier expected");
    }
    EXPECT_THROW((void)Semigroup<BA>::stimes(n, BA(Just(Int(1)))), SomeException);
    EXPECT_THROW((void)Semigroup<sg::JoinWith<String>>::stimes(n, a), SomeException);
    EXPECT_THROW((void)Semigroup<AM>::stimes(n, AM(Just(Int(1)))), SomeException);
  }
}

// The first element that holds a value, in the structure's order.
TEST(NonEmptyFolds, ChoiceAmongTheElements) {
  using MI = Maybe<Int>;
  using NM = NonEmpty<MI>;
  const MI no;
  struct Case {
    NM xs;
    MI want;
  };
  // The rows cover a lone element, leading gaps, a gap after the answer and no value at all, where
  // the result is empty.
  const Case cases[] = {
      {NM{Just(Int(7))}, Just(Int(7))},
      {NM{no}, no},
      {NM{no, Just(Int(2)), Just(Int(3))}, Just(Int(2))},
      {NM{Just(Int(1)), no, Just(Int(3))}, Just(Int(1))},
      {NM{no, no, no}, no},
  };
  for (const Case& c : cases) EXPECT_EQ(sg::asum1(c.xs), c.want);
  // Preorder 1 [2 [4], 3]: 4 comes before 3.
  auto tree = Functor<TyCon<Tree>>::fmap([](Int a) { return a >= 3 ? Just(a) : MI(); }, sampleTree());
  // Labels below 3 become Nothing, so preorder meets two gaps and then 4. A walk level by level
  // would meet 3 first.
  EXPECT_EQ(sg::asum1(tree), Just(Int(4)));

  using W = sg::Alt_<TyMaybe, Int>;
  EXPECT_EQ(Semigroup<W>::sconcat(NonEmpty<W>{W(no)}).getAlt_, no);
  EXPECT_EQ(Semigroup<W>::sappend(W(no), W(Just(Int(5)))).getAlt_, Just(Int(5)));
}

// --- Large inputs: no recursion per element or per level ----------------------------

TEST(Traversable1Large, LongListsAndDeepTrees) {
  constexpr Int n = 1000000;
  // The range excludes its end, giving 1 to n - 1. With 0 as the head, the whole has n elements.
  List<Int> rest = List<Int>::fromRange(std::views::iota(Int(1), n));
  NE big(0, rest);
  auto m = sg::traverse1([](Int x) { return Just(x); }, big);
  // An ASSERT stops the test here, because the next line dereferences m.
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(reducible::last(*m), n - 1);
  auto w = sg::traverse1([](Int x) { return Log<Int>{List<Int>{x}, x}; }, big);
  // Starting last at -1 makes 0 the first expected mark. Each mark must then be one more than the
  // previous, which catches gaps and swaps, and count catches a log that ends early.
  Int count = 0, last = -1;
  for (Int x : w.marks) {
    EXPECT_EQ(x, last + 1);
    last = x;
    ++count;
  }
  EXPECT_EQ(count, n);

  constexpr Int depth = 100000;
  Tree<Int> deep(depth);
  // Builds from the inside out: the leaf is labelled depth, and each pass wraps the tree as an
  // only child, ending with root 0 and depth + 1 nodes.
  for (Int i = depth - 1; i >= 0; --i) deep = Tree<Int>(i, List<Tree<Int>>{deep});
  auto t = sg::traverse1([](Int x) { return Just(x + 1); }, deep);
  ASSERT_TRUE(t.has_value());
  // Walks down by pointer in a loop, so the check itself uses no stack per level. The pointer
  // refers into t, which must stay alive.
  const Tree<Int>* p = &*t;
  Int levels = 1;
  while (!p->subForest.null()) {
    p = &p->subForest.head();
    ++levels;
  }
  EXPECT_EQ(levels, depth + 1);
  // The leaf held depth and the traversal added one to each label.
  EXPECT_EQ(p->rootLabel, depth + 1);
  auto logged = sg::traverse1(mark, deep);
  EXPECT_EQ(logged.marks.head(), 0);
}

// The one-value and delegating wrappers: the wrapped structure's effects,
// rebuilt in the wrapper.
TEST(Traversable1Wrappers, DelegateToTheWrappedStructure) {
  // The effect is named explicitly, and the generic parameter lets one lambda serve wrappers of
  // different types.
  auto viaLog = [](const auto& x) { return sg::traverse1At<TyCon<Log>>(mark, x); };
  auto s = viaLog(Sum<Int>(3));
  EXPECT_EQ(marksOf(s.marks), (Ints{3}));
  EXPECT_EQ(s.value.getSum, 30);
  auto t = viaLog(tagged::Tagged<String, Int>(4));
  EXPECT_EQ(t.value.unTagged, 40);
  auto i = viaLog(IdentityT<TyCon<NonEmpty>, Int>{NE{1, 2}});
  EXPECT_EQ(marksOf(i.marks), (Ints{1, 2}));
  EXPECT_EQ(i.value.runIdentityT, (NE{10, 20}));
  auto a = viaLog(Alt<TyCon<NonEmpty>, Int>(NE{5, 6}));
  EXPECT_EQ(a.value.getAlt, (NE{50, 60}));
  // mark100 records 2 as 102 and leaves the value at 2, while mark turns 1 into 10, so each
  // function is seen to reach its own side.
  auto w = sg::bitraverse1(mark, mark100, WrappedBifunctor<TyCon2<std::pair>, Int, Int>(std::pair<Int, Int>(1, 2)));
  EXPECT_EQ(marksOf(w.marks), (Ints{1, 102}));
  EXPECT_EQ(w.value.unwrapBifunctor, (std::pair<Int, Int>(10, 2)));
}

}  // namespace test_semigroupoids_folds1
}  // namespace strata
