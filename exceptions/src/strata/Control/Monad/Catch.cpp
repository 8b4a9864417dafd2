/*
 * Rethrows a held exception to append its what() text, or a placeholder when it is no
 * std::exception.
 */
#include "strata/Control/Monad/Catch.hpp"

namespace strata::exceptions {

void showsException(const std::exception_ptr& e, String& out) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    out += x.what();
  } catch (...) {
    rethrowIfForcedUnwind();
    out += "<exception>";
  }
}

}  // namespace strata::exceptions
