// A described sum of 256 alternatives, the most with 1-byte tags, and the
// enumerations of 256 and 1000 names.
#include "strata_test/WideEnum1000.hpp"
#include "strata_test/WideEnum256.hpp"
#include "strata_test/WideSum256.hpp"
#include "test_wide_support.hpp"

namespace strata::binary::test {
namespace test_class_wide256 {

using strata_test::Wide256;

// Checks tags at the edge of one byte and just beyond it. A sum of 256 alternatives and an
// enumeration of 256 names still fit one byte, while 1000 names need two, most significant first.
TEST(ClassWideSum, TwoHundredFiftySixAlternatives) {
  checkEveryTag<Wide256>(256, 1);
  EXPECT_EQ(encodeBytes(Wide256(strata_test::Wide256_255{})), (Bytes{0xFF}));
  // Alternative 253 has a field, so its byte follows the tag 0xFD.
  EXPECT_EQ(encodeBytes(Wide256(strata_test::Wide256_253{0xAB})), (Bytes{0xFD, 0xAB}));
}

TEST(ClassWideSum, EnumerationsOfManyNames) {
  for (Int i = 0; i < 256; ++i) {
    auto x = static_cast<strata_test::WideEnum256>(i);
    EXPECT_EQ(encodeBytes(x), (Bytes{Word8(i)}));
    EXPECT_EQ(decodeAll<strata_test::WideEnum256>(Bytes{Word8(i)}), x);
  }
  for (Int i = 0; i < 1000; ++i) {
    auto x = static_cast<strata_test::WideEnum1000>(i);
    Bytes b{Word8(i >> 8), Word8(i)};
    EXPECT_EQ(encodeBytes(x), b);
    EXPECT_EQ(decodeAll<strata_test::WideEnum1000>(b), x);
  }
  // The last valid index is 999 (0x03E7). Both tag bytes are consumed before the rejection, hence
  // offset 2.
  Outcome o = decodeOutcome<strata_test::WideEnum1000>(Bytes{0x03, 0xE8});  // 1000
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.offset, 2);
  EXPECT_EQ(o.message, unknownConstructor);
}

}  // namespace test_class_wide256
}  // namespace strata::binary::test
