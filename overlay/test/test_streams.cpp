// Alignment of vectors, streams and bundles: lengths and indices, the
// order of the input steps, skips, size hints, the generic vector alignment.
#include "laws.hpp"

namespace strata::overlay::test {
namespace test_streams {

namespace fv = strata::vector;
using W = TyCon<std::pair, String>;  // a writer: each step appends its mark
template <class S>
using WStep = std::pair<String, fv::Step<S, Int>>;

// Yields 1 .. n, each step marked; every other step a Skip when skipping.
fv::Stream<W, Int> marked(String mark, Int n, bool skipping = false) {
  using S = std::pair<Int, bool>;
  // The state is the last number yielded and whether a Skip has just been made.
  return fv::Stream<W, Int>(S(0, false), [mark, n, skipping](const S& s) -> WStep<S> {
    // A Skip keeps the number and sets the flag, so the next step goes on to yield or end. Without
    // the flag the stream would skip forever.
    if (skipping && !s.second) return {mark, fv::Skip(S(s.first, true))};
    // The final step leaves its mark too, so without skips n values cost n + 1 marks.
    if (s.first >= n) return {mark, fv::Done};
    return {mark, fv::Yield(s.first + 1, S(s.first + 1, false))};
  });
}

using VI = vector::Vector<Int>;

TEST(OverlayVectors, Laws) {
  checkLaws<TyCon<vector::Vector>>(VI{1, 2, 3}, VI{10}, Same{});
  // An empty left side leaves only That entries.
  checkLaws<TyCon<vector::Vector>>(VI{}, VI{10, 20}, Same{});
}

TEST(OverlayVectors, LengthsAndIndices) {
  using VT = vector::Vector<TI>;
  EXPECT_EQ(overlay::align(VI{1, 2, 3}, VI{10}), (VT{TI(1, 10), This(Int(2)), This(Int(3))}));
  EXPECT_EQ(overlay::align(VI{1}, VI{10, 20}), (VT{TI(1, 10), That(Int(20))}));
  EXPECT_EQ(overlay::align(VI{}, VI{}), VT{});
  // The size of a zip is that of the shorter vector, down to the empty one below.
  EXPECT_EQ(overlay::zip(VI{1, 2, 3}, VI{4}).size(), 1);
  EXPECT_TRUE(overlay::zipWith(std::plus<>{}, VI{}, VI{1}).null());
  using R = std::pair<Int, TI>;
  auto tag = [](Int i, const TI& t) { return R(i, t); };
  EXPECT_EQ(overlay::ialignWith(tag, VI{1}, VI{4, 5, 6}),
            (vector::Vector<R>{{0, TI(1, 4)}, {1, That(Int(5))}, {2, That(Int(6))}}));
  // Place 0 gives 0 + 1 + 1 and place 1 gives 100 + 2 + 1. The 3 is dropped.
  EXPECT_EQ(overlay::izipWith([](Int i, Int x, Int y) { return i * 100 + x + y; }, VI{1, 2, 3}, VI{1, 1}), (VI{2, 103}));
  Int calls = 0;
  auto [l, r] = overlay::unzipWith([&calls](Int x) { return ++calls, PI(x, -x); }, VI{1, 2, 3});
  EXPECT_EQ(l, (VI{1, 2, 3}));
  EXPECT_EQ(r, (VI{-1, -2, -3}));
  EXPECT_EQ(calls, 3);
}

TEST(OverlayStreams, StepsInterleaveAndTheEndedRightIsSteppedAgain) {
  auto r = fv::monadic::toList(overlay::align(marked("L", 2), marked("R", 0)));
  EXPECT_EQ(r.second, (List<TI>{This(Int(1)), This(Int(2))}));
  // The right stream is done at once but is stepped again after each left step: L yields 1, R
  // ends, L yields 2, R ends, L ends, R ends.
  EXPECT_EQ(r.first, "LRLRLR");
  auto both = fv::monadic::toList(overlay::align(marked("L", 1), marked("R", 2)));
  EXPECT_EQ(both.second, (List<TI>{TI(1, 1), That(Int(2))}));
  // Once the left stream has ended it is not stepped again: the third L is missing, and the last
  // two marks are R yielding 2 and R ending.
  EXPECT_EQ(both.first, "LRLRR");
  // Skips of either input pass through as skips of the result.
  auto skipping = fv::monadic::toList(overlay::align(marked("L", 1, true), marked("R", 1, true)));
  EXPECT_EQ(skipping.second, (List<TI>{TI(1, 1)}));
  auto z = fv::monadic::toList(overlay::zip(marked("L", 3), marked("R", 1)));
  EXPECT_EQ(z.second, (List<PI>{{1, 1}}));
  // The second left value is drawn before the right stream turns out to be done. That value is
  // lost, and the left stream is not asked for a third.
  EXPECT_EQ(z.first, "LRLR");
  EXPECT_TRUE(fv::monadic::toList(overlay::nil<TyCon<fv::Stream, W>, Int>()).second.null());
}

TEST(OverlayStreams, BundlesHintTheLargerAndTheSmallerSize) {
  using V = TyCon<fv::Vector>;
  auto b3 = fv::stream(fv::Vector<Int>{1, 2, 3});
  auto b5 = fv::stream(fv::Vector<Int>{1, 2, 3, 4, 5});
  // An alignment is as long as the longer input and a zip as long as the shorter, so the exact
  // sizes 3 and 5 give 5 and 3.
  auto a = overlay::align(b3, b5);
  EXPECT_EQ(fv::exactSize(a.sSize), Maybe<Int>(5));
  EXPECT_EQ(fv::exactSize(overlay::zip(b3, b5).sSize), Maybe<Int>(3));
  EXPECT_EQ(fv::exactSize(overlay::nil<TyCon<fv::Bundle, TyIdentity, V>, Int>().sSize), Maybe<Int>(0));
  // Pairs weigh 100 * here + there, such as 303 at the third place. The two values present only on
  // the right come out negated.
  EXPECT_EQ(fv::unstream(overlay::alignWith(Weigh{}, b3, b5)), (fv::Vector<Int>{101, 202, 303, -4, -5}));
}

TEST(OverlayStreams, GenericVectorAlignment) {
  auto r = overlay::alignVectorWith<VI>(Weigh{}, VI{1, 2, 3}, VI{10});
  EXPECT_EQ(r, (VI{110, 2, 3}));
  EXPECT_EQ(overlay::alignVectorWith<VI>(Weigh{}, VI{}, VI{4}), VI{-4});
  // The generic route must agree with the vector's own alignment on the same inputs.
  EXPECT_EQ(r, overlay::alignWith(Weigh{}, VI{1, 2, 3}, VI{10}));
}

}  // namespace test_streams
}  // namespace strata::overlay::test
