// Memory of a reader per level of parentheses: the text inside n pairs
// (or after n unmatched "("), and the check that the peak heap of a reading
// at 1x, 4x and 16x the levels stays within a bound a level plus a constant.
//
//   strata_test::expectPerLevel("Int", 1000, 1024, [](std::size_t n) {
//     EXPECT_EQ(readMaybe<Int>(strata_test::nested(n, "5", true)), Maybe<Int>(5));
//   });
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "strata_test/HeapPeak.hpp"

namespace strata_test {

inline std::string nested(std::size_t levels, std::string_view inner, bool close) {
  return std::string(levels, '(') + std::string(inner) + (close ? std::string(levels, ')') : std::string());
}

inline void expectPerLevel(const char* name, std::size_t base, std::size_t perLevel,
                           const std::function<void(std::size_t)>& read) {
  for (std::size_t levels : {base, 4 * base, 16 * base}) {
    std::size_t peak = heapPeakDuring([&] { read(levels); });
    if (heapCounted())
      EXPECT_LE(peak, perLevel * levels + (std::size_t(512) << 10)) << name << " at " << levels << " levels";
  }
}

}  // namespace strata_test
