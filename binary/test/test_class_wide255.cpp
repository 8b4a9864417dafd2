// A described sum of 255 alternatives: the last count short of a full 1-byte tag.
#include "strata_test/WideSum255.hpp"
#include "test_wide_support.hpp"

namespace strata::binary::test {
namespace {

TEST(ClassWideSum, TwoHundredFiftyFiveAlternatives) {
  checkEveryTag<strata_test::Wide255>(255, 1);
}

}  // namespace
}  // namespace strata::binary::test
