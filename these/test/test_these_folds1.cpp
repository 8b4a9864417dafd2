// The folds that start from an element over These and These1: a value with
// no element of the folded side raises the platform's empty-structure texts;
// otherwise its elements are folded in order, and foldMap' starts from mempty.
#include <gtest/gtest.h>

#include "strata/Data/Functor/These.hpp"
#include "strata/Data/These.hpp"
#include "strata_test/ExpectError.hpp"

namespace strata::these {
namespace test_these_folds1 {

using strata_test::expectError;
using TI = These<Int, Int>;
using L = TyCon<List>;
using V = These1<L, L, Int>;

auto minusR = [](Int a, const Lazy<Int>& r) { return a - *r; };
auto minusL = [](Int a, Int b) { return a - b; };
auto digit = [](Int x) { return String(1, char('0' + x)); };

TEST(TheseFolds1, TheseFoldsItsSecondValue) {
  EXPECT_EQ(strata::foldr1(minusR, TI(That(Int(7)))), 7);
  EXPECT_EQ(strata::foldl1(minusL, TI(Int(1), Int(9))), 9);
  EXPECT_EQ(strata::foldMapStrict(digit, TI(Int(1), Int(4))), String("4"));
  EXPECT_EQ(strata::foldMapStrict(digit, TI(This(Int(1)))), String());
  expectError("foldr1: empty structure", [] { (void)strata::foldr1(minusR, TI(This(Int(5)))); });
  expectError("foldl1: empty structure", [] { (void)strata::foldl1(minusL, TI(This(Int(5)))); });
}

TEST(TheseFolds1, These1FoldsTheFirstContainerThenTheSecond) {
  const V both(List<Int>{1, 2}, List<Int>{3});
  EXPECT_EQ(strata::foldr1(minusR, both), 1 - (2 - 3));
  EXPECT_EQ(strata::foldl1(minusL, both), (1 - 2) - 3);
  EXPECT_EQ(strata::foldMapStrict(digit, both), String("123"));
  EXPECT_EQ(strata::foldr1(minusR, V(List<Int>(), List<Int>{4})), 4);
  expectError("foldr1: empty structure", [] { (void)strata::foldr1(minusR, This1<L, L>(List<Int>())); });
  expectError("foldl1: empty structure", [] { (void)strata::foldl1(minusL, V(List<Int>(), List<Int>())); });
}

}  // namespace test_these_folds1
}  // namespace strata::these
