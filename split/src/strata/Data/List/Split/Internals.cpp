#include "strata/Data/List/Split/Internals.hpp"

#include <bit>
#include <cstdint>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "strata/CpuFeatures.hpp"
#if defined(STRATA_AVX2_DISPATCH)
#include <immintrin.h>
#endif

namespace strata::split::detail {

void divvyStepError(Int step) {
  error("Data.List.Split.divvy: the step must be at least 1, not " + std::to_string(step));
}

namespace {
// The places of the set bits of mask, offset by base, onto out at c: the
// first four without a branch on how many there are (a written place past
// the last is not counted), more (for pieces of one to three elements) by
// the loop.
inline void takeEnds(std::uint64_t mask, std::size_t base, std::size_t* out, std::size_t& c) {
  for (int r = 0; r < 4; ++r) {
    out[c] = base + static_cast<std::size_t>(std::countr_zero(mask | (std::uint64_t(1) << 63)));
    c += mask != 0;
    mask &= mask - 1;
  }
  for (; mask != 0; mask &= mask - 1) out[c++] = base + static_cast<std::size_t>(std::countr_zero(mask));
}

#if defined(STRATA_AVX2_DISPATCH)
// Thirty-two words a step: two compares into one mask.
[[gnu::target("avx2,avx512f,avx512bw")]] std::size_t blocksAvx512(const char* p, std::size_t n, std::uint32_t d,
                                                                   std::size_t* out, std::size_t cap,
                                                                   std::size_t& end) {
  std::size_t i = 0, c = 0;
  const __m512i v = _mm512_set1_epi32(static_cast<int>(d));
  for (; i + 32 <= n; i += 32) {
    std::uint64_t mask = _mm512_cmpeq_epi32_mask(_mm512_loadu_si512(p + 4 * i), v) |
                         std::uint64_t(_mm512_cmpeq_epi32_mask(_mm512_loadu_si512(p + 4 * i + 64), v)) << 16;
    takeEnds(mask, i, out, c);
    if (c >= cap) return cap;
  }
  end = i;
  return c;
}
#endif
}  // namespace

// The vector loads read the words as bytes, whatever their element type.
std::size_t findAllWordsBlocks(const void* words, std::size_t n, std::uint32_t d, std::size_t* out, std::size_t cap,
                               std::size_t& end) {
  const char* p = static_cast<const char*>(words);
#if defined(STRATA_AVX2_DISPATCH)
  if (n >= 32 && strata::kiln::cpuHasAvx512bw()) return blocksAvx512(p, n, d, out, cap, end);
#endif
  std::size_t i = 0, c = 0;
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi32(static_cast<int>(d));
  auto mask4 = [&](std::size_t j) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * j));
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(x, v))));
  };
  for (; i + 16 <= n; i += 16) {
    takeEnds(mask4(i) | mask4(i + 4) << 4 | mask4(i + 8) << 8 | mask4(i + 12) << 12, i, out, c);
    if (c >= cap) return cap;
  }
#endif
  end = i;
  return c;
}

}  // namespace strata::split::detail

namespace strata::split {
STRATA_SPLIT_INSTANCES(, Char)
STRATA_SPLIT_INSTANCES(, Int)
}  // namespace strata::split
