/*
 * Words the failure messages for vector operations and passes them to error, led by the caller's
 * function name where one is given.
 */
#include "strata/Data/Vector/Mutable.hpp"

#include <string>

namespace strata::platform::detail::vector {
using namespace strata::vector;

void indexOutOfBounds(const char* fn, Int i, Int n) {
  error(std::string(fn) + ": index out of bounds (" + std::to_string(i) + "," + std::to_string(n) + ")");
}
// Numbers appear in argument order: fn "slice" with 2, 5 and 4 gives "slice: slice out of bounds
// (2,5,4)".
void sliceOutOfBounds(const char* fn, Int i, Int m, Int n) {
  error(std::string(fn) + ": slice out of bounds (" + std::to_string(i) + "," + std::to_string(m) + "," +
        std::to_string(n) + ")");
}
void negativeLength(const char* fn, Int n) {
  error(std::string(fn) + ": negative length " + std::to_string(n));
}
void emptyVector(const char* fn) { error(std::string(fn) + ": empty vector"); }
void uninitialisedElement() { error("uninitialised element"); }

}  // namespace strata::platform::detail::vector
