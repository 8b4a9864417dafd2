// A thread with a 1 MiB stack (or one of a given size) for the tests of deep
// values: a walk, a run or a destruction that recursed once per level of a
// million-level value would overflow it.
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <functional>

namespace strata_test {

inline void onStackOf(std::size_t bytes, std::function<void()> fn) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, bytes);
  pthread_t t;
  auto run = [](void* p) -> void* {
    (*static_cast<std::function<void()>*>(p))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&t, &attr, run, &fn), 0);
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
}
inline void onSmallStack(std::function<void()> fn) { onStackOf(std::size_t(1) << 20, std::move(fn)); }
// The default stack of a host program's thread.
inline void onHostStack(std::function<void()> fn) { onStackOf(std::size_t(8) << 20, std::move(fn)); }

}  // namespace strata_test
