// Exceptions as values, throwIO, the catch forms, and the per-thread masking
// level: what each masking action and handler sees, and that the level
// before comes back on every exit.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "strata/System/IO.hpp"

namespace strata {
namespace test_io_mask {

using MS = MaskingState;
constexpr MS U = MS::Unmasked, MI = MS::MaskedInterruptible, MU = MS::MaskedUninterruptible;

// The level the action sees, then the level after it.
template <class A>
IO<std::pair<MS, MS>> levelInside(IO<A> (*wrap)(const IO<MS>&)) {
  // The first read runs inside the wrapper and the second after it has finished, so the pair shows
  // both the level it sets and the one it leaves behind.
  return bind(wrap(getMaskingState()),
              [](MS in) { return fmap([in](MS after) { return std::pair{in, after}; }, getMaskingState()); });
}

IO<MS> inMask(const IO<MS>& a) { return mask([a](MaskRestore) { return a; }); }
IO<MS> inUMask(const IO<MS>& a) { return uninterruptibleMask([a](MaskRestore) { return a; }); }
// restore brings back the level in force when mask was entered, which need not be the unmasked
// one: the table expects MI when the outer level is MI.
IO<MS> restoredInMask(const IO<MS>& a) { return mask([a](MaskRestore restore) { return restore(a); }); }
IO<MS> restoredInUMask(const IO<MS>& a) {
  return uninterruptibleMask([a](MaskRestore restore) { return restore(a); });
}
// The throw serves only to get the handler started; the given action then runs as the handler's
// result and reads its level.
IO<MS> inHandler(const IO<MS>& a) {
  return catchAll(throwIO<MS>(ErrorCall("x")), [a](const std::exception_ptr&) { return a; });
}
IO<MS> inTypedHandler(const IO<MS>& a) {
  return catch_<ErrorCall>(throwIO<MS>(ErrorCall("x")), [a](const ErrorCall&) { return a; });
}

// Each row gives the level around a form and the level expected inside it. The rows starting from
// MU show that neither mask nor a handler lowers a stronger level.
TEST(IOMask, LevelInsideEachFormAndAfterIt) {
  struct Case {
    const char* name;
    IO<MS> (*wrap)(const IO<MS>&);
    MS outer, inside;
  } cases[] = {
      {"mask", inMask, U, MI},
      {"mask masked", inMask, MI, MI},
      {"mask uninterruptible", inMask, MU, MU},
      {"uninterruptibleMask", inUMask, U, MU},
      {"uninterruptibleMask masked", inUMask, MI, MU},
      {"restore of mask", restoredInMask, U, U},
      {"restore of mask masked", restoredInMask, MI, MI},
      {"restore of uninterruptibleMask", restoredInUMask, U, U},
      {"restore of uninterruptibleMask masked", restoredInUMask, MI, MI},
      {"catch-all handler", inHandler, U, MI},
      {"catch-all handler uninterruptible", inHandler, MU, MU},
      {"typed handler", inTypedHandler, U, MI},
      {"mask_", [](const IO<MS>& a) { return mask_(a); }, U, MI},
      {"uninterruptibleMask_", [](const IO<MS>& a) { return uninterruptibleMask_(a); }, MI, MU},
  };
  for (const auto& c : cases) {
    // The outer level is set around the whole pair of reads, so the second read should find the
    // outer level of the row again, not the unmasked one.
    auto [in, after] = runIO(withMaskingState(c.outer, levelInside<MS>(c.wrap)));
    EXPECT_EQ(in, c.inside) << c.name;
    EXPECT_EQ(after, c.outer) << c.name;
    // A separate run checks that withMaskingState has also put back the level before it, so one
    // row cannot affect the next.
    EXPECT_EQ(runIO(getMaskingState()), U) << c.name;
  }
}

TEST(IOMask, NestedFormsRestoreEachLevel) {
  // uninterruptibleMask inside mask: its restore brings back the masked level,
  // and mask's restore inside it the unmasked one.
  String seen;
  // Writes each level as a digit: 0 unmasked, 1 interruptible, 2 uninterruptible.
  auto note = [&seen](MS s) { seen += char('0' + int(s)); };
  // Each call builds an action that reads the level when it runs, not when it is built, so the
  // same action text gives different digits by its place.
  auto look = [&] { return fmap([note](MS s) { note(s); return unit; }, getMaskingState()); };
  IO<Unit> act = mask([&](MaskRestore outer) {
    // outer is copied into the lambda because it is a parameter of the enclosing one, and the
    // inner action uses it later.
    return then(look(), then(uninterruptibleMask([&, outer](MaskRestore inner) {
                               return then(look(), then(inner(look()), then(outer(look()), look())));
                             }),
                             look()));
  });
  runIO(then(act, look()));
  // In order: 1 in mask, 2 in uninterruptibleMask, 1 under the inner restore, 0 under the outer
  // one, 2 and 1 as each form resumes, and 0 once both are left.
  EXPECT_EQ(seen, "1210210");
}

TEST(IOMask, ExceptionalExitRestoresTheLevel) {
  // The exception leaves two masked levels; the handler (outside both) runs
  // masked, and after the catch the level is unmasked again.
  IO<MS> raising = mask_(uninterruptibleMask_(throwIO<MS>(userError("boom"))));
  IO<MS> caught = catch_<IOException>(raising, [](const IOException& e) {
    EXPECT_STREQ(e.what(), "user error (boom)");
    return getMaskingState();
  });
  // The handler's level follows from the level around the catch, raised from unmasked to
  // interruptible, and not from the uninterruptible level at which the exception was thrown.
  EXPECT_EQ(runIO(caught), MI);
  EXPECT_EQ(runIO(getMaskingState()), U);
  // Out of runIO altogether.
  EXPECT_THROW(runIO(withMaskingState(MI, raising)), IOException);
  // Read directly, without an action, because the exception has left runIO and the thread's own
  // level is what has to be right.
  EXPECT_EQ(platform::detail::maskingLevel(), U);
  // An exception raised by the handler itself leaves its masked level too.
  IO<MS> rethrown = catchAll(raising, [](const std::exception_ptr& e) { return throwIO<MS>(e); });
  EXPECT_THROW(runIO(rethrown), IOException);
  EXPECT_EQ(platform::detail::maskingLevel(), U);
}

TEST(IOMask, LevelBelongsToTheThread) {
  MS other = U;
  // The new thread is started while this one is uninterruptible. The join comes before other is
  // read, so the write in the thread has finished by then.
  runIO(uninterruptibleMask_(io([&other] {
    std::thread t([&other] { other = platform::detail::maskingLevel(); });
    t.join();
  })));
  // A new thread starts unmasked and does not inherit the level of the thread that created it.
  EXPECT_EQ(other, U);
}

TEST(IOMask, DeepNestingRunsInConstantStack) {
  // A loop written as recursion, each step inside a mask of its own.
  std::function<IO<Int>(Int)> go = [&go](Int n) -> IO<Int> {
    // The innermost step reports its level as an Int, so the result also shows whether the
    // restores worked at full depth.
    if (n == 0) return fmap([](MS s) { return Int(s); }, getMaskingState());
    // deferIO holds back the call for n - 1 until the restored action runs, so the levels are
    // built one at a time as they are reached. go is captured by reference and has to outlive the
    // run.
    return mask([&go, n](MaskRestore restore) { return restore(deferIO([&go, n] { return go(n - 1); })); });
  };
  EXPECT_EQ(runIO(go(200000)), Int(U));
}

TEST(IOException, CatchTestsTheType) {
  int handled = 0;
  IO<Int> act = catch_<IOException>(throwIO<Int>(ErrorCall("not an IO error")), [&](const IOException&) {
    ++handled;
    // A value of the right type is needed only so that the handler compiles; the count below shows
    // that it did not run.
    return pure<TyIO>(Int(0));
  });
  try {
    runIO(act);
    FAIL();
  } catch (const ErrorCall& e) {
    EXPECT_STREQ(e.what(), "not an IO error");
  }
  EXPECT_EQ(handled, 0);
}

TEST(IOException, CatchAllTakesAnyTypeAndRethrowsTheSameObject) {
  const void* first = nullptr;
  IO<Int> act = catchAll(throwIO<Int>(std::runtime_error("plain")), [&first](const std::exception_ptr& e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::runtime_error& r) {
      // Only the address is kept, for comparison with the object caught outside after the handler
      // throws again.
      first = &r;
    }
    return throwIO<Int>(e);
  });
  try {
    runIO(act);
    FAIL();
  } catch (const std::runtime_error& r) {
    // Equal addresses mean that the exception was passed on as it was, neither copied nor wrapped
    // in a new one.
    EXPECT_EQ(&r, first);
  }
  EXPECT_EQ(runIO(catchAll(pure<TyIO>(Int(3)), [](const std::exception_ptr&) { return pure<TyIO>(Int(0)); })), 3);
}

TEST(IOException, ToAndFromException) {
  std::exception_ptr e = toException(userError("gone"));
  Maybe<IOException> io = fromException<IOException>(e);
  // An ASSERT, since the next check dereferences the result.
  ASSERT_TRUE(io);
  EXPECT_EQ(io->ioeType(), IOErrorType::UserError);
  EXPECT_FALSE(fromException<ErrorCall>(e));
  // A null pointer holds no exception and gives Nothing, like a type that does not match.
  EXPECT_FALSE(fromException<ErrorCall>(std::exception_ptr()));
  // Asking for a base class also matches, as a catch clause would.
  EXPECT_TRUE(fromException<std::exception>(toException(ArithException(ArithError::Overflow))));
  EXPECT_EQ(*fromException<ArithException>(toException(ArithException(ArithError::Overflow))),
            ArithException(ArithError::Overflow));
}

TEST(IOException, PatternMatchFailureAndUndefined) {
  try {
    // The bar separates the location from the construct: the part before it opens the message and
    // the part after it, "case", ends it.
    patError("generics/Data/Functor/Classes/Generic/Internal:1045:22-33|case");
    FAIL();
  } catch (const PatternMatchFail& e) {
    EXPECT_STREQ(e.what(), "generics/Data/Functor/Classes/Generic/Internal:1045:22-33: Non-exhaustive patterns in case");
  }
  SrcLoc site{"tagged", "Data.Tagged", "tagged/Data/Tagged", 12, 3, 12, 12};
  try {
    undefined(site);
    FAIL();
  } catch (const ErrorCall& e) {
    EXPECT_STREQ(e.what(), "Prelude.undefined");
    // The call stack may be absent, so its presence is asserted before it is dereferenced. It then
    // holds one frame, the function's name with the site passed in.
    ASSERT_TRUE(e.callStack());
    EXPECT_EQ(e.callStack()->size(), 1u);
    EXPECT_EQ(e.callStack()->front().first, "undefined");
    EXPECT_EQ(e.callStack()->front().second, site);
  }
}

}  // namespace test_io_mask
}  // namespace strata
