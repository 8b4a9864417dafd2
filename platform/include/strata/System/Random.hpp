// Random 64-bit words: a pure generator value StdGen (each draw gives the
// word and the generator after it) and the process-wide standard generator,
// one shared cell that every draw advances in one atomic update, so that no
// two draws, from any threads, see the same state. The cell is seeded once
// per process from the system's entropy.
//
//   auto [x, g2] = genWord64(g);
//   Word64 y = uniformWord64Global();
#pragma once

#include <utility>

#include "strata/Basic.hpp"

namespace strata {

class StdGen {
 public:
  constexpr explicit StdGen(Word64 state) noexcept : state_(state) {}
  constexpr Word64 state() const noexcept { return state_; }
  friend constexpr bool operator==(StdGen, StdGen) = default;

 private:
  Word64 state_;
};

// The word of one step and the generator after it.
std::pair<Word64, StdGen> genWord64(StdGen g) noexcept;

// The process-wide generator's current value, and its replacement.
StdGen getStdGen() noexcept;
void setStdGen(StdGen g) noexcept;
// One step of the process-wide generator: its word, the cell advanced atomically.
Word64 uniformWord64Global() noexcept;

}  // namespace strata
