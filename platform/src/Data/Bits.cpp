/*
 * Composes the messages for two unsupported bit operations and throws them through error.
 */
#include "strata/Data/Bits.hpp"

namespace strata {

void bitSizeUnbounded(const char* typeName) {
  String s = "bitSize: ";
  s += typeName;
  s += " has no fixed width";
  error(std::move(s));
}

void naturalComplementError() { error("complement: a Natural has no complement"); }

}  // namespace strata
