/*
 * Makes the held exceptions that fail and empty put in a Left, and raises the error for an mfix
 * argument demanded while the result is an exception.
 */
#include "strata/Control/Monad/Catch/Pure.hpp"

namespace strata::exceptions::detail {

// One constant, made on first use.
std::exception_ptr emptyException() {
  // The static keeps one held object, so each call returns a pointer to the same exception.
  static const std::exception_ptr e = toException(userError(""));
  return e;
}
std::exception_ptr failException(const String& message) { return toException(userError(message)); }

void emptyMfixArgument() {
  error("empty mfix argument",
        CallStack{{"error", SrcLoc{"exceptions", "Control.Monad.Catch.Pure", "exceptions/src/Control/Monad/Catch/Pure", 130, 16, 130, 21}}});
}

}  // namespace strata::exceptions::detail
