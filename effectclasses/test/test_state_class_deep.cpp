// Long runs of modify' over the strict carriers, apart from the laws so that
// this file alone is compiled optimised.
#include <gtest/gtest.h>

#include "strata/Control/Monad/RWS/Class.hpp"
#include "strata_test/SmallStack.hpp"

namespace strata::effectclasses::testing {
namespace test_state_class_deep {

// A million modify' steps over the strict carriers: each step's state is
// computed as it runs, and the run takes no C++ stack per step.
TEST(StateClass, AMillionStrictModifySteps) {
  strata_test::onSmallStack([] {
    constexpr Int n = 1000000;
    auto inc = [](Int s) { return s + 1; };
    using S = TyCon<strict::StateT, Int, TyIO>;
    EXPECT_EQ(runIO(strict::execStateT(replicateM_(n, modifyStrict<S>(inc)), Int(0))), n);
    using R = TyCon<strict::RWST, Int, String, Int, TyIO>;
    EXPECT_EQ(runIO(strict::execRWST(replicateM_(n, modifyStrict<R>(inc)), Int(0), Int(0))).first, n);
  });
}

}  // namespace test_state_class_deep
}  // namespace strata::effectclasses::testing
