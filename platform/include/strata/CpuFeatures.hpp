// Instruction-set features of the machine a program runs on, for loops
// compiled a second time for wider vectors and chosen at run time.
//
//   #if defined(STRATA_AVX2_DISPATCH)
//   if (strata::platform::detail::cpuHasAvx2()) return loopAvx2(...);
//   #endif
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Functions may be compiled for AVX2 (target attribute) beside the baseline.
#define STRATA_AVX2_DISPATCH 1
#endif

namespace strata::platform::detail {

// True when the machine runs AVX2 instructions; asked once, safe to call
// before main. False where the build cannot dispatch on it.
bool cpuHasAvx2() noexcept;
// True when the machine runs AVX-512 F and BW (512-bit byte operations).
bool cpuHasAvx512bw() noexcept;

}  // namespace strata::platform::detail

// Declared for the libraries with paths of their own per instruction set
// (binary, hashmap, split).
namespace strata::kiln {
using strata::platform::detail::cpuHasAvx2;
using strata::platform::detail::cpuHasAvx512bw;
}  // namespace strata::kiln
