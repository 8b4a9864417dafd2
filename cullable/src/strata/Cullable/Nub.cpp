/*
 * Draws two random 64-bit salts on first use and returns the same pair for the rest of the
 * process.
 */
#include "strata/Cullable/Nub.hpp"

#include <array>
#include <random>

namespace strata::cullable::detail {

std::uint64_t nubSalt(int which) {
  static const std::array<std::uint64_t, 2> salt = [] {
    std::random_device rd;
    std::uint64_t a = (std::uint64_t(rd()) << 32) ^ rd(), b = (std::uint64_t(rd()) << 32) ^ rd();
    return std::array<std::uint64_t, 2>{a, b | 1};
  }();
  // The index is unchecked: which must be 0 or 1.
  return salt[which];
}

}  // namespace strata::cullable::detail
