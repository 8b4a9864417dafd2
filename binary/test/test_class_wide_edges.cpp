// Described sums of 255 alternatives (1-byte tags) and of 300 (2-byte tags).
#include "strata_test/WideSum255.hpp"
#include "strata_test/WideSum300.hpp"
#include "test_wide_support.hpp"

namespace strata::binary::test {
namespace {

TEST(ClassWideSum, TwoHundredFiftyFiveAndThreeHundredAlternatives) {
  checkEveryTag<strata_test::Wide255>(255, 1);
  checkEveryTag<strata_test::Wide300>(300, 2);
  EXPECT_EQ(encodeBytes(strata_test::Wide300(strata_test::Wide300_297{})), (Bytes{0x01, 0x29}));
}

}  // namespace
}  // namespace strata::binary::test
