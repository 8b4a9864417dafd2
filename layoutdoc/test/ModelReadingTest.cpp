// The model's union reads its first alternative only as far as its test
// does; laid out in full, as the rules read literally, every stream must be
// the same, or the model would check the layouts against something else.
#include <gtest/gtest.h>

#include <random>

#include "LayoutModel.hpp"

namespace ModelReadingTest {

using namespace layout_model;

TEST(ModelReading, UnionsReadAheadAsFarAsTheirTestGivesTheWholeLayout) {
  std::mt19937 rng(53);
  for (int j = 0; j < 400; ++j) {
    std::vector<std::uint8_t> bytes(256);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    const bool raw = j % 2, towers = j % 4 >= 2;
    Generator g(bytes.data(), bytes.size(), raw);
    const Both x = towers ? g.tower() : g.doc();
    const Int w = g.width();
    const Float f = g.fraction();
    for (const bool smart : {false, true})
      ASSERT_EQ(showItems(modelRender(smart, f, w, x.m)), showItems(modelRender(smart, f, w, x.m, true)))
          << "document " << j << (smart ? ", smart" : "") << ", width " << w << ", ribbon fraction " << f;
  }
}

}  // namespace ModelReadingTest
