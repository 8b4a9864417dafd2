// The exception capabilities through the carriers over IO: what state,
// output and environment each step of a guarded step sees, the abort a
// short-circuit gives release, and what catch leaves alone.
#include <gtest/gtest.h>

#include <vector>

#include "strata/Control/Monad/Catch.hpp"
#include "strata/Control/Monad/Reader/Class.hpp"
#include "strata/Control/Monad/Writer/Class.hpp"

namespace strata::exceptions {
namespace test_catch_carriers {

using effectclasses::ask;
using effectclasses::get;
using effectclasses::put;
using effectclasses::tell;
using Log = std::vector<String>;

// Lifts an append to log into the carrier T. Nothing is appended until the action runs, so log
// must outlive the run. The log lives outside the carrier, so its entries remain even when an
// exception discards the carrier's state or output.
template <class T>
App<T, Unit> note(Log* log, String s) {
  return effectclasses::detail::liftInto<T>(io([log, s] { log->push_back(s); }));
}
template <class A>
String outcome(const IO<A>& m) {
  try {
    // Showing happens inside the try too, so an exception raised while a deferred result is
    // printed also counts as raised. Only types derived from std::exception are turned into text.
    return "ok " + show(runIO(m));
  } catch (const std::exception& e) {
    return String("raised ") + e.what();
  }
}

// State: use goes on from acquire's state; release from use's on success,
// from acquire's when use raised; the final state is release's.
template <class T, class Run>
void stateBracket(Run runFrom) {
  Log log;
  auto acquire = then(put<T>(Int(1)), pure<T>(Int(0)));
  auto release = [&log](Int, const ExitCase<Int>& ec) {
    // ec is captured by value because the bound function runs later, when the reference parameter
    // may be gone. Adding 100 marks the final state as release's.
    return strata::bind(get<T>(), [&log, ec](Int s) { return then(note<T>(&log, show(ec) + " at " + show(s)), put<T>(s + 100)); });
  };
  auto useOk = [](Int) { return then(put<T>(Int(2)), pure<T>(Int(5))); };
  auto useRaises = [](Int) { return then(put<T>(Int(2)), throwM<T, Int>(ErrorCall("use"))); };
  // Starting from 0, acquire puts 1, use puts 2 and gives 5, and release reads 2 and puts 102. The
  // inner pair holds use's result and release's.
  EXPECT_EQ(outcome(runFrom(generalBracket(acquire, release, useOk))), "ok ((5,()),102)");
  EXPECT_EQ(outcome(runFrom(generalBracket(acquire, release, useRaises))), "raised use");
  // The log is the only trace of the state release saw in the raising run, since the exception
  // leaves no final state to compare. There the 2 put by use is gone and release reads acquire's
  // 1.
  EXPECT_EQ(log, (Log{"ExitCaseSuccess 5 at 2", "ExitCaseException use at 1"}));
  // catch: the handler starts from the state at entry.
  auto caught = then(put<T>(Int(3)), catch_(then(put<T>(Int(9)), throwM<T, Int>(ErrorCall("x"))),
                                            [](const ErrorCall&) { return get<T>(); }));
  // The 3 was put before catch_ was entered, so it stays; the 9 put inside the failing action is
  // dropped. The handler reads 3, which is both result and state.
  EXPECT_EQ(outcome(runFrom(caught)), "ok (3,3)");
}

TEST(CatchCarriers, StateCarriers) {
  using L = TyCon<StateT, Int, TyIO>;
  // The lazy carrier gives a pair of deferred parts. Forcing both yields the plain pair the strict
  // carrier gives directly, so one set of expected strings serves both.
  stateBracket<L>([](const auto& m) {
    return Functor<TyIO>::fmap([](const auto& p) { return std::pair(p.first.force(), p.second.force()); }, runStateT(m, Int(0)));
  });
  using S = TyCon<strict::StateT, Int, TyIO>;
  stateBracket<S>([](const auto& m) { return strict::runStateT(m, Int(0)); });
}

// Output: acquire's, use's, release's in that order; on an exception
// release's output follows acquire's alone, and the whole is lost.
template <class T, class Run>
void outputBracket(Run runOut) {
  auto acquire = then(tell<T>("a"), pure<T>(Int(0)));
  auto release = [](Int, const ExitCase<Int>&) { return tell<T>("r"); };
  // bracket hands release no exit case and drops its result, so 5 stands alone where
  // generalBracket would give a pair; release's output is still appended.
  EXPECT_EQ(outcome(runOut(bracket(acquire, [](Int) { return tell<T>("r"); }, [](Int) { return then(tell<T>("u"), pure<T>(Int(5))); }))),
            "ok (5,\"aur\")");
  EXPECT_EQ(outcome(runOut(generalBracket(acquire, release, [](Int) { return then(tell<T>("u"), throwM<T, Int>(ErrorCall("use"))); }))),
            "raised use");
  auto caught = then(tell<T>("a"), catch_(then(tell<T>("b"), throwM<T, Int>(ErrorCall("x"))),
                                          [](const ErrorCall&) { return then(tell<T>("c"), pure<T>(Int(1))); }));
  EXPECT_EQ(outcome(runOut(caught)), "ok (1,\"ac\")");
}

TEST(CatchCarriers, OutputCarriers) {
  using L = TyCon<WriterT, String, TyIO>;
  outputBracket<L>([](const auto& m) {
    return Functor<TyIO>::fmap([](const auto& p) { return std::pair(p.first.force(), p.second.force()); }, runWriterT(m));
  });
  using S = TyCon<strict::WriterT, String, TyIO>;
  outputBracket<S>([](const auto& m) { return strict::runWriterT(m); });
}

// RWST: one environment for all three steps; state and output as above.
template <class T, class Run>
void rwsBracket(Run runAll) {
  Log log;
  // Builds an action that logs the step's name with the environment read when it runs. The lambda
  // is copied into release and use, but the copies write to the same log.
  auto seen = [&log](const char* step) {
    return strata::bind(ask<T>(), [&log, step](Int e) { return note<T>(&log, String(step) + " " + show(e)); });
  };
  auto acquire = then(seen("acquire"), then(put<T>(Int(1)), then(tell<T>("a"), pure<T>(Int(0)))));
  auto release = [seen](Int, const ExitCase<Int>&) {
    return then(seen("release"), strata::bind(get<T>(), [](Int s) { return then(tell<T>("r"), put<T>(s + 100)); }));
  };
  auto use = [seen](Int) { return then(seen("use"), then(put<T>(Int(2)), then(tell<T>("u"), pure<T>(Int(5))))); };
  EXPECT_EQ(outcome(runAll(generalBracket(acquire, release, use))), "ok ((5,()),102,\"aur\")");
  EXPECT_EQ(log, (Log{"acquire 10", "use 10", "release 10"}));
}

TEST(CatchCarriers, RWSCarriers) {
  using L = TyCon<RWST, Int, String, Int, TyIO>;
  rwsBracket<L>([](const auto& m) {
    return Functor<TyIO>::fmap(
        [](const auto& t) { return std::tuple(std::get<0>(t).force(), std::get<1>(t).force(), std::get<2>(t).force()); },
        runRWST(m, Int(10), Int(0)));
  });
  using S = TyCon<strict::RWST, Int, String, Int, TyIO>;
  rwsBracket<S>([](const auto& m) { return strict::runRWST(m, Int(10), Int(0)); });
}

// A short-circuit of use reaches release as an abort; release's own
// short-circuit wins; one of acquire skips both.
TEST(CatchCarriers, ShortCircuitCarriers) {
  using X = TyCon<ExceptT, String, TyIO>;
  Log log;
  auto left = [](const char* e) { return throwE<TyIO, Int>(String(e)); };
  auto release = [&log](Int, const ExitCase<Int>& ec) { return then(note<X>(&log, show(ec)), pure<X>(Int(7))); };
  auto releaseLeft = [&log](Int, const ExitCase<Int>& ec) { return then(note<X>(&log, show(ec)), throwE<TyIO, Int>(String("rel"))); };
  EXPECT_EQ(outcome(runExceptT(generalBracket(pure<X>(Int(0)), release, [&](Int) { return left("use"); }))), "ok Left \"use\"");
  EXPECT_EQ(outcome(runExceptT(generalBracket(pure<X>(Int(0)), releaseLeft, [&](Int) { return left("use"); }))), "ok Left \"rel\"");
  // acquire fails here, so there is no resource to release and nothing is logged. That is why four
  // runs leave three entries.
  EXPECT_EQ(outcome(runExceptT(generalBracket(left("acq"), release, [&](Int) { return pure<X>(Int(1)); }))), "ok Left \"acq\"");
  EXPECT_EQ(outcome(runExceptT(generalBracket(pure<X>(Int(0)), release, [](Int) { return pure<X>(Int(1)); }))), "ok Right (1,7)");
  EXPECT_EQ(log, (Log{"ExitCaseAbort", "ExitCaseAbort", "ExitCaseSuccess 1"}));

  using Mb = TyCon<MaybeT, TyIO>;
  Log mlog;
  auto nothing = MaybeT<TyIO, Int>{pure<TyIO>(Maybe<Int>())};
  auto mrelease = [&mlog](Int, const ExitCase<Int>& ec) { return then(note<Mb>(&mlog, show(ec)), pure<Mb>(Int(7))); };
  EXPECT_EQ(outcome(runMaybeT(generalBracket(pure<Mb>(Int(0)), mrelease, [&](Int) { return nothing; }))), "ok Nothing");
  int released = 0;
  // Calling counted only builds the action; the counter goes up when it runs. So finally can take
  // counted(0) as a ready action.
  auto counted = [&released](Int) { return effectclasses::detail::liftInto<Mb>(io([&released] { ++released; })); };
  EXPECT_EQ(outcome(runMaybeT(bracket(pure<Mb>(Int(0)), counted, [&](Int) { return nothing; }))), "ok Nothing");
  EXPECT_EQ(outcome(runMaybeT(finally(nothing, counted(0)))), "ok Nothing");
  EXPECT_EQ(outcome(runMaybeT(bracketOnError(pure<Mb>(Int(0)), counted, [&](Int) { return nothing; }))), "ok Nothing");
  // One release each from bracket, finally and bracketOnError: the last counts an abort as a
  // failure, so it releases too.
  EXPECT_EQ(released, 3);
  EXPECT_EQ(mlog, (Log{"ExitCaseAbort"}));
}

// A carrier's own failure is a result, not an exception: catch passes it.
TEST(CatchCarriers, CatchLeavesShortCircuitsAlone) {
  bool ran = false;
  auto h = [&ran](const std::exception_ptr&) {
    ran = true;
    return Int(0);
  };
  using X = TyCon<ExceptT, String, TyIO>;
  EXPECT_EQ(outcome(runExceptT(catchAll(throwE<TyIO, Int>(String("l")), [&h](const std::exception_ptr& p) { return pure<X>(h(p)); }))),
            "ok Left \"l\"");
  using Mb = TyCon<MaybeT, TyIO>;
  EXPECT_EQ(outcome(runMaybeT(catchAll(MaybeT<TyIO, Int>{pure<TyIO>(Maybe<Int>())},
                                       [&h](const std::exception_ptr& p) { return pure<Mb>(h(p)); }))),
            "ok Nothing");
  using L = TyCon<ListT, TyIO>;
  EXPECT_EQ(outcome(runListT(catchAll(ListT<TyIO, Int>{pure<TyIO>(List<Int>())}, [&h](const std::exception_ptr& p) { return pure<L>(h(p)); }))),
            "ok []");
  // Must be checked before the next case, where a real exception reaches the handler and sets ran.
  EXPECT_FALSE(ran);
  // throwM over ListT raises in the base IO, so the handler does run and its 0 becomes the
  // one-element list.
  EXPECT_EQ(outcome(runListT(catchAll(throwM<L, Int>(ErrorCall("x")), [&h](const std::exception_ptr& p) { return pure<L>(h(p)); }))),
            "ok [0]");
}

// The restored action sees the environment it is run with.
TEST(CatchCarriers, ReaderRestoreSeesItsEnvironment) {
  using Rd = TyCon<ReaderT, Int, TyIO>;
  // local wraps the restored action, so ask sees 10 + 1 = 11; a restore tied to the environment at
  // mask's entry would give 10.
  auto m = mask<Rd>([](const auto& restore) { return local([](Int e) { return e + 1; }, restore(ask<Rd>())); });
  EXPECT_EQ(runIO(runReaderT(m, Int(10))), 11);
  auto inner = mask<Rd>([](const auto& restore) {
    // The level is read when the action runs, inside restore, and must be the one in force before
    // mask, here Unmasked.
    return restore(effectclasses::detail::liftInto<Rd>(io([] { return ::strata::platform::detail::maskingLevel() == MaskingState::Unmasked; })));
  });
  EXPECT_TRUE(runIO(runReaderT(inner, Int(0))));
}

}  // namespace test_catch_carriers
}  // namespace strata::exceptions
