// The address sanitizer's defaults for every test program; ASAN_OPTIONS
// given by the caller come after them and win.
//
// max_uar_stack_size_log=16: each thread, and each stack segment the
// stack-room mechanism runs on, keeps its use-after-return frames in a fake
// stack of its own, here 64 KiB a size class instead of 1 MiB. A
// million-level run crosses hundreds of segments, and at 1 MiB a class
// their fake stacks held gigabytes (8.7 GB at the peak of one shard of the
// exceptions' tests, 5.6 GB with this); the run time is about the same
// (docs/decisions/testing.md, "The sanitizer's fake stacks").
// Frames past the fake stack live on the real stack, unchecked for use
// after return.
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
