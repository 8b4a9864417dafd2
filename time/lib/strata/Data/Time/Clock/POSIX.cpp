/*
 * Folds a leap-second reading into the next whole second: (5, 1500000000) becomes (6, 0).
 */
#include "strata/Data/Time/Clock/POSIX.hpp"

#include "strata/Numeric.hpp"

namespace strata::time {

SystemTime truncateSystemTimeLeapSecond(const SystemTime& t) {
  if (t.systemNanoseconds < 1000000000u) return t;
  return SystemTime(succChecked(t.systemSeconds), 0);
}

}  // namespace strata::time
