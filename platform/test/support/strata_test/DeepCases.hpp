// One table of deep cases, each run by name on a host thread's 8 MiB stack:
// a failure names the case it happened in.
//
//   strata_test::onHostStackEach({
//       {"a million-element fold", [] { EXPECT_EQ(fold(xs), n); }},
//   });
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "strata_test/SmallStack.hpp"

namespace strata_test {

struct DeepCase {
  const char* name;
  std::function<void()> check;
};

inline void onHostStackEach(std::initializer_list<DeepCase> cases) {
  onHostStack([&] {
    for (const DeepCase& c : cases) {
      SCOPED_TRACE(c.name);
      c.check();
    }
  });
}

}  // namespace strata_test
