/*
 * Raises the error for taking the value out of Nothing.
 */
#include "strata/Data/Maybe.hpp"

namespace strata {
void fromJustError() { error("Maybe.fromJust: Nothing"); }
}  // namespace strata
