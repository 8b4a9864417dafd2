// Stepping through a Text by code-unit position: an Iter is the character
// that starts at a position together with the number of code units it takes.
//
//   Iter it{U'λ', 2};
//   pos += it.d;                 // the next character's position
#pragma once

#include "strata/Basic.hpp"

namespace strata::text {

struct Iter {
  Char c = 0;  // the character
  Int d = 0;   // its code units
  friend bool operator==(const Iter&, const Iter&) = default;
};

}  // namespace strata::text
