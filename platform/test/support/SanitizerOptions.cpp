// The address sanitizer's defaults for every test program; ASAN_OPTIONS
// given by the caller come after them and win.
//
// max_uar_stack_size_log=16: each thread, and each stack segment the
// stack-room mechanism runs on, keeps its use-after-return frames in a fake
// stack of 64 KiB a size class (1,024 frames of 64 bytes down to one of
// 64 KiB) instead of 1 MiB. Every throw makes the next call scan all of the
// fake stack's slots, and a deep walk that fills a size class scans the
// whole class at each call, so a million throws or levels paid for the
// larger size in every case (docs/decisions.md, "The sanitizer's fake
// stacks and the -O1 batches"). Frames past the fake stack live on the real
// stack, unchecked for use after return, as they did past the larger size.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STRATA_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define STRATA_TEST_ASAN 1
#endif

#ifdef STRATA_TEST_ASAN
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "max_uar_stack_size_log=16";
}
#endif
