// An element that counts its live instances and the most alive at once, to
// see which elements a list keeps while it is walked or held.
//
//   strata_test::Counted::reset();
//   ... walk ...
//   EXPECT_LT(strata_test::Counted::peak - base, 10);
#pragma once

#include <algorithm>

#include "strata/Basic.hpp"

namespace strata_test {

struct Counted {
  static inline strata::Int live = 0;
  static inline strata::Int peak = 0;
  strata::Int v;
  explicit Counted(strata::Int x) : v(x) { bump(); }
  Counted(const Counted& o) : v(o.v) { bump(); }
  ~Counted() { --live; }
  Counted& operator=(const Counted&) = default;
  static void bump() { peak = std::max(peak, ++live); }
  // The peak from now on.
  static void reset() { peak = live; }
};

}  // namespace strata_test
