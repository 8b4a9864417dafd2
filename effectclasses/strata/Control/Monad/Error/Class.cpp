/*
 * Rethrows the held exception to read its dynamic type, copying out only an exact match.
 */
#include "strata/Control/Monad/Error/Class.hpp"

#include <typeinfo>

namespace strata::effectclasses::detail {

IOException ownIOException(const std::exception_ptr& p) {
  try {
    std::rethrow_exception(p);
  } catch (const IOException& e) {
    // The catch also matches derived types, which returning by value would slice.
    if (typeid(e) != typeid(IOException)) throw;
    return e;
  }
}

}  // namespace strata::effectclasses::detail
