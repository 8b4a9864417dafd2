// The exception capabilities of the base action types and the combinators
// built on them: IO's guarded step with its masking, Either over a held
// exception, the throw of Maybe and lists, ExitCase's text form.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "strata/Control/Monad/Catch.hpp"
#include "strata/System/IO/Handle.hpp"

namespace strata::exceptions {
namespace test_catch_base {

using Log = std::vector<String>;

// One letter for the current masking level. Any state but the two named ones reads as N, which is
// what the uninterruptible rows below expect.
String level() {
  switch (::strata::platform::detail::maskingLevel()) {
    case MaskingState::Unmasked: return "U";
    case MaskingState::MaskedInterruptible: return "I";
    default: return "N";
  }
}
// The run's result, or the text of what it raised.
template <class A>
String outcome(const IO<A>& m) {
  // Showing the result happens inside the try as well. Only exceptions derived from std::exception
  // turn into text; a thrown int would pass straight through, so the tests that throw 42 call
  // runIO themselves.
  try {
    return "ok " + show(runIO(m));
  } catch (const std::exception& e) {
    return String("raised ") + e.what();
  }
}

// One row: which steps raise, the level the whole bracket is entered at, and the expected log
// lines in order with the expected text from outcome.
struct BracketCase {
  const char* name;
  bool acquireRaises, useRaises, releaseRaises;
  MaskingState entry;
  Log log;
  const char* result;
};

// Each step records the masking level it runs at and, for release, the
// exit case it is told.
TEST(CatchIO, GeneralBracketTable) {
  using MS = MaskingState;
  const BracketCase cases[] = {
      {"acquire raises", true, false, false, MS::Unmasked, {"acquire I"}, "raised acquire"},
      {"both return", false, false, false, MS::Unmasked, {"acquire I", "use U", "release I ExitCaseSuccess 5"}, "ok (5,7)"},
      {"release raises", false, false, true, MS::Unmasked, {"acquire I", "use U", "release I ExitCaseSuccess 5"}, "raised release"},
      {"use raises", false, true, false, MS::Unmasked, {"acquire I", "use U", "release I ExitCaseException use"}, "raised use"},
      {"both raise", false, true, true, MS::Unmasked, {"acquire I", "use U", "release I ExitCaseException use"}, "raised release"},
      {"masked: both return", false, false, false, MS::MaskedInterruptible, {"acquire I", "use I", "release I ExitCaseSuccess 5"}, "ok (5,7)"},
      {"masked: use raises", false, true, false, MS::MaskedInterruptible, {"acquire I", "use I", "release I ExitCaseException use"}, "raised use"},
      {"uninterruptible: both return", false, false, false, MS::MaskedUninterruptible, {"acquire N", "use N", "release N ExitCaseSuccess 5"}, "ok (5,7)"},
      {"uninterruptible: acquire raises", true, false, false, MS::MaskedUninterruptible, {"acquire N"}, "raised acquire"},
      {"uninterruptible: both raise", false, true, true, MS::MaskedUninterruptible, {"acquire N", "use N", "release N ExitCaseException use"}, "raised release"},
  };
  for (const BracketCase& c : cases) {
    SCOPED_TRACE(c.name);
    Log log;
    // The steps hold log and c by reference, which is sound because the action is built and run
    // within the same loop pass.
    auto acquire = io([&log, &c] {
      log.push_back("acquire " + level());
      if (c.acquireRaises) throw ErrorCall("acquire");
      return Int(1);
    });
    auto use = [&log, &c](Int) {
      return io([&log, &c] {
        log.push_back("use " + level());
        if (c.useRaises) throw ErrorCall("use");
        return Int(5);
      });
    };
    // The exit case is copied into the action: the reference parameter is only sure to last for
    // the call that builds the action, and the action runs later.
    auto release = [&log, &c](Int, const ExitCase<Int>& ec) {
      return io([&log, &c, ec] {
        log.push_back("release " + level() + " " + show(ec));
        if (c.releaseRaises) throw ErrorCall("release");
        return Int(7);
      });
    };
    // The entry level is set around the whole bracket, so acquire already sees its effect. When
    // both steps return, use's 5 and release's 7 are paired as (5,7).
    EXPECT_EQ(outcome(withMaskingState(c.entry, generalBracket(acquire, release, use))), c.result);
    EXPECT_EQ(log, c.log);
    // The level has to be back at unmasked after raising rows too, otherwise the next row would
    // start from the wrong one.
    EXPECT_EQ(::strata::platform::detail::maskingLevel(), MS::Unmasked);
  }
}

// Any C++ exception leaves use, is held and raised again: the same object,
// after exactly one release.
TEST(CatchIO, ForeignExceptionPassesAsTheSameObject) {
  // Filled in when use runs, so the handler below can compare what arrives with what was raised.
  std::exception_ptr raised;
  int releases = 0;
  auto use = [&raised](Unit) {
    return io([&raised]() -> Int {
      raised = std::make_exception_ptr(std::runtime_error("foreign"));
      std::rethrow_exception(raised);
    });
  };
  auto m = bracket(pure<TyIO>(unit), [&releases](Unit) { return io([&releases] { ++releases; }); }, use);
  try {
    runIO(m);
    // Reached only when runIO returns normally, which would mean the exception was swallowed.
    ADD_FAILURE() << "nothing raised";
  } catch (const std::runtime_error&) {
    // Equality of exception pointers means the same exception object, so an equal message in a new
    // object would not pass.
    EXPECT_EQ(std::current_exception(), raised);
  }
  EXPECT_EQ(releases, 1);
  int thrownInt = 0;
  try {
    // An int has no std::exception base, so a bracket that caught only that type would skip
    // release here. The counter goes from 1 to 2.
    runIO(bracket(pure<TyIO>(unit), [&releases](Unit) { return io([&releases] { ++releases; }); },
                  [](Unit) { return io([]() -> Int { throw 42; }); }));
  } catch (int x) {
    thrownInt = x;
  }
  EXPECT_EQ(thrownInt, 42);
  EXPECT_EQ(releases, 2);
}

TEST(CatchIO, MaskRestoresTheEntryLevel) {
  auto probe = io([] { return level(); });
  auto both = [probe](const auto& restore) {
    return strata::liftA2([](const String& in, const String& back) { return in + back; }, probe, restore(probe));
  };
  EXPECT_EQ(runIO(mask<TyIO>(both)), "IU");
  // Restore goes back to the level at entry, not to unmasked: entered at I, the second letter is
  // I.
  EXPECT_EQ(runIO(withMaskingState(MaskingState::MaskedInterruptible, mask<TyIO>(both))), "II");
  EXPECT_EQ(runIO(uninterruptibleMask<TyIO>(both)), "NU");
  EXPECT_EQ(runIO(withMaskingState(MaskingState::MaskedInterruptible, uninterruptibleMask<TyIO>(both))), "NI");
  // These forms pass no restore, so there is a single letter to check.
  EXPECT_EQ(runIO(mask_(probe)), "I");
  EXPECT_EQ(runIO(uninterruptibleMask_(probe)), "N");
}

// Three actions shared by the tests below: one that returns, one whose exception the IOException
// handlers accept, and one whose exception they do not.
IO<Int> returns3() { return pure<TyIO>(Int(3)); }
IO<Int> raisesIO() { return throwM<TyIO, Int>(userError("gone")); }
IO<Int> raisesArith() { return throwM<TyIO, Int>(ArithException(ArithError::DivideByZero)); }

TEST(CatchIO, CatchAndTryByType) {
  auto onIO = [](const IOException&) { return pure<TyIO>(Int(-1)); };
  // The exception type is not named here, so it comes from the handler's parameter. An exception
  // of another type goes past the handler unchanged, as the next check shows.
  EXPECT_EQ(outcome(catch_(raisesIO(), onIO)), "ok -1");
  EXPECT_EQ(outcome(catch_(raisesArith(), onIO)), "raised divide by zero");
  EXPECT_EQ(outcome(catch_<IOException>(returns3(), onIO)), "ok 3");
  EXPECT_EQ(runIO(try_<IOException>(returns3())).right(), 3);
  EXPECT_EQ(String(runIO(try_<IOException>(raisesIO())).left().what()), String(userError("gone").what()));
  // The unmatched exception is raised out of try_ rather than held in its Left; mapping to a bool
  // only gives outcome something it can show.
  EXPECT_EQ(outcome(Functor<TyIO>::fmap([](const auto& e) { return e.isLeft(); }, try_<IOException>(raisesArith()))),
            "raised divide by zero");
  // The open sits inside io so that it fails when the action runs, within try_, and not while the
  // arguments are being built.
  auto failedOpen = try_<IOException>(io([] {
    openFile("/nonexistent-dir/none", IOMode::ReadMode);
    return Int(1);
  }));
  EXPECT_TRUE(runIO(failedOpen).isLeft());
}

// The handle forms are the catch forms with their arguments swapped.
TEST(CatchIO, CombinatorsAgainstTheirDefinitions) {
  // Covers a normal return, a match by type and text, and two exceptions of other types, so each
  // pair is compared on both its handled and its unhandled paths.
  const IO<Int> acts[] = {returns3(), raisesIO(), raisesArith(), throwM<TyIO, Int>(ErrorCall("plain"))};
  auto h = [](const IOException&) { return pure<TyIO>(Int(-1)); };
  auto hAll = [](const std::exception_ptr&) { return pure<TyIO>(Int(-2)); };
  auto isUser = [](const IOException& e) { return String(e.what()).find("gone") != String::npos; };
  // Picks by text as well as type: "gone" gives Just 9, which onSel returns as the result, and
  // other text gives nothing, so the exception is not handled.
  auto select = [](const IOException& e) { return String(e.what()).find("gone") != String::npos ? Just(Int(9)) : Maybe<Int>(); };
  auto onSel = [](Int v) { return pure<TyIO>(v); };
  for (const IO<Int>& a : acts) {
    EXPECT_EQ(outcome(handle(h, a)), outcome(catch_(a, h)));
    EXPECT_EQ(outcome(handleAll(hAll, a)), outcome(catchAll(a, hAll)));
    EXPECT_EQ(outcome(handleIOError(h, a)), outcome(catchIOError(a, h)));
    EXPECT_EQ(outcome(handleIf(isUser, h, a)), outcome(catchIf(isUser, a, h)));
    EXPECT_EQ(outcome(handleJust(select, onSel, a)), outcome(catchJust(select, a, onSel)));
  }
  EXPECT_EQ(outcome(catchAll(raisesArith(), hAll)), "ok -2");
  // The right type with the wrong text: the predicate and the selector both refuse it, so the
  // original exception must come out.
  auto otherUser = throwM<TyIO, Int>(userError("other"));
  EXPECT_EQ(outcome(catchIf(isUser, otherUser, h)), outcome(otherUser));
  EXPECT_EQ(outcome(catchJust(select, otherUser, onSel)), outcome(otherUser));
  EXPECT_EQ(outcome(tryJust(select, otherUser)), outcome(otherUser));
  // The Left holds the selected value, 9, and not the exception.
  EXPECT_EQ(runIO(tryJust(select, raisesIO())).left(), 9);

  using Hs = std::vector<Handler<TyIO, Int>>;
  // Order matters, since the first handler that accepts the exception wins. The arithmetic error
  // stops at the first and gives 1; the user error passes it and is taken by SomeException, giving
  // 2.
  Hs hs{Handler<TyIO, Int>([](const ArithException&) { return pure<TyIO>(Int(1)); }),
        Handler<TyIO, Int>([](const SomeException&) { return pure<TyIO>(Int(2)); }),
        Handler<TyIO, Int>([](const std::exception_ptr&) { return pure<TyIO>(Int(3)); })};
  EXPECT_EQ(outcome(catches(raisesArith(), hs)), "ok 1");
  EXPECT_EQ(outcome(catches(raisesIO(), hs)), "ok 2");
  // With no handler, or none that fits, the exception passes through.
  EXPECT_EQ(outcome(catches(raisesIO(), Hs{})), outcome(raisesIO()));
  EXPECT_EQ(outcome(catches(raisesIO(), List<Handler<TyIO, Int>>{hs[0]})), outcome(raisesIO()));
  // Mapping over a handler changes its result and not what it accepts: 1 becomes 10.
  auto doubled = strata::fmap([](Int x) { return x * 10; }, hs[0]);
  EXPECT_EQ(outcome(catches(raisesArith(), std::vector{doubled})), "ok 10");
}

TEST(CatchIO, CleanUpRunsOnTheRightExits) {
  // The count runs on through the whole test, so each expected number builds on the ones before
  // it; a check added in the middle shifts those that follow.
  int runs = 0;
  auto count = io([&runs] { ++runs; });
  EXPECT_EQ(outcome(onException(returns3(), count)), "ok 3");
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(outcome(onException(raisesIO(), count)), outcome(raisesIO()));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(outcome(finally(returns3(), count)), "ok 3");
  EXPECT_EQ(outcome(finally(raisesArith(), count)), "raised divide by zero");
  // Finally runs its action on both exits, taking the count from 1 to 3.
  EXPECT_EQ(runs, 3);
  // A normal return leaves the count at 3; only the raising run below moves it to 4.
  EXPECT_EQ(outcome(onError(returns3(), count)), "ok 3");
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(outcome(onError(raisesArith(), count)), "raised divide by zero");
  EXPECT_EQ(runs, 4);
  auto rel = [&runs](Unit) { return io([&runs] { ++runs; }); };
  // Release is skipped when use returns and run when it raises, so the count stays at 4 and then
  // reaches 5.
  EXPECT_EQ(outcome(bracketOnError(pure<TyIO>(unit), rel, [](Unit) { return returns3(); })), "ok 3");
  EXPECT_EQ(runs, 4);
  EXPECT_EQ(outcome(bracketOnError(pure<TyIO>(unit), rel, [](Unit) { return raisesIO(); })), outcome(raisesIO()));
  EXPECT_EQ(runs, 5);
  // The same action serves as acquire and release, adding two: 5 becomes 7.
  EXPECT_EQ(outcome(bracket_(count, count, returns3())), "ok 3");
  EXPECT_EQ(runs, 7);
}

using ES = Either<std::exception_ptr, Int>;
// Gives both sides a comparable text; a Left holding ErrorCall("use") reads as "Left use".
String text(const ES& x) {
  if (x.isRight()) return "Right " + show(x.right());
  String out = "Left ";
  showsException(x.left(), out);
  return out;
}

TEST(CatchEither, GeneralBracketAndCatch) {
  using M = TyEitherSome;
  // Over Either the throw is a plain Left value, so the table can hold failures without anything
  // being raised.
  auto left = [](const char* w) { return throwM<M, Int>(ErrorCall(w)); };
  struct Row {
    ES acquire, use, release;
    const char* result;
  };
  // A failing release decides the result whether use failed or not, and a failing use keeps its
  // own exception when release succeeds. With no failure the values of use and release are paired,
  // 2 and 3 giving (2,3).
  const Row rows[] = {
      {left("acquire"), ES(Right(Int(2))), ES(Right(Int(3))), "Left acquire"},
      {ES(Right(Int(1))), left("use"), ES(Right(Int(3))), "Left use"},
      {ES(Right(Int(1))), left("use"), left("release"), "Left release"},
      {ES(Right(Int(1))), ES(Right(Int(2))), left("release"), "Left release"},
      {ES(Right(Int(1))), ES(Right(Int(2))), ES(Right(Int(3))), "Right (2,3)"},
  };
  for (const Row& r : rows) {
    auto out = generalBracket(r.acquire, [&r](Int, const ExitCase<Int>&) { return r.release; }, [&r](Int) { return r.use; });
    // A success holds a pair, which text does not take, so only the Left is wrapped again for it.
    String t = out.isRight() ? "Right " + show(out.right()) : text(ES(Left(out.left())));
    EXPECT_EQ(t, r.result);
  }
  auto onArith = [](const ArithException&) { return ES(Right(Int(0))); };
  ES err = left("x");
  // The handler's type does not match, so the very same held exception must come back.
  EXPECT_EQ(catch_(err, onArith).left(), err.left());
  EXPECT_EQ(text(catch_(throwM<M, Int>(ArithException(ArithError::Overflow)), onArith)), "Right 0");
  EXPECT_EQ(text(mask<M>([](const auto& restore) { return restore(ES(Right(Int(4)))); })), "Right 4");
}

TEST(CatchBase, ThrowInMaybeListSTMAndST) {
  // Neither type has room for an exception, so the throw leaves just Nothing or the empty list.
  EXPECT_EQ((throwM<TyMaybe, Int>(ErrorCall("x"))), Maybe<Int>());
  EXPECT_TRUE((throwM<TyCon<List>, Int>(ErrorCall("x")).null()));
  // The handler's transaction replaces the failed one, and its 5 is what atomically returns.
  auto stm = catch_(throwM<TySTM, Int>(ErrorCall("in")), [](const ErrorCall&) { return pure<TySTM>(Int(5)); });
  EXPECT_EQ(runIO(atomically(stm)), 5);
  EXPECT_THROW(runST(throwM<TyST, Int>(ErrorCall("st"))), ErrorCall);
}

// Over STM the handlers of every exception: the writes of the failed part
// are undone, the handler's own transaction commits.
TEST(CatchBase, EveryExceptionOverSTM) {
  // The variable is shared by all the checks below, so each expected value depends on what the
  // earlier transactions committed.
  TVar<Int> v = runIO(newTVarIO(Int(0)));
  auto writeThenRaise = [v](Int x) { return then(writeTVar(v, x), throwM<TySTM, Int>(ArithException(ArithError::Overflow))); };
  auto all = catchAll(writeThenRaise(1), [v](const std::exception_ptr&) { return then(writeTVar(v, Int(7)), pure<TySTM>(Int(2))); });
  EXPECT_EQ(runIO(atomically(all)), 2);
  // The 1 written before the raise is gone; the handler's 7 is what committed.
  EXPECT_EQ(runIO(readTVarIO(v)), 7);
  // A raised value of no class type is caught as well.
  auto foreign = catchAll(then(writeTVar(v, Int(8)), ::strata::kiln::STMAccess::wrap(IO<Int>([]() -> Int { throw 42; }))),
                          [](const std::exception_ptr&) { return pure<TySTM>(Int(3)); });
  EXPECT_EQ(runIO(atomically(foreign)), 3);
  // The 8 is undone and this handler writes nothing, so the 7 from the earlier transaction still
  // stands.
  EXPECT_EQ(runIO(readTVarIO(v)), 7);
  // onException runs its action and raises again: nothing of either commits.
  auto noted = onException(writeThenRaise(4), writeTVar(v, Int(5)));
  EXPECT_THROW(runIO(atomically(noted)), ArithException);
  // Neither the 4 of the failed part nor the 5 written by the clean-up remains.
  EXPECT_EQ(runIO(readTVarIO(v)), 7);
  using Hs = std::vector<Handler<TySTM, Int>>;
  // The first handler does not fit an arithmetic error, so the second takes it: the 10 is undone,
  // 9 is written and 6 is returned.
  Hs hs{Handler<TySTM, Int>([](const ErrorCall&) { return pure<TySTM>(Int(1)); }),
        Handler<TySTM, Int>([v](const ArithException&) { return then(writeTVar(v, Int(9)), pure<TySTM>(Int(6))); })};
  EXPECT_EQ(runIO(atomically(catches(writeThenRaise(10), hs))), 6);
  EXPECT_EQ(runIO(readTVarIO(v)), 9);
  // No handler fits an IOException, so it leaves the transaction and is raised by runIO.
  EXPECT_THROW(runIO(atomically(catches(throwM<TySTM, Int>(userError("u")), hs))), IOException);
}

// A quotation fails with the exception's text when it is spliced.
TEST(CatchBase, ThrowInQ) {
  // The ErrorCall does not come back as itself: running the quotation raises an IOException whose
  // text equals that of a user error with the same message.
  auto q = throwM<syntax::TyQ, Int>(ErrorCall("no such name"));
  auto r = runIO(tryIO<IOException>(syntax::runQ<TyIO>(q)));
  ASSERT_TRUE(r.isLeft());
  EXPECT_EQ(r.left().what(), String(userError("no such name").what()));
  // An exception that is already held loses its type in the same way, so this surfaces as an
  // IOException and not as an ArithException.
  auto held = throwM<syntax::TyQ, Int>(toException(ArithException(ArithError::DivideByZero)));
  EXPECT_THROW(held.unQ(), IOException);
}

TEST(CatchBase, ExitCaseText) {
  EXPECT_EQ(show(ExitCase<Int>(ExitCaseSuccess(Int(5)))), "ExitCaseSuccess 5");
  String at11;
  // At precedence 11, that of a constructor's argument, a case that carries a value needs
  // parentheses.
  showsPrec(11, ExitCase<Int>(ExitCaseSuccess(Int(5))), at11);
  EXPECT_EQ(at11, "(ExitCaseSuccess 5)");
  String abort11;
  // A case without a value has nothing to group, so it stays bare even at 11.
  showsPrec(11, ExitCase<Int>(ExitCaseAbort), abort11);
  EXPECT_EQ(abort11, "ExitCaseAbort");
  // List elements are shown without parentheses, since the commas already separate them.
  EXPECT_EQ(show(List<ExitCase<Int>>{ExitCaseAbort, ExitCaseSuccess(Int(1))}), "[ExitCaseAbort,ExitCaseSuccess 1]");
  // The held exception appears as its bare message, without quotes or a type name.
  EXPECT_EQ(show(ExitCase<Int>(ExitCaseException(toException(ErrorCall("boom"))))), "ExitCaseException boom");
}

}  // namespace test_catch_base
}  // namespace strata::exceptions
