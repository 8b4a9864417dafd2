// Regrouping and swapping: the cases of each implementation, round trips
// over generated values, and elements passed through unforced.
#include "strata/Data/Bifunctor/Regroup.hpp"
#include "strata/Data/Bifunctor/Swap.hpp"

#include <gtest/gtest.h>

#include <random>

#include "strata/Lazy.hpp"

namespace strata::regroup {
namespace test_regroup {

using tagged::Tagged;

// The Either cases cover each of the three nesting shapes in both directions, since each shape
// takes its own branch and a mistake in one would not show in the others.
TEST(Regroup, Cases) {
  using P = std::pair<std::pair<Int, Int>, Int>;
  EXPECT_EQ(regroup(P({1, 2}, 3)), (std::pair<Int, std::pair<Int, Int>>(1, {2, 3})));
  EXPECT_EQ(unregroup(regroup(P({1, 2}, 3))), P({1, 2}, 3));
  using E = Either<Either<Int, Char>, Bool>;
  using E2 = Either<Int, Either<Char, Bool>>;
  EXPECT_EQ(regroup(E(Left(Either<Int, Char>(Left(Int(1)))))), E2(Left(Int(1))));
  // The middle alternative changes its outer constructor: Left(Right 'x') becomes Right(Left 'x').
  EXPECT_EQ(regroup(E(Left(Either<Int, Char>(Right(Char('x')))))), E2(Right(Either<Char, Bool>(Left(Char('x'))))));
  EXPECT_EQ(regroup(E(Right(true))), E2(Right(Either<Char, Bool>(Right(true)))));
  EXPECT_EQ(unregroup(E2(Right(Either<Char, Bool>(Left(Char('x')))))), E(Left(Either<Int, Char>(Right(Char('x'))))));
  EXPECT_EQ(unregroup(E2(Left(Int(1)))), E(Left(Either<Int, Char>(Left(Int(1))))));
  EXPECT_EQ(unregroup(E2(Right(Either<Char, Bool>(Right(false))))), E(Right(false)));
  // The wrappers hold the same value in both groupings.
  Const<Const<Int, Char>, Bool> c(Const<Int, Char>(7));
  EXPECT_EQ(regroup(c).getConst, 7);
  EXPECT_EQ(unregroup(regroup(c)), c);
  Tagged<Tagged<Int, Char>, String> t(String("v"));
  // Only the last type has a value here, so the move of Int and Char to the new grouping shows in
  // the result type alone.
  static_assert(std::is_same_v<decltype(regroup(t)), Tagged<Int, Tagged<Char, String>>>);
  EXPECT_EQ(regroup(t).unTagged.unTagged, "v");
  EXPECT_EQ(unregroup(regroup(t)), t);
}

TEST(Regroup, SwapCases) {
  EXPECT_EQ(swap(std::pair<Int, Char>(1, 'a')), (std::pair<Char, Int>('a', 1)));
  EXPECT_EQ(swap(Either<Int, Bool>(Left(Int(1)))), (Either<Bool, Int>(Right(Int(1)))));
  EXPECT_EQ(swap(Either<Int, Bool>(Right(true))), (Either<Bool, Int>(Left(true))));
  // On a tuple only the last two components trade places and the leading ones stay: (1, 2, 3)
  // gives (1, 3, 2).
  EXPECT_EQ(swap(std::tuple<Int, Int, Int>(1, 2, 3)), (std::tuple<Int, Int, Int>(1, 3, 2)));
  EXPECT_EQ(swap(std::tuple<Int, Int, Int, Int>(1, 2, 3, 4)), (std::tuple<Int, Int, Int, Int>(1, 2, 4, 3)));
  EXPECT_EQ(swap(std::tuple<Int, Int, Int, Int, Int, Int, Int>(1, 2, 3, 4, 5, 6, 7)),
            (std::tuple<Int, Int, Int, Int, Int, Int, Int>(1, 2, 3, 4, 5, 7, 6)));
  // Five fixed types plus the two swapped ones make the seven-component tuple, the longest with an
  // instance.
  static_assert(!IsSwap<TyCon2<Const>> && IsSwap<TyCon2<std::tuple, Int, Int, Int, Int, Int>>);
}

TEST(Regroup, RoundTripsOverGeneratedValues) {
  // The fixed seed makes each run draw the same values, so a failure can be reproduced.
  std::mt19937_64 r(7);
  for (int i = 0; i < 200; ++i) {
    Int a = Int(r() % 100), b = Int(r() % 100), c = Int(r() % 100);
    std::pair<std::pair<Int, Int>, Int> p({a, b}, c);
    EXPECT_EQ(unregroup(regroup(p)), p);
    // About a third of the draws give Right(c); otherwise a second draw splits the rest evenly
    // between the two nested Left shapes.
    Either<Either<Int, Int>, Int> e = r() % 3 == 0   ? Either<Either<Int, Int>, Int>(Right(c))
                                      : r() % 2 == 0 ? Either<Either<Int, Int>, Int>(Left(Either<Int, Int>(Left(a))))
                                                     : Either<Either<Int, Int>, Int>(Left(Either<Int, Int>(Right(b))));
    EXPECT_EQ(unregroup(regroup(e)), e);
    std::tuple<Int, Int, Int, Int, Int> t(a, b, c, a + b, b + c);
    EXPECT_EQ(swap(swap(t)), t);
    EXPECT_EQ(swap(swap(e)), e);
    EXPECT_EQ(swap(swap(p)), p);
  }
}

TEST(Regroup, ElementsPassThroughUnforced) {
  // Each call makes a fresh lazy value that throws when evaluated, so forcing a component during
  // regroup or swap would end the test with ErrorCall.
  auto failing = [] { return lazy([]() -> Int { throw ErrorCall("forced"); }); };
  std::pair<std::pair<Lazy<Int>, Lazy<Int>>, Lazy<Int>> p({failing(), failing()}, failing());
  auto q = unregroup(regroup(p));
  // This check must come before the force below. The throw there then shows that the component
  // carried through is still the failing one.
  EXPECT_FALSE(q.first.first.isEvaluated() || q.first.second.isEvaluated() || q.second.isEvaluated());
  EXPECT_THROW(q.second.force(), ErrorCall);
  auto s = swap(std::tuple<Int, Lazy<Int>, Lazy<Int>>(1, failing(), failing()));
  EXPECT_FALSE(std::get<1>(s).isEvaluated() || std::get<2>(s).isEvaluated());
}

}  // namespace test_regroup
}  // namespace strata::regroup
