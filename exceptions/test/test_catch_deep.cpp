// Long repetitions of the pure carrier on a host thread's stack: many and
// some keep one cell per value, so their work is linear in the steps and
// no C++ frame is left per step.
#include <gtest/gtest.h>

#include "strata/Control/Monad/Catch/Pure.hpp"
#include "strata/Data/IORef.hpp"
#include "strata_test/DeepCases.hpp"

namespace strata::exceptions {
namespace test_catch_deep {

constexpr Int kSteps = 1000000;

Int sumOf(const List<Int>& xs) {
  Int s = 0;
  for (Int x : xs) s += x;
  return s;
}

TEST(CatchDeep, ManyAndSomeRunLong) {
  using S = TyCon<CatchT, TyCon<strict::StateT, Int, TyIdentity>>;
  auto step = strata::bind(effectclasses::get<S>(), [](Int n) {
    return n >= kSteps ? throwM<S, Int>(ErrorCall("done")) : then(effectclasses::put<S>(n + 1), pure<S>(n));
  });
  using I = TyCon<CatchT, TyIO>;
  strata_test::onHostStackEach({
      {"many over the strict state",
       [&] {
         auto [xs, n] = strict::runState(runCatchT(many(step)), Int(0));
         ASSERT_TRUE(xs.isRight());
         EXPECT_EQ(strata::length(xs.right()), kSteps);
         EXPECT_EQ(sumOf(xs.right()), kSteps * (kSteps - 1) / 2);
         EXPECT_EQ(n, kSteps);
       }},
      {"some over the strict state",
       [&] {
         auto [xs, n] = strict::runState(runCatchT(some(step)), Int(1));
         ASSERT_TRUE(xs.isRight());
         EXPECT_EQ(strata::length(xs.right()), kSteps - 1);
         EXPECT_EQ(strata::head(xs.right()), 1);
       }},
      {"many over IO",
       [&] {
         IORef<Int> ref = runIO(newIORef(Int(0)));
         auto tick = strata::bind(MonadIO<I>::liftIO(readIORef(ref)), [ref](Int n) {
           return n >= kSteps ? throwM<I, Int>(ErrorCall("done"))
                              : then(MonadIO<I>::liftIO(writeIORef(ref, n + 1)), pure<I>(n));
         });
         auto xs = runIO(runCatchT(many(tick)));
         ASSERT_TRUE(xs.isRight());
         EXPECT_EQ(strata::length(xs.right()), kSteps);
       }},
  });
}

}  // namespace test_catch_deep
}  // namespace strata::exceptions
