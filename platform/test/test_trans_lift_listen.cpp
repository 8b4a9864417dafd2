// listen and pass lifted through the short-circuiting and state carriers.
#include <gtest/gtest.h>

#include "strata/Control/Monad/Trans/Accum.hpp"
#include "strata/Control/Monad/Trans/Cont.hpp"
#include "strata/Control/Monad/Trans/Error.hpp"
#include "strata/Control/Monad/Trans/Identity.hpp"
#include "strata/Control/Monad/Trans/List.hpp"
#include "strata/Control/Monad/Trans/Maybe.hpp"
#include "strata/Control/Monad/Trans/RWS/CPS.hpp"
#include "strata/Control/Monad/Trans/RWS/Lazy.hpp"
#include "strata/Control/Monad/Trans/RWS/Strict.hpp"
#include "strata/Control/Monad/Trans/Writer/CPS.hpp"

namespace strata {
namespace test_trans_lift_listen {

using W = String;

// Each lifted operation hands the carrier's inner action to the writer's own listen or pass, then
// puts the output or the rewriting function back where the carrier's value sits. A Left or an
// empty Maybe has no value to pair an output with, so in the failing cases the output shows only
// in the writer's result.
TEST(TransLiftListenPass, ThroughShortCircuitAndState) {
  using In = TyCon<strict::WriterT, W, TyIdentity>;
  // Generic because the carriers pass it writer actions of different result types: an Either for
  // ExceptT and ErrorT, a Maybe for MaybeT, a value paired with a state for StateT.
  const auto listenIn = [](const auto& m) { return strict::listen(m); };
  const auto passIn = [](const auto& m) { return strict::pass(m); };
  using Ex = ExceptT<String, In, Int>;
  // The writer lies below ExceptT, so the throw ends the action but does not take back the w1
  // already told.
  Ex failsAfterWriting = strata::then(lift<TyTrans<ExceptT, String>>(strict::tell(W("w1"))), throwE<In, Int>(String("e")));
  auto heard = liftListen(listenIn, failsAfterWriting);
  EXPECT_EQ(strict::runWriter(runExceptT(heard)), (std::pair(Either<String, std::pair<Int, W>>(Left(String("e"))), W("w1"))));
  Ex fine = strata::then(lift<TyTrans<ExceptT, String>>(strict::tell(W("w1"))), pure<TyCon<ExceptT, String, In>>(Int(2)));
  EXPECT_EQ(strict::runWriter(runExceptT(liftListen(listenIn, fine))).first, (Either<String, std::pair<Int, W>>(Right(std::pair<Int, W>(2, W("w1"))))));
  using Fw = Function<W(W)>;
  auto twice = Fw([](W w) { return w + w; });
  // fmap leaves a Left untouched, so no pair is built and pass receives no function: twice is not
  // applied.
  auto passFail = liftPass(passIn, fmap([twice](Int x) { return std::pair<Int, Fw>(x, twice); }, failsAfterWriting));
  EXPECT_EQ(strict::execWriter(runExceptT(passFail)), W("w1")) << "a failed action's output is left unchanged";
  auto passFine = liftPass(passIn, fmap([twice](Int x) { return std::pair<Int, Fw>(x, twice); }, fine));
  EXPECT_EQ(strict::execWriter(runExceptT(passFine)), W("w1w1"));
  MaybeT<In, Int> mfail{strata::then(strict::tell(W("m")), pure<In>(Maybe<Int>()))};
  EXPECT_EQ(strict::runWriter(runMaybeT(liftListen(listenIn, mfail))), (std::pair(Maybe<std::pair<Int, W>>(), W("m"))));
  ErrorT<String, In, Int> efine{strata::then(strict::tell(W("x")), pure<In>(Either<String, Int>(Right(Int(1)))))};
  EXPECT_EQ(strict::runWriter(runErrorT(liftListen(listenIn, efine))).first, (Either<String, std::pair<Int, W>>(Right(std::pair<Int, W>(1, W("x"))))));
  // Through the state carrier, listen keeps the step's new state.
  auto step = strata::then(strict::modify<Int, In>([](Int s) { return s + 1; }), lift<TyTrans<strict::StateT, Int>>(strict::tell(W("s"))));
  auto sl = strict::liftListen(listenIn, step);
  EXPECT_EQ(strict::runWriter(strict::runStateT(sl, Int(5))).first, (std::pair(std::pair<Unit, W>(unit, W("s")), Int(6))));
  // From state 5 the step gives 6 and writes s; pass takes twice out of the pair, leaving unit,
  // and doubles the output to ss.
  auto sp = strict::liftPass(passIn, fmap([twice](Unit) { return std::pair<Unit, Fw>(unit, twice); }, step));
  EXPECT_EQ(strict::runWriter(strict::runStateT(sp, Int(5))), (std::pair(std::pair<Unit, Int>(unit, 6), W("ss"))));
  // The unqualified names pick the lazy StateT, whose value and state come back deferred, so both
  // are forced below before comparing.
  auto lstep = strata::then(modify<Int, In>([](Int s) { return s + 1; }), lift<TyTrans<StateT, Int>>(strict::tell(W("s"))));
  auto ll = liftListen(listenIn, lstep);
  auto lp = strict::runWriter(runStateT(ll, Int(5))).first;
  EXPECT_EQ(lp.first.force(), (std::pair<Unit, W>(unit, W("s"))));
  EXPECT_EQ(lp.second.force(), 6);
}

}  // namespace test_trans_lift_listen
}  // namespace strata
