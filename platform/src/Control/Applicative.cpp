#include "strata/Control/Applicative.hpp"

#include <algorithm>
#include <vector>

namespace strata::platform::detail {

namespace {
// The chains whose rest is being made on this thread, innermost last, and
// the chain a rest has offered to the default it re-enters.
thread_local std::vector<const char* const*> activeChains;
thread_local const void* offeredKey = nullptr;
thread_local RepetitionChain offeredChain;
}  // namespace

RepetitionChain takeRepetition(const void* key, const char* what) {
  if (offeredKey == key && offeredChain) {
    offeredKey = nullptr;
    return std::move(offeredChain);
  }
  return std::make_shared<const char* const>(what);
}

void offerRepetition(const void* key, const RepetitionChain& chain) noexcept {
  offeredKey = key;
  offeredChain = chain;
}

void withdrawRepetition() noexcept {
  offeredKey = nullptr;
  offeredChain.reset();
}

void enterRepetition(const RepetitionChain& chain) {
  if (std::find(activeChains.begin(), activeChains.end(), chain.get()) != activeChains.end())
    alternativeDiverges(*chain);
  activeChains.push_back(chain.get());
}

void leaveRepetition(const RepetitionChain& chain) noexcept {
  auto at = std::find(activeChains.rbegin(), activeChains.rend(), chain.get());
  if (at != activeChains.rend()) activeChains.erase(std::next(at).base());
}

}  // namespace strata::platform::detail
