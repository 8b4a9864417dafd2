/*
 * Turns a string into a list of Char by way of toChars.
 */
#include "strata/Data/String.hpp"

namespace strata {

List<Char> IsString<List<Char>>::fromString(std::string_view s) {
  std::u32string cs = toChars(s);
  return List<Char>(std::vector<Char>(cs.begin(), cs.end()));
}

}  // namespace strata
