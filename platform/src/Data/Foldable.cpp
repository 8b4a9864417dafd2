/*
 * Raises the errors for folding an empty structure and for repeating an action that cannot fail.
 */
#include "strata/Data/Foldable.hpp"

namespace strata {

void platform::detail::emptyStructure(const char* what) { error(String(what) + ": empty structure"); }

void alternativeDiverges(const char* what) {
  error(String(what) + ": the action never fails, so the repetition never ends");
}

}  // namespace strata
