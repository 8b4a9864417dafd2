#include "strata/Data/List/Split/Internals.hpp"

#include <string>

namespace strata::split::detail {

void divvyStepError(Int step) {
  error("Data.List.Split.divvy: the step must be at least 1, not " + std::to_string(step));
}

}  // namespace strata::split::detail

namespace strata::split {
STRATA_SPLIT_INSTANCES(, Char)
STRATA_SPLIT_INSTANCES(, Int)
}  // namespace strata::split
