// A described sum of 300 alternatives: 2-byte tags well past the first byte.
#include "strata_test/WideSum300.hpp"
#include "test_wide_support.hpp"

namespace strata::binary::test {
namespace test_class_wide300 {

TEST(ClassWideSum, ThreeHundredAlternatives) {
  checkEveryTag<strata_test::Wide300>(300, 2);
  EXPECT_EQ(encodeBytes(strata_test::Wide300(strata_test::Wide300_297{})), (Bytes{0x01, 0x29}));
}

}  // namespace test_class_wide300
}  // namespace strata::binary::test
