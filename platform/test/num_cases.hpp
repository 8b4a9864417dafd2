// Row types of the generated table num_cases.inc (tools/gen_num_cases.py).
#pragma once

#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "strata/Basic.hpp"
#include "strata/Kiln/Num/Integer.hpp"

namespace numcases {
using namespace strata;
struct BinCase {
  const char *a, *b, *sum, *diff, *prod, *div, *mod, *quot, *rem, *and_, *or_, *xor_;
  int cmp;
};
struct UnCase {
  const char *x, *neg, *abs;
  int sgn;
  Int64 low;
  Int pop, log2;
  const char *shl1, *shl64, *shr1, *shr63, *shr100;
  bool bit0, bit63, bit64, bit200;
  const char* complement;
  double nearest;
};
struct GcdCase {
  const char *a, *b, *gcd, *lcm;
};
struct PowCase {
  const char* base;
  Word e;
  const char* result;
};
struct RatCase {
  const char *n, *d, *rn, *rd, *floor, *ceiling, *round, *truncate, *fracN, *fracD;
  double nearest;
};
struct DblCase {
  double x;
  const char *n, *d, *truncated;
};
struct PicoCase {
  const char *a, *b, *mul, *div, *text, *chopped;
};
#include "num_cases.inc"
// An Integer from a table's decimal text; a malformed literal fails the test.
inline Integer I(const char* s) {
  auto v = Integer::fromString(s);
  if (!v) ADD_FAILURE() << "bad literal " << s;
  return v ? *v : Integer();
}
}  // namespace numcases
