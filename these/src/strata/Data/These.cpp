/*
 * Holds the one shared message text for an unknown constructor tag.
 */
#include "strata/Data/These.hpp"

namespace strata::these::detail {
const String& invalidTheseIndex() {
  static const String m = "Invalid These index";
  return m;
}
}  // namespace strata::these::detail
