#include "strata/CpuFeatures.hpp"

namespace strata::platform::detail {

bool cpuHasAvx2() noexcept {
#if defined(STRATA_AVX2_DISPATCH)
  // The features are read by the run-time library's own constructor, which
  // may not have run yet when a static initialiser calls this.
  static const bool yes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return yes;
#else
  return false;
#endif
}

bool cpuHasAvx512bw() noexcept {
#if defined(STRATA_AVX2_DISPATCH)
  static const bool yes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
  }();
  return yes;
#else
  return false;
#endif
}

}  // namespace strata::platform::detail
