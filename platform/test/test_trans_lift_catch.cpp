// The catch lifted through the carriers: what survives a caught failure.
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
namespace test_trans_lift_catch {

using W = String;
using TyEi = TyCon<Either, String>;
// Either's own catch, as the inner catch every lifting is given.
const auto catchEither = [](const auto& act, const auto& h) { return act.isLeft() ? h(act.left()) : act; };
// A has to be named at each call because the message alone cannot determine it. Each carrier wraps
// a different result type, such as a pair, a triple or a list.
template <class A>
Either<String, A> raise(const char* e) {
  return Left(String(e));
}

// In each carrier a failure is a bare Left in the inner Either, which holds the message and no
// state or output. The handler can therefore only start again from what was passed in on entry.
TEST(TransLiftCatch, StateAndOutputOfTheFailedActionAreLost) {
  // Set the state (and write), then fail; the handler reads the state.
  using St = strict::StateT<Int, TyEi, Int>;
  // The put succeeds first, so a state of 9 exists at the moment of failure.
  St failing = strata::then(strict::put<Int, TyEi>(Int(9)), St{[](Int) { return raise<std::pair<Int, Int>>("e"); }});
  St caught = strict::liftCatch(catchEither, failing, [](const String&) { return strict::get<Int, TyEi>(); });
  // The handler reads 1, the state on entry, and leaves it in place. A leaked put would show as 9
  // in both halves.
  EXPECT_EQ(strict::runStateT(caught, Int(1)), (Either<String, std::pair<Int, Int>>(Right(std::pair<Int, Int>(1, 1)))));
  // The lazy carrier takes its state suspended and returns a lazy pair, so the failing step is
  // spelled with those types. Only the value is checked below, which avoids comparing suspended
  // parts.
  StateT<Int, TyEi, Int> lfailing = strata::then(put<Int, TyEi>(Int(9)), StateT<Int, TyEi, Int>{[](Lazy<Int>) { return raise<LazyPair<Int, Int>>("e"); }});
  auto lcaught = liftCatch(catchEither, lfailing, [](const String&) { return get<Int, TyEi>(); });
  EXPECT_EQ(evalStateT(lcaught, Int(1)), (Either<String, Int>(Right(Int(1)))));

  using Wr = strict::WriterT<W, TyEi, Int>;
  auto wfail = strata::then(strict::tell<TyEi>(W("lost")), Wr{raise<std::pair<Int, W>>("e")});
  // The "<" is written outside the catch and survives. The handler writes the message it received,
  // so "<e" shows both that "lost" is gone and that the right error arrived.
  auto wcaught = strata::then(strict::tell<TyEi>(W("<")),
                              strict::liftCatch(catchEither, wfail, [](const String& e) { return strata::then(strict::tell<TyEi>(e), pure<TyCon<strict::WriterT, W, TyEi>>(Int(0))); }));
  EXPECT_EQ(strict::execWriterT(wcaught), (Either<String, W>(Right(W("<e")))));
  // A CPS writer is not a plain wrapped pair, so mkWriterT converts the failed inner result into
  // one.
  auto cfail = strata::then(cps::tell<TyEi>(W("lost")), cps::mkWriterT<W, TyEi, Int>(raise<std::pair<Int, W>>("e")));
  auto ccaught = strata::then(cps::tell<TyEi>(W("<")),
                              cps::liftCatch(catchEither, cfail, [](const String& e) { return cps::writer<TyEi>(std::pair<Int, W>(Int(0), e)); }));
  EXPECT_EQ(cps::execWriterT(ccaught), (Either<String, W>(Right(W("<e")))));

  // RWS: both at once, and the handler sees the same environment.
  auto rfail = strata::then(strict::put<Int, W, Int, TyEi>(Int(9)),
                            strata::then(strict::tell<Int, Int, TyEi>(W("lost")), strict::RWST<Int, W, Int, TyEi, Int>{[](Int, Int) { return raise<std::tuple<Int, Int, W>>("e"); }}));
  auto rhandler = [](const String&) {
    // The formula packs environment and state into one number: 3 * 100 + 1 = 301. If the failed
    // put had leaked, it would be 309.
    return strata::bind(strict::ask<Int, W, Int, TyEi>(), [](Int r) { return strict::gets<Int, W, Int, TyEi>([r](Int s) { return r * 100 + s; }); });
  };
  auto rcaught = strata::then(strict::tell<Int, Int, TyEi>(W("<")), strict::liftCatch(catchEither, rfail, rhandler));
  EXPECT_EQ(strict::runRWST(rcaught, Int(3), Int(1)), (Either<String, std::tuple<Int, Int, W>>(Right(std::tuple<Int, Int, W>(301, 1, W("<"))))));
  // The third parameter of the CPS step is the output accumulated so far. The action fails at
  // once, so this case is about what the handler is given.
  auto cr = cps::liftCatch(catchEither, cps::RWST<Int, W, Int, TyEi, Int>{[](Int, Int, W) { return raise<std::tuple<Int, Int, W>>("e"); }},
                           [](const String&) { return cps::ask<Int, W, Int, TyEi>(); });
  // The "<" written before the catch is part of what is threaded into it, so the handler must
  // continue from that output for it to appear in the result.
  EXPECT_EQ(cps::runRWST(strata::then(cps::tell<Int, Int, TyEi>(W("<")), cr), Int(3), Int(1)),
            (Either<String, std::tuple<Int, Int, W>>(Right(std::tuple<Int, Int, W>(3, 1, W("<"))))));
  auto lr = liftCatch(catchEither, RWST<Int, W, Int, TyEi, Int>{[](Int, Lazy<Int>) { return raise<LazyTriple<Int, Int, W>>("e"); }},
                      [](const String&) { return ask<Int, W, Int, TyEi>(); });
  // evalRWST leaves out the final state, so the pair holds the environment 3 and the output, which
  // is empty because the handler writes nothing.
  EXPECT_EQ(evalRWST(lr, Int(3), Int(1)), (Either<String, std::pair<Int, W>>(Right(std::pair<Int, W>(3, W())))));

  // A short-circuit result is not caught.
  auto nothing = MaybeT<TyEi, Int>{Right(Maybe<Int>())};
  // Right(Nothing) is a success as far as Either is concerned, so catchEither returns it
  // unchanged. Had the handler run, the result would be Just 1.
  EXPECT_EQ(runMaybeT(liftCatch(catchEither, nothing, [](const String&) { return pure<TyCon<MaybeT, TyEi>>(Int(1)); })),
            (Either<String, Maybe<Int>>(Right(Maybe<Int>()))));
  // Here the inner Either itself failed, so the handler does run and its list becomes the whole
  // result.
  auto listed = liftCatch(catchEither, ListT<TyEi, Int>{raise<List<Int>>("e")}, [](const String&) { return ListT<TyEi, Int>{Right(List<Int>{7})}; });
  EXPECT_EQ(runListT(listed), (Either<String, List<Int>>(Right(List<Int>{7}))));
  // The handler runs in the same environment as the failed action, so ask gives 4.
  auto rd = liftCatch(catchEither, ReaderT<Int, TyEi, Int>{[](Int) { return raise<Int>("e"); }}, [](const String&) { return ask<Int, TyEi>(); });
  EXPECT_EQ(runReaderT(rd, Int(4)), (Either<String, Int>(Right(Int(4)))));
  auto ac = liftCatch(catchEither, strata::then(add<TyEi>(W("lost")), AccumT<W, TyEi, W>{[](W) { return raise<std::pair<W, W>>("e"); }}),
                      [](const String&) { return look<W, TyEi>(); });
  // look returns the history the handler sees: "<" and not "<lost". The second half is empty
  // because looking adds nothing.
  EXPECT_EQ(runAccumT(ac, W("<")), (Either<String, std::pair<W, W>>(Right(std::pair<W, W>(W("<"), W())))));
}

}  // namespace test_trans_lift_catch
}  // namespace strata
