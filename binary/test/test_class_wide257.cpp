// A described sum of 257 alternatives: the first count with 2-byte tags.
#include "strata_test/WideSum257.hpp"
#include "test_wide_support.hpp"

namespace strata::binary::test {
namespace test_class_wide257 {

using strata_test::Wide257;

TEST(ClassWideSum, TwoHundredFiftySevenAlternatives) {
  checkEveryTag<Wide257>(257, 2);
  EXPECT_EQ(encodeBytes(Wide257(strata_test::Wide257_256{})), (Bytes{0x01, 0x00, 0x00}));
  EXPECT_EQ(encodeBytes(Wide257(strata_test::Wide257_0{})), (Bytes{0x00, 0x00}));
  EXPECT_EQ(encodeBytes(Wide257(strata_test::Wide257_253{0xAB})), (Bytes{0x00, 0xFD, 0xAB}));
}

}  // namespace test_class_wide257
}  // namespace strata::binary::test
