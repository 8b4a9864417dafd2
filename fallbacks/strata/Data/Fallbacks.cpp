/*
 * Holds the compiled definitions behind the header's Integer and Ratio<Integer> defaults.
 */
#include "strata/Data/Fallbacks.hpp"

namespace strata {

Integer Default<Integer>::def() { return Integer(0); }

template struct Default<Ratio<Integer>>;

}  // namespace strata
