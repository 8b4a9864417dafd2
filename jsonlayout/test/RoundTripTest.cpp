// Printed values read back: random values under random configurations, and
// values nested far deeper than a C++ stack could walk.
#include <gtest/gtest.h>

#include <random>

#include "JsonModel.hpp"
#include "strata_test/DeepCases.hpp"

namespace RoundTripTest {

using namespace json_model;

TEST(RoundTrip, RandomValuesReadBackInTheirLayout) {
  // The fixed seed gives the same cases on each run, so the value number in a failure message
  // identifies the case again.
  std::mt19937 rng(5);
  for (int j = 0; j < 2000; ++j) {
    std::vector<std::uint8_t> bytes(200);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    Generator g(bytes.data(), bytes.size());
    // Configuration and value draw on the same bytes, so swapping these two calls would change the
    // cases.
    const Config c = g.config();
    const Value v = g.value();
    ASSERT_EQ(checkPrinted(c, v), "") << "value " << j;
  }
}

TEST(RoundTrip, DeepValues) {
  strata_test::onHostStackEach({
      {"arrays nested a million deep", [] {
         Value v = jsonic::Null;
         for (int j = 0; j < 1000000; ++j) v = Array_({v});
         Config c = defConfig;
         c.confIndent = Spaces(0);
         // Counting chunk by chunk avoids joining the text: two million brackets and the four
         // letters of null.
         std::size_t size = 0, brackets = 0;
         for (const auto& chunk : encodePrettyWith(c, v).chunks()) {
           size += chunk.view().size();
           for (char ch : chunk.view()) brackets += ch == '[' || ch == ']';
         }
         EXPECT_EQ(size, 2000004u);
         EXPECT_EQ(brackets, 2000000u);
       }},
      {"objects nested ten thousand deep, read back", [] {
         Value v = jsonic::Bool_(true);
         for (int j = 0; j < 10000; ++j) v = Object_({{Text::pack("k"), v}, {Text::pack("a"), jsonic::Null}});
         Config c = defConfig;
         // Lines still break, but real indentation would make the text grow with the square of the
         // depth.
         c.confIndent = Spaces(-1);
         // Putting k before a makes the printer return to each outer object for its second member
         // after the nested one closes.
         c.confCompare = keyOrder({Text::pack("k")});
         EXPECT_EQ(checkPrinted(c, v), "");
       }},
  });
}

}  // namespace RoundTripTest
