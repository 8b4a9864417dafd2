// The layouts against a plain model of the same rules, on random documents:
// the same streams item for item, and for documents built from the
// combinators alone, the text kept and flat groups within the page.
#include <gtest/gtest.h>

#include <random>

#include "LayoutModel.hpp"

namespace ModelTest {

using namespace layout_model;

void checkMany(bool raw, unsigned seed, int count, bool towers = false) {
  std::mt19937 rng(seed);
  for (int j = 0; j < count; ++j) {
    std::vector<std::uint8_t> bytes(256);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    Generator g(bytes.data(), bytes.size(), raw);
    const Both x = towers ? g.tower() : g.doc();
    for (int t = 0; t < 3; ++t) {
      const Int w = g.width();
      const Float f = g.fraction();
      const String err = checkLayout(x, w, f, !raw);
      ASSERT_EQ(err, "") << "document " << j << ", width " << w << ", ribbon fraction " << f;
    }
  }
}

TEST(Model, CombinatorDocumentsLayOutAsTheModel) { checkMany(false, 17, 1000); }

TEST(Model, RawConstructorsLayOutAsTheModel) { checkMany(true, 29, 1000); }

// Deep wrappers make the layout jump over the steps it took before from the
// same node: the jumps must land where the steps would.
TEST(Model, TowersOfWrappersLayOutAsTheModel) {
  checkMany(false, 41, 100, true);
  checkMany(true, 43, 100, true);
}

}  // namespace ModelTest
