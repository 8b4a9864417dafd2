// callCC lifted through the carriers: what an escape keeps in the state carriers.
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
namespace test_trans_lift_callcc {

using W = String;

// Every carrier over ContT: an escape ends the block with its value; what
// the block did before it survives or not as the carrier says.
TEST(TransLiftCallCC, StateCarriers) {
  using P = std::pair<Int, Int>;
  using TyC = TyCon<ContT, P, TyIdentity>;
  auto cc = callCCOf<P, TyIdentity>();
  // State: set inside the block, then escape.
  auto current = liftCallCCCurrent<TyTrans<strict::StateT, Int>>(cc).template call<Int>([](auto k) {
    return strata::then(strict::put<Int, TyC>(Int(7)), strata::then(k(Int(1)), strata::then(strict::put<Int, TyC>(Int(99)), pure<TyCon<strict::StateT, Int, TyC>>(Int(2)))));
  });
  EXPECT_EQ(evalCont(strict::runStateT(current, Int(0))), (P(1, 7))) << "the state set before the escape remains";
  auto entry = liftCallCC<TyTrans<strict::StateT, Int>>(cc).template call<Int>([](auto k) {
    return strata::then(strict::put<Int, TyC>(Int(7)), strata::bind(k(Int(1)), [](Unit) { return pure<TyCon<strict::StateT, Int, TyC>>(Int(2)); }));
  });
  EXPECT_EQ(evalCont(strict::runStateT(entry, Int(0))), (P(1, 0))) << "liftCallCC escapes with the entry state";
  auto lcurrent = liftCallCCCurrent<TyTrans<StateT, Int>>(callCCOf<LazyPair<Int, Int>, TyIdentity>()).template call<Int>([](auto k) {
    using TyL = TyCon<ContT, LazyPair<Int, Int>, TyIdentity>;
    return strata::then(put<Int, TyL>(Int(7)), strata::then(k(Int(1)), pure<TyCon<StateT, Int, TyL>>(Int(2))));
  });
  auto lres = evalCont(runStateT(lcurrent, Int(0)));
  EXPECT_EQ(std::pair(lres.first.force(), lres.second.force()), (P(1, 7)));

}

}  // namespace test_trans_lift_callcc
}  // namespace strata
