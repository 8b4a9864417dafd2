/*
 * Reports, through error, a stimes multiplier that is not positive.
 */
#include "strata/Data/Semigroup.hpp"

namespace strata {

void stimesNonPositive() { error("stimes: positive multiplier expected"); }

}  // namespace strata
