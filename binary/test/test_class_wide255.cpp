// A described sum of 255 alternatives: the last count short of a full 1-byte tag.
#include "strata_test/WideSum255.hpp"
#include "test_wide_support.hpp"

namespace strata::binary::test {
namespace test_class_wide255 {

TEST(ClassWideSum, TwoHundredFiftyFiveAlternatives) {
  checkEveryTag<strata_test::Wide255>(255, 1);
}

}  // namespace test_class_wide255
}  // namespace strata::binary::test
