// Random Int keys shared by the container benchmarks, built once per
// program: N values of a fixed seed (shifted right by Shift bits, so that a
// suite can keep them non-negative) and the same values shuffled, the order
// in which lookups and deletions visit them.
#pragma once

#include <algorithm>
#include <random>
#include <vector>

#include "strata/Basic.hpp"

namespace strata::benchkeys {

template <std::size_t N, unsigned Shift = 0>
const std::vector<Int>& randomKeys() {
  static const std::vector<Int> ks = [] {
    std::mt19937_64 rng(42);
    std::vector<Int> v(N);
    for (auto& k : v) k = static_cast<Int>(rng() >> Shift);
    return v;
  }();
  return ks;
}

template <std::size_t N, unsigned Shift = 0>
const std::vector<Int>& shuffledKeys() {
  static const std::vector<Int> ps = [] {
    std::vector<Int> v = randomKeys<N, Shift>();
    std::shuffle(v.begin(), v.end(), std::mt19937_64(7));
    return v;
  }();
  return ps;
}

}  // namespace strata::benchkeys
