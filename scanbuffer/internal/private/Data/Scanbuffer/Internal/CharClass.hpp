// Character-class descriptions, shared by the byte and the character sets: a
// character, a hyphen-minus and another character stand for the range
// between them (none when the second comes first); a hyphen-minus at the end
// stands for itself after the character before it; anything else for itself.
//
//   classRanges(U"a-z-")   // {a..z}, {-..-}
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "strata/Basic.hpp"

namespace strata::scanbuffer::detail {

// The ranges the description names, in order, repeats kept; an empty range
// (second end first) is left out.
std::vector<std::pair<Char, Char>> classRanges(std::u32string_view description);

}  // namespace strata::scanbuffer::detail
