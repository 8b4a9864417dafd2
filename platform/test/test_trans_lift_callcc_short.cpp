// callCC lifted through the carriers: what an escape keeps in the short-circuit, reader and accumulation carriers.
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
namespace test_trans_lift_callcc_short {

using W = String;

// The short-circuit carriers succeed with the escaped value.
TEST(TransLiftCallCC, ShortCircuitReaderAndAccum) {
  using E1 = Either<String, Int>;
  using TyCe = TyCon<ContT, E1, TyIdentity>;
  // The throw after k is a trap: if the escape did not leave the block, the result would be Left
  // "never" instead of Right 5.
  auto eblock = liftCallCC<TyTrans<ExceptT, String>>(callCCOf<E1, TyIdentity>()).template call<Int>([](auto k) {
    return strata::then(k(Int(5)), throwE<TyCe, Int>(String("never")));
  });
  EXPECT_EQ(evalCont(runExceptT(eblock)), (E1(Right(Int(5)))));
  auto erblock = liftCallCC<TyTrans<ErrorT, String>>(callCCOf<E1, TyIdentity>()).template call<Int>([](auto k) {
    return strata::then(k(Int(5)), fail_<TyCon<ErrorT, String, TyCe>, Int>("never"));
  });
  EXPECT_EQ(evalCont(runErrorT(erblock)), (E1(Right(Int(5)))));
  using M1 = Maybe<Int>;
  // Here the trap is empty, which would turn the result into Nothing if control went past k.
  auto mblock = liftCallCC<TyTrans<MaybeT>>(callCCOf<M1, TyIdentity>()).template call<Int>([](auto k) {
    return strata::then(k(Int(5)), empty<TyCon<MaybeT, TyCon<ContT, M1, TyIdentity>>, Int>());
  });
  EXPECT_EQ(evalCont(runMaybeT(mblock)), Just(Int(5)));
  using L1 = List<Int>;
  using TyCl = TyCon<ContT, L1, TyIdentity>;
  auto lblock = liftCallCC<TyTrans<ListT>>(callCCOf<L1, TyIdentity>()).template call<Int>([](auto k) {
    // The escape happens while the first of the three elements is handled and leaves the whole
    // list computation, so the result is one 5 and not three. The to<Int> form gives the call the
    // block's result type, which it needs as the last step.
    return strata::then(ListT<TyCl, Int>{pure<TyCl>(List<Int>{1, 2, 3})}, k.template to<Int>(Int(5)));
  });
  EXPECT_EQ(evalCont(runListT(lblock)), (List<Int>{5})) << "the results collected before the escape are dropped";
  // IdentityT adds no effect of its own, so the escape behaves as in plain ContT and the 6 is
  // skipped.
  auto iblock = liftCallCC<TyTrans<IdentityT>>(callCCOf<Int, TyIdentity>()).template call<Int>([](auto k) {
    return strata::then(k(Int(5)), IdentityT<TyCon<ContT, Int, TyIdentity>, Int>{pure<TyCon<ContT, Int, TyIdentity>>(Int(6))});
  });
  EXPECT_EQ(evalCont(runIdentityT(iblock)), 5);
  // Reader: an escape from a changed environment; after the block the outer one.
  using TyCr = TyCon<ContT, Int, TyIdentity>;
  auto rdblock = liftCallCC<TyTrans<ReaderT, Int>>(callCCOf<Int, TyIdentity>()).template call<Int>([](auto k) {
    // Inside local the environment 2 becomes 20, and that is the value k carries out. Without the
    // escape the block would return 0.
    return local([](Int e) { return e * 10; }, strata::bind(ask<Int, TyCr>(), [k](Int e) { return strata::then(k(e), pure<TyCon<ReaderT, Int, TyCr>>(Int(0))); }));
  });
  // Asking again after the block checks that the changed environment did not leak out: 20 + 2 =
  // 22, where a leak would give 40.
  auto rdprog = strata::bind(rdblock, [](Int inside) { return fmap([inside](Int outer) { return inside + outer; }, ask<Int, TyCr>()); });
  EXPECT_EQ(evalCont(runReaderT(rdprog, Int(2))), 22);
  auto acblock = liftCallCC<TyTrans<AccumT, W>>(callCCOf<std::pair<Int, W>, TyIdentity>()).template call<Int>([](auto k) {
    using TyCa = TyCon<ContT, std::pair<Int, W>, TyIdentity>;
    // The addition comes before the escape, so it is dropped just as a writer's output is.
    return strata::then(add<TyCa>(W("in")), strata::then(k(Int(1)), pure<TyCon<AccumT, W, TyCa>>(Int(2))));
  });
  // The "<" is the history passed in, not something the computation added, so it is absent from
  // the result. With "in" dropped as well, the output is empty.
  EXPECT_EQ(evalCont(runAccumT(acblock, W("<"))), (std::pair<Int, W>(1, W())));
}

}  // namespace test_trans_lift_callcc_short
}  // namespace strata
