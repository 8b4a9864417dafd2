/*
 * Holds one process-wide generator, seeded on first use, and reads, replaces or advances it under
 * a single mutex.
 */
#include "strata/System/Random.hpp"

#include <sys/random.h>
#include <unistd.h>

#include <chrono>
#include <mutex>

namespace strata {

namespace {
struct Global {
  std::mutex lock;
  StdGen gen = mkStdGen(Int(platform::detail::entropySeed()));
};
Global& global() noexcept {
  static Global g;
  return g;
}
}  // namespace

Word64 platform::detail::entropySeed() noexcept {
  Word64 s = 0;
  // Fails instead of waiting while the kernel's pool is not ready; clock and process id then make
  // the seed.
  if (::getrandom(&s, sizeof s, GRND_NONBLOCK) != ssize_t(sizeof s))
    s = Word64(std::chrono::steady_clock::now().time_since_epoch().count()) ^ (Word64(::getpid()) << 32);
  return s;
}

StdGen getStdGen() noexcept {
  std::lock_guard<std::mutex> hold(global().lock);
  return global().gen;
}
void setStdGen(StdGen g) noexcept {
  std::lock_guard<std::mutex> hold(global().lock);
  global().gen = g;
}
Word64 uniformWord64Global() noexcept {
  std::lock_guard<std::mutex> hold(global().lock);
  // Draw and store share one lock, so concurrent callers cannot advance from the same state.
  auto [w, next] = RandomGen<StdGen>::genWord64(global().gen);
  global().gen = next;
  return w;
}

}  // namespace strata
