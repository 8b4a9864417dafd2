// Unique values: every newUnique run in the process yields a value unequal
// to all others, ordered by creation. hashUnique gives its number.
//
//   Unique a = runIO(newUnique()), b = runIO(newUnique());   // a < b
//   Int h = hashUnique(a);
#pragma once

#include <compare>

#include "strata/Basic.hpp"
#include "strata/System/IO.hpp"

namespace strata {

class Unique {
 public:
  friend constexpr bool operator==(const Unique&, const Unique&) = default;
  friend constexpr auto operator<=>(const Unique&, const Unique&) = default;

 private:
  constexpr explicit Unique(Int n) noexcept : number_(n) {}
  Int number_;  // from one process-wide counter; 2^63 values never run out
  friend Unique nextUnique();
  friend constexpr Int hashUnique(const Unique& u) noexcept;
};

// Takes the next number of the counter (what newUnique does when run).
Unique nextUnique();
inline IO<Unique> newUnique() {
  return IO<Unique>([] { return nextUnique(); });
}
constexpr Int hashUnique(const Unique& u) noexcept { return u.number_; }

}  // namespace strata
