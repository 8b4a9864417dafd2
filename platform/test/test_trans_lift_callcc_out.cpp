// callCC lifted through the carriers: what an escape keeps in the output carriers.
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
namespace test_trans_lift_callcc_out {

using W = String;

// Output written inside the block before an escape is dropped.
TEST(TransLiftCallCC, OutputCarriers) {
  // Output: written inside the block before the escape is dropped, before
  // and after the block kept.
  using WP = std::pair<Int, W>;
  using TyCw = TyCon<ContT, WP, TyIdentity>;
  using TyWr = TyCon<strict::WriterT, W, TyCw>;
  // The answer type given to callCCOf is WP because evalCont returns what runWriterT produces, a
  // value with its output. The escape resumes with no output from the block, which discards "in".
  auto wblock = liftCallCC<TyTrans<strict::WriterT, W>>(callCCOf<WP, TyIdentity>()).template call<Int>([](auto k) {
    return strata::then(strict::tell<TyCw>(W("in")), strata::then(k(Int(1)), pure<TyWr>(Int(2))));
  });
  // The markers on either side of the block show that only its own output is lost. The value 1
  // shows that the escape was taken, since falling through would give 2.
  auto wprog = strata::then(strict::tell<TyCw>(W("<")), strata::bind(wblock, [](Int x) { return strata::then(strict::tell<TyCw>(W(">")), pure<TyWr>(x)); }));
  EXPECT_EQ(evalCont(strict::runWriterT(wprog)), (WP(1, W("<>"))));
  using TyCc = TyCon<ContT, WP, TyIdentity>;
  using TyCwr = TyCon<cps::WriterT, W, TyCc>;
  // The CPS writer passes the output so far along as it runs, so the escape has to go back to the
  // output held on entry. Keeping the current output would give "<in>", and starting from nothing
  // would lose "<".
  auto cblock = liftCallCC<TyTrans<cps::WriterT, W>>(callCCOf<WP, TyIdentity>()).template call<Int>([](auto k) {
    return strata::then(cps::tell<TyCc>(W("in")), strata::then(k(Int(1)), pure<TyCwr>(Int(2))));
  });
  auto cprog = strata::then(cps::tell<TyCc>(W("<")), strata::bind(cblock, [](Int x) { return strata::then(cps::tell<TyCc>(W(">")), pure<TyCwr>(x)); }));
  EXPECT_EQ(evalCont(cps::runWriterT(cprog)), (WP(1, W("<>"))));

  // RWS: the state set inside survives, the output does not.
  using T3 = std::tuple<Int, Int, W>;
  using TyC3 = TyCon<ContT, T3, TyIdentity>;
  // The Current form hands the state at the moment of the escape to the continuation, so the 7 put
  // just before k is kept.
  auto rblock = liftCallCCCurrent<TyTrans<strict::RWST, Int, W, Int>>(callCCOf<T3, TyIdentity>()).template call<Int>([](auto k) {
    return strata::then(strict::tell<Int, Int, TyC3>(W("in")),
                        strata::then(strict::put<Int, W, Int, TyC3>(Int(7)), strata::then(k(Int(1)), pure<TyCon<strict::RWST, Int, W, Int, TyC3>>(Int(2)))));
  });
  // The run starts from state 0, so a final 7 can only come from inside the block. The output is
  // "<" alone, as nothing is written after the block.
  EXPECT_EQ(evalCont(strict::runRWST(strata::then(strict::tell<Int, Int, TyC3>(W("<")), rblock), Int(0), Int(0))), (T3(1, 7, W("<"))));
  // The CPS version must treat its two threaded values differently on escape: the state as it is
  // now, the output as it was on entry.
  auto crblock = liftCallCCCurrent<TyTrans<cps::RWST, Int, W, Int>>(callCCOf<T3, TyIdentity>()).template call<Int>([](auto k) {
    return strata::then(cps::tell<Int, Int, TyC3>(W("in")),
                        strata::then(cps::put<Int, W, Int, TyC3>(Int(7)), strata::then(k(Int(1)), pure<TyCon<cps::RWST, Int, W, Int, TyC3>>(Int(2)))));
  });
  EXPECT_EQ(evalCont(cps::runRWST(strata::then(cps::tell<Int, Int, TyC3>(W("<")), crblock), Int(0), Int(0))), (T3(1, 7, W("<"))));
  using L3 = LazyTriple<Int, Int, W>;
  using TyL3 = TyCon<ContT, L3, TyIdentity>;
  // The answer type is the lazy triple here, since that is what the lazy runRWST yields inside
  // ContT.
  auto lrblock = liftCallCCCurrent<TyTrans<RWST, Int, W, Int>>(callCCOf<L3, TyIdentity>()).template call<Int>([](auto k) {
    return strata::then(tell<Int, Int, TyL3>(W("in")), strata::then(put<Int, W, Int, TyL3>(Int(7)), strata::then(k(Int(1)), pure<TyCon<RWST, Int, W, Int, TyL3>>(Int(2)))));
  });
  auto l3 = evalCont(runRWST(strata::then(tell<Int, Int, TyL3>(W("<")), lrblock), Int(0), Int(0)));
  // Each component is forced to rebuild a plain T3, which allows the same expectation as for the
  // strict and CPS carriers.
  EXPECT_EQ(T3(std::get<0>(l3).force(), std::get<1>(l3).force(), std::get<2>(l3).force()), (T3(1, 7, W("<"))));

}

}  // namespace test_trans_lift_callcc_out
}  // namespace strata
