// Results built on demand, forced after what built them is gone. A case
// builds its result in a scope of its own (builtApart), where the function
// objects and the arguments are locals whose state is held by value
// (Held: a heap vector beside padding). A deferred part that kept a
// reference to one of them reads a dead frame and freed memory once the
// scope has ended: AddressSanitizer reports it, a plain build gives a wrong
// value. The case then forces the result and checks it exactly.
//
//   const strata_test::ForcedLaterCase cases[] = {
//       {"ExtendOfIdentityT", [] {
//          auto r = strata_test::builtApart([] {
//            auto f = [h = strata_test::Held(100)](const It& x) { return x.runIdentityT.head() + *h; };
//            return extend(f, It{NonEmpty<Int>{1, 2, 3}});
//          });
//          EXPECT_EQ(r.runIdentityT.toList(), (List<Int>{101, 102, 103}));
//        }},
//   };
//   STRATA_FORCED_LATER_SUITE(Comonad, cases);
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "strata/Basic.hpp"

namespace strata_test {

// State a function object keeps by value: k on the heap, and room on the
// stack that a later frame overwrites.
class Held {
 public:
  explicit Held(strata::Int k) : v_{k} { pad_.fill(k); }
  strata::Int operator*() const { return v_.front() + pad_.back() - pad_.front(); }

 private:
  std::vector<strata::Int> v_;
  std::array<strata::Int, 16> pad_{};
};

// build() in a frame of its own: its locals are gone when the result comes back.
template <class Build>
auto builtApart(Build build) {
  return build();
}

struct ForcedLaterCase {
  const char* name;  // letters and digits: the case's test name
  std::function<void()> check;
};
inline std::string forcedLaterName(const testing::TestParamInfo<ForcedLaterCase>& info) { return info.param.name; }

}  // namespace strata_test

// One test per case, Prefix/ForcedLater.AfterTheBuilderIsGone/<name>.
#define STRATA_FORCED_LATER_SUITE(Prefix, cases)                                           \
  class ForcedLater : public testing::TestWithParam<strata_test::ForcedLaterCase> {};       \
  TEST_P(ForcedLater, AfterTheBuilderIsGone) { GetParam().check(); }                      \
  INSTANTIATE_TEST_SUITE_P(Prefix, ForcedLater, testing::ValuesIn(cases), strata_test::forcedLaterName)
