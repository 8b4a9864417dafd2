// The resource forms of actions: bracketIO's order and masking, which
// exception wins, finallyIO and tryIO; and timeout over a read that waits.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "strata/System/IO.hpp"
#include "strata/System/IO/Handle.hpp"
#include "strata/System/Timeout.hpp"

namespace strata {
namespace test_io_bracket {

using MS = MaskingState;

struct Log {
  std::vector<std::string> steps;
  IO<Unit> note(std::string s) {
    return io([this, s] { steps.push_back(s + ":" + std::to_string(int(platform::detail::maskingLevel()))); });
  }
};

TEST(IOBracket, OrderAndMasking) {
  Log log;
  Int r = runIO(bracketIO(
      Monad<TyIO>::then(log.note("acquire"), Applicative<TyIO>::pure(Int(4))),
      [&](Int) { return log.note("release"); },
      [&](Int x) { return Monad<TyIO>::then(log.note("use"), Applicative<TyIO>::pure(x * 10)); }));
  EXPECT_EQ(r, 40);
  // Acquire and release masked interruptibly (1), the use at the caller's level (0).
  EXPECT_EQ(log.steps, (std::vector<std::string>{"acquire:1", "use:0", "release:1"}));
  EXPECT_EQ(platform::detail::maskingLevel(), MS::Unmasked);
}

TEST(IOBracket, WhichExceptionReachesTheCaller) {
  Log log;
  auto boom = [](const char* m) { return throwIO<Unit>(ErrorCall(m)); };
  // The use's exception, after the release.
  try {
    runIO(bracketIO(Applicative<TyIO>::pure(unit), [&](Unit) { return log.note("release"); }, [&](Unit) { return boom("use"); }));
    ADD_FAILURE();
  } catch (const ErrorCall& e) {
    EXPECT_STREQ(e.what(), "use");
  }
  EXPECT_EQ(log.steps, (std::vector<std::string>{"release:1"}));
  // The release's exception in place of the use's.
  try {
    runIO(bracketIO(Applicative<TyIO>::pure(unit), [&](Unit) { return boom("release"); }, [&](Unit) { return boom("use"); }));
    ADD_FAILURE();
  } catch (const ErrorCall& e) {
    EXPECT_STREQ(e.what(), "release");
  }
  // A failed acquire runs no release.
  log.steps.clear();
  EXPECT_THROW(runIO(bracketIO(throwIO<Unit>(ErrorCall("acquire")), [&](Unit) { return log.note("release"); },
                             [&](Unit) { return log.note("use"); })),
               ErrorCall);
  EXPECT_TRUE(log.steps.empty());
  // finally runs its step on both exits.
  EXPECT_THROW(runIO(finallyIO(boom("act"), log.note("after"))), ErrorCall);
  EXPECT_EQ(runIO(finallyIO(Applicative<TyIO>::pure(Int(1)), log.note("after"))), 1);
  EXPECT_EQ(log.steps, (std::vector<std::string>{"after:1", "after:0"}));
}

TEST(IOBracket, TryTakesOnlyItsType) {
  auto l = runIO(tryIO<IOException>(throwIO<Int>(userError("u"))));
  ASSERT_TRUE(l.isLeft());
  EXPECT_EQ(l.left().ioeDescription(), "u");
  auto r = runIO(tryIO<IOException>(Applicative<TyIO>::pure(Int(3))));
  ASSERT_TRUE(r.isRight());
  EXPECT_EQ(r.right(), 3);
  EXPECT_THROW(runIO(tryIO<IOException>(throwIO<Int>(ErrorCall("other")))), ErrorCall);
}

TEST(IOTimeout, AbandonsAWaitingRead) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  Handle in = fdToHandle(fds[0]);
  IO<Char> read = io([in] { return hGetChar(in); });
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(runIO(timeout(100000, read)), std::nullopt);
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(95));
  EXPECT_EQ(runIO(timeout(0, read)), std::nullopt);  // not even tried
  ASSERT_EQ(::write(fds[1], "ab", 2), 2);
  EXPECT_EQ(runIO(timeout(100000, read)), std::optional<Char>(U'a'));
  EXPECT_EQ(runIO(timeout(-1, read)), std::optional<Char>(U'b'));
  // The inner limit passes first: only the inner timeout gives Nothing.
  auto nested = timeout(2000000, timeout(50000, read));
  EXPECT_EQ(runIO(nested), std::optional<std::optional<Char>>(std::optional<Char>()));
  // Other exceptions pass through, and the deadline does not outlive its timeout.
  EXPECT_THROW(runIO(timeout(100000, throwIO<Int>(ErrorCall("x")))), ErrorCall);
  ASSERT_EQ(::write(fds[1], "c", 1), 1);
  EXPECT_EQ(hGetChar(in), U'c');
  ::close(fds[1]);
}

}  // namespace test_io_bracket
}  // namespace strata
