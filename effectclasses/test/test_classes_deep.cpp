// The capabilities' main operations in long chains on a host thread's
// 8 MiB stack: a million steps run as loops of the carriers they go
// through, lifted ones included; nested scopes a tenth of that (each
// level is a nested action under the sanitizers).
#include <gtest/gtest.h>

#include "strata/Control/Monad/Error/Class.hpp"
#include "strata/Control/Monad/RWS/Class.hpp"
#include "strata_test/DeepCases.hpp"

namespace strata::effectclasses::testing {
namespace test_classes_deep {

// Each case builds one long or deep action, runs it and compares the result with a value worked
// out from the step count, so a lost or repeated step shows as well as an exhausted stack. The
// first five cases repeat a step with replicateM_; the last three wrap an action in itself level
// by level.
constexpr Int kSteps = 1000000;
constexpr Int kNested = 100000;
inline Int inc(Int s) { return s + 1; }

TEST(ClassesDeep, LongChainsOnAHostStack) {
  strata_test::onHostStackEach({
      {"tell in the strict writer",
       [] {
         using M = TyCon<strict::WriterT, Sum<Int>, TyIdentity>;
         EXPECT_EQ(strict::execWriter(replicateM_(kSteps, tell<M>(Sum<Int>(2)))).getSum, 2 * kSteps);
       }},
      {"tell in the strict writer over IO",
       [] {
         using M = TyCon<strict::WriterT, Sum<Int>, TyIO>;
         EXPECT_EQ(runIO(strict::execWriterT(replicateM_(kSteps, tell<M>(Sum<Int>(2))))).getSum, 2 * kSteps);
       }},
      {"catchError in every step, the state lifted through the error carrier",
       [] {
         using M = TyCon<ExceptT, String, TyCon<strict::StateT, Int, TyIdentity>>;
         // The state lies beneath the error layer, so the increment made before the throw survives
         // it. The handler then returns unit and the chain goes on, which is why the final count
         // equals the number of steps.
         auto step = catchError(then(modifyStrict<M>(inc), throwError<M, Unit>(String("e"))),
                                [](const String&) { return pure<M>(unit); });
         auto [r, s] = strict::runState(runExceptT(replicateM_(kSteps, step)), Int(0));
         EXPECT_TRUE(r.isRight());
         EXPECT_EQ(s, kSteps);
       }},
      {"modify' reading the environment, strict state over a reader over IO",
       [] {
         using M = TyCon<strict::StateT, Int, TyCon<ReaderT, Int, TyIO>>;
         // ask passes through the state layer to the reader below. Every step adds the environment
         // 3 to a state that starts at 1, giving 1 + 3 * 1000000 = 3000001.
         auto step = strata::bind(ask<M>(), [](Int r) { return modifyStrict<M>([r](Int s) { return s + r; }); });
         EXPECT_EQ(runIO(runReaderT(strict::execStateT(replicateM_(kSteps, step), Int(1)), Int(3))), 1 + 3 * kSteps);
       }},
      {"modify' through a continuation carrier over strict state over IO",
       [] {
         using S = TyCon<strict::StateT, Int, TyIO>;
         using M = TyCon<ContT, Unit, S>;
         // Doubling comes after the loop so that the order matters: (0 + 1000000) * 2 is 2000000,
         // while doubling first would leave 1000000.
         auto act = then(replicateM_(kSteps, modifyStrict<M>(inc)), modifyStrict<M>([](Int s) { return 2 * s; }));
         EXPECT_EQ(runIO(strict::execStateT(evalContT(act), Int(0))), 2 * kSteps);
       }},
      {"local nested",
       [] {
         using M = TyCon<ReaderT, Int, TyIdentity>;
         App<M, Int> act = ask<M>();
         // The innermost ask sees the environment after every enclosing inc, so starting from 0 it
         // reads 100000.
         for (Int i = 0; i < kNested; ++i) act = local(inc, act);
         EXPECT_EQ(runReader(act, Int(0)), kNested);
       }},
      {"local nested over IO",
       [] {
         using M = TyCon<ReaderT, Int, TyIO>;
         App<M, Int> act = ask<M>();
         for (Int i = 0; i < kNested; ++i) act = local(inc, act);
         EXPECT_EQ(runIO(runReaderT(act, Int(0))), kNested);
       }},
      {"catchError nested",
       [] {
         using M = TyCon<ExceptT, String, TyIdentity>;
         App<M, Int> act = throwError<M, Int>(String("x"));
         // Each handler throws again, so the failure has to pass through all the levels instead of
         // stopping at the first.
         for (Int i = 0; i < kNested; ++i) act = catchError(act, [](const String& e) { return throwError<M, Int>(e + ""); });
         // This outermost handler ends the failure by returning the size of the error text that
         // reached it.
         act = catchError(act, [](const String& e) { return pure<M>(Int(e.size())); });
         EXPECT_EQ(runExcept(act), (Either<String, Int>(Right(Int(1)))));
       }},
  });
}

}  // namespace test_classes_deep
}  // namespace strata::effectclasses::testing
