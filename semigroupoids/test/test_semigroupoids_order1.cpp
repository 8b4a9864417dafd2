/*
 * Checks the order in which one-or-more traversals run their effects, by traversing with functions
 * that log the elements they meet. The expected results show the code the marks use: mark records
 * x and yields x * 10, while mark100 records x + 100 and yields x. A mark of 102 therefore means
 * the second function met a 2. The first test compares marks alone across many structures; the
 * later ones also check that results land in the right places, since effect order and result order
 * can differ.
 */
#include <gtest/gtest.h>

#include "strata/Data/Semigroup/Bifoldable.hpp"
#include "strata/Data/Semigroup/Foldable.hpp"
#include "strata/Data/Semigroup/Traversable.hpp"
#include "log_effect.hpp"

#include <string>

namespace strata {
using namespace logtest;
namespace test_semigroupoids_order1 {

using NE = NonEmpty<Int>;
using tree::Tree;

// --- Order of effects -----------------------------------------------------------

template <class TA>
Ints traversalMarks(const TA& x) {
  // Only the marks are kept and the rebuilt structure is dropped, so traversals of unrelated types
  // all reduce to Ints and fit in one table.
  return marksOf(sg::Traversable1<TagOf<TA>>::template traverse1<TyCon<Log>>(mark, x).marks);
}

// Every traversal runs while the array is being initialised, before the loop compares anything. An
// exception from one row would therefore end the test without any comparison.
TEST(Traversable1Order, EffectsInEachStructuresOrder) {
  struct Case {
    const char* what;
    Ints got, want;
  } cases[] = {
      {"list", traversalMarks(NE{1, 2, 3}), {1, 2, 3}},
      {"one-element list", traversalMarks(NE{7}), {7}},
      {"Backwards keeps the order", traversalMarks(Backwards<TyCon<NonEmpty>, Int>(NE{1, 2, 3})), {1, 2, 3}},
      {"tree, pre-order", traversalMarks(sampleTree()), {1, 2, 4, 3}},
      {"complex, real part first", traversalMarks(Complex<Int>(1, 2)), {1, 2}},
      {"product, first part first",
       traversalMarks(functor::Product<TyCon<NonEmpty>, TyIdentity, Int>(NE{1, 2}, Identity<Int>(3))),
       {1, 2, 3}},
      {"compose, flattened", traversalMarks(Compose<TyCon<NonEmpty>, TyCon<NonEmpty>, Int>(NonEmpty<NE>{NE{1, 2}, NE{3}})),
       {1, 2, 3}},
      {"sum, the side present", traversalMarks(functor::Sum<TyIdentity, TyCon<NonEmpty>, Int>(functor::InL<Identity<Int>>(Identity<Int>(5)))),
       {5}},
      {"join, both sides", traversalMarks(Join<TyCon2<std::pair>, Int>(std::pair<Int, Int>(1, 2))), {1, 2}},
      {"traverse1_", marksOf(sg::traverse1_(mark, NE{1, 2, 3}).marks), {1, 2, 3}},
      {"sequenceA1_", marksOf(sg::sequenceA1_(NonEmpty<Log<Int>>{mark(4), mark(5)}).marks), {4, 5}},
      {"bitraverse1_", marksOf(sg::bitraverse1_(mark, mark100, std::pair<Int, Int>(1, 2)).marks), {1, 102}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  // The underscore form discards the element results (10 and 20 here) and leaves only unit beside
  // the marks.
  EXPECT_EQ(sg::traverse1_(mark, NE{1, 2}).value, unit);
}

// Reverse runs through Backwards: effects from the right, results in place.
TEST(Traversable1Order, ReverseRecordsFromTheRight) {
  // With Writer as the effect the result is a pair: the log in first, the rebuilt Reverse in
  // second.
  auto r = sg::traverse1At<logtest::Writer>([](Int x) { return toWriter(mark(x)); }, Reverse<TyCon<NonEmpty>, Int>(NE{1, 2, 3}));
  EXPECT_EQ(marksOf(r.first), (Ints{3, 2, 1}));
  // Element 3 is logged first, yet its result 30 still sits last. Only the effects are turned
  // round.
  EXPECT_EQ(r.second.getReverse, (NE{10, 20, 30}));
}

// Effects that are themselves combinators over Log: each combines through its
// parts' fmap and <.>, so Log's liftF2, which throws, is never reached.
TEST(Traversable1Order, CombinatorEffectsCombineThroughApply) {
  const NE xs{1, 2, 3};
  using LogT = TyCon<Log>;
  // Here Backwards is the effect, not the structure. The list is still walked as 1, 2, 3, but each
  // combination runs its right operand first, so the log reads 3, 2, 1.
  auto backwards = sg::traverse1At<TyCon<Backwards, LogT>>([](Int x) { return Backwards<LogT, Int>(mark(x)); }, xs);
  EXPECT_EQ(marksOf(backwards.forwards.marks), (Ints{3, 2, 1}));
  EXPECT_EQ(backwards.forwards.value, (NE{10, 20, 30}));
  // Reverse as an effect leaves the order of effects alone, unlike Backwards above; it matters
  // only when it is the structure being traversed.
  auto reverse = sg::traverse1At<TyCon<Reverse, LogT>>([](Int x) { return Reverse<LogT, Int>(mark(x)); }, xs);
  EXPECT_EQ(marksOf(reverse.getReverse.marks), (Ints{1, 2, 3}));
  // a Reverse structure traversed in Log: Backwards over Log inside
  auto reversed = sg::traverse1At<LogT>(mark, Reverse<TyCon<NonEmpty>, Int>(xs));
  EXPECT_EQ(marksOf(reversed.marks), (Ints{3, 2, 1}));
  EXPECT_EQ(reversed.value.getReverse, (NE{10, 20, 30}));
  // Each element carries two logs, x in the outer one and x + 100 in the inner one. The layers
  // combine separately, so each comes out in list order, and the innermost value equals xs because
  // mark100 leaves x unchanged.
  auto compose = sg::traverse1At<TyCon<Compose, LogT, LogT>>(
      [](Int x) { return Compose<LogT, LogT, Int>(Log<Log<Int>>{List<Int>{x}, mark100(x)}); }, xs);
  EXPECT_EQ(marksOf(compose.getCompose.marks), (Ints{1, 2, 3}));
  EXPECT_EQ(marksOf(compose.getCompose.value.marks), (Ints{101, 102, 103}));
  EXPECT_EQ(compose.getCompose.value.value, xs);
  // The two halves are independent effects: each gathers its own log from the whole list.
  auto product = sg::traverse1At<TyCon<functor::Product, LogT, LogT>>(
      [](Int x) { return functor::Product<LogT, LogT, Int>(mark(x), mark100(x)); }, xs);
  EXPECT_EQ(marksOf(product.fst.marks), (Ints{1, 2, 3}));
  EXPECT_EQ(marksOf(product.snd.marks), (Ints{101, 102, 103}));
  EXPECT_EQ(product.snd.value, xs);
  // Lift: a pure element takes part without a mark
  auto lift = sg::traverse1At<TyCon<Lift, LogT>>(
      [](Int x) { return x == 2 ? Lift<LogT, Int>(Pure(Int(20))) : Lift<LogT, Int>(Other(mark(x))); }, xs);
  // One element with a real effect is enough to make the whole result effectful. ASSERT ends the
  // test here otherwise, so other() below is read only on that side.
  ASSERT_FALSE(lift.isPure());
  // Element 2 was Pure(20): it leaves no mark, but its value still takes the middle place in the
  // list.
  EXPECT_EQ(marksOf(lift.other().marks), (Ints{1, 3}));
  EXPECT_EQ(lift.other().value, (NE{10, 20, 30}));
  // and the free liftF2 of each combinator goes through map and <.> too
  auto two = sg::liftF2([](Int a, Int b) { return a - b; }, Backwards<LogT, Int>(mark(1)), Backwards<LogT, Int>(mark(2)));
  EXPECT_EQ(marksOf(two.forwards.marks), (Ints{2, 1}));
  // The effects ran as 2, 1, but the arguments are not swapped: 10 - 20 gives -10, where a swap
  // would give 10.
  EXPECT_EQ(two.forwards.value, -10);
}

TEST(Bitraversable1Order, SidesAndWrappers) {
  // The first component goes through mark (logs 1, yields 10) and the second through mark100 (logs
  // 102, yields 2).
  auto pair = sg::bitraverse1(mark, mark100, std::pair<Int, Int>(1, 2));
  EXPECT_EQ(marksOf(pair.marks), (Ints{1, 102}));
  EXPECT_EQ(pair.value, (std::pair<Int, Int>(10, 2)));

  // Flip of (a, b): k on a first, then h on b.
  auto flip = sg::bitraverse1(mark, mark100, Flip<TyCon2<std::pair>, Int, Int>(std::pair<Int, Int>(1, 2)));
  // The wrapped pair is (1, 2), and its first component belongs to Flip's second parameter. So
  // mark100 meets 1 (logs 101, yields 1), then mark meets 2 (logs 2, yields 20).
  EXPECT_EQ(marksOf(flip.marks), (Ints{101, 2}));
  EXPECT_EQ(flip.value.runFlip, (std::pair<Int, Int>(1, 20)));

  // The leading component of a triple is kept, never handed to a function.
  auto triple = sg::bitraverse1(mark, mark100, std::tuple<String, Int, Int>("x", 1, 2));
  EXPECT_EQ(marksOf(triple.marks), (Ints{1, 102}));
  EXPECT_EQ(triple.value, (std::tuple<String, Int, Int>("x", 10, 2)));

  // Only the function for the side present runs, so the same 3 is logged as 3 from Left and as 103
  // from Right.
  auto left = sg::bitraverse1(mark, mark100, Either<Int, Int>(Left(Int(3))));
  auto right = sg::bitraverse1(mark, mark100, Either<Int, Int>(Right(Int(3))));
  EXPECT_EQ(marksOf(left.marks), (Ints{3}));
  EXPECT_EQ(marksOf(right.marks), (Ints{103}));

  // Stands in for the function whose side holds no value. It throws when called, so these rows
  // fail if a traversal touches that side: the second for Clown and Const, the first for Joker and
  // Tagged.
  auto refuse = [](Int) -> Log<Int> { throw std::logic_error("not to be called"); };
  EXPECT_EQ(marksOf(sg::bitraverse1(mark, refuse, Clown<TyCon<NonEmpty>, Int, Int>(NE{1, 2})).marks), (Ints{1, 2}));
  EXPECT_EQ(marksOf(sg::bitraverse1(refuse, mark, Joker<TyCon<NonEmpty>, Int, Int>(NE{1, 2})).marks), (Ints{1, 2}));
  EXPECT_EQ(marksOf(sg::bitraverse1(refuse, mark, tagged::Tagged<Int, Int>(4)).marks), (Ints{4}));
  EXPECT_EQ(marksOf(sg::bitraverse1(mark, refuse, Const<Int, Int>(4)).marks), (Ints{4}));

  // Each side of the pair holds a container. All of the first side's elements go through mark
  // before the single element of the second side reaches mark100.
  auto biff = sg::bitraverse1(mark, mark100, Biff<TyCon2<std::pair>, TyCon<NonEmpty>, TyIdentity, Int, Int>(
                                                  std::pair<NE, Identity<Int>>(NE{1, 2}, Identity<Int>(3))));
  EXPECT_EQ(marksOf(biff.marks), (Ints{1, 2, 103}));
  // The pairs sit inside a list, so both components of one pair are finished before the next pair
  // starts; the marks alternate between the two functions.
  auto tannen = sg::bitraverse1(mark, mark100, Tannen<TyCon<NonEmpty>, TyCon2<std::pair>, Int, Int>(
                                                   NonEmpty<std::pair<Int, Int>>{{1, 2}, {3, 4}}));
  EXPECT_EQ(marksOf(tannen.marks), (Ints{1, 102, 3, 104}));
  // The first bifunctor is traversed completely, both sides, before the second one begins.
  auto product = sg::bitraverse1(mark, mark100, bifunctor::Product<TyCon2<std::pair>, TyCon2<Arg>, Int, Int>(
                                                    std::pair<Int, Int>(1, 2), Arg<Int, Int>(3, 4)));
  EXPECT_EQ(marksOf(product.marks), (Ints{1, 102, 3, 104}));
}

}  // namespace test_semigroupoids_order1
}  // namespace strata
