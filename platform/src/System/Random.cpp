#include "strata/System/Random.hpp"

#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

namespace strata {

namespace {
// A step adds an odd constant to the state (an add is one atomic update);
// the word is the new state through a bijective 64-bit finaliser.
constexpr Word64 kStep = 0x9e3779b97f4a7c15ull;

constexpr Word64 scramble(Word64 z) noexcept {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

Word64 initialSeed() noexcept {
  Word64 s = 0;
  if (::getrandom(&s, sizeof s, GRND_NONBLOCK) != ssize_t(sizeof s))
    s = Word64(std::chrono::steady_clock::now().time_since_epoch().count()) ^ (Word64(::getpid()) << 32);
  return s;
}

std::atomic<Word64>& cell() noexcept {
  static std::atomic<Word64> c{initialSeed()};
  return c;
}
}  // namespace

std::pair<Word64, StdGen> genWord64(StdGen g) noexcept {
  Word64 next = g.state() + kStep;
  return {scramble(next), StdGen(next)};
}

StdGen getStdGen() noexcept { return StdGen(cell().load(std::memory_order_relaxed)); }
void setStdGen(StdGen g) noexcept { cell().store(g.state(), std::memory_order_relaxed); }

Word64 uniformWord64Global() noexcept {
  Word64 next = cell().fetch_add(kStep, std::memory_order_relaxed) + kStep;
  return scramble(next);
}

}  // namespace strata
