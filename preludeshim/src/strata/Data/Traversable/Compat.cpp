/*
 * Turns a demand for a stopped walk's missing value into an error.
 */
#include "strata/Data/Traversable/Compat.hpp"

namespace strata::preludeshim::detail {

// The header declares this noreturn, so control must not come back from error.
void accumStoppedValue() { error("mapAccumM: the impossible happened"); }

}  // namespace strata::preludeshim::detail
