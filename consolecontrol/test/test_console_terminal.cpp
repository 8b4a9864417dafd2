// Console control on a real pseudo-terminal, the test playing the console:
// queries answered, answered for something else, malformed or not at all;
// echo and buffering put back on every exit; support detection from the
// environment; what the writers send.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "strata/System/Console/ANSI.hpp"
#include "console_pty.hpp"
#include "strata/System/Timeout.hpp"

namespace test_console_terminal {

using namespace strata::consolecontrol;
using console_test::PtyConsole;
using strata::Handle;
using strata::Int;
using strata::runIO;
using strata::String;
using Pos = std::pair<Int, Int>;

using ConsoleQuery = PtyConsole;

TEST_F(ConsoleQuery, CursorPositionAnsweredAndRestored) {
  answer("\x1b[6n", "\x1b[12;40R");
  EXPECT_EQ(runIO(hGetCursorPosition(terminal())), std::optional<Pos>(Pos(11, 39)));
  EXPECT_EQ(localModes(), tcflag_t(ICANON | ECHO));
}

TEST_F(ConsoleQuery, ModesComeBackAsTheyWere) {
  // Off stays off: the restore puts back what was there, not a default.
  setLocalModes(0);
  answer("\x1b[6n", "\x1b[1;1R");
  EXPECT_EQ(runIO(hGetCursorPosition(terminal())), std::optional<Pos>(Pos(0, 0)));
  EXPECT_EQ(localModes(), tcflag_t(0));
}

TEST_F(ConsoleQuery, PendingInputIsDroppedFirst) {
  // Typed before the request: it must not be taken for the reply's start.
  setLocalModes(0);
  type("xyz");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  answer("\x1b[6n", "\x1b[3;4R");
  EXPECT_EQ(runIO(hGetCursorPosition(terminal())), std::optional<Pos>(Pos(2, 3)));
}

TEST_F(ConsoleQuery, MalformedRepliesGiveNothing) {
  for (const char* reply : {"\x1b[;5R", "\x1b[12;R", "\x1b[99999999999999999999;1R"}) {
    answer("\x1b[6n", reply);
    EXPECT_EQ(runIO(hGetCursorPosition(terminal())), std::nullopt) << reply + 1;
    console_.join();
    seen_.clear();
  }
  EXPECT_EQ(localModes(), tcflag_t(ICANON | ECHO));
}

TEST_F(ConsoleQuery, UnansweredGivesNothingAfterHalfASecond) {
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(runIO(hGetCursorPosition(terminal())), std::nullopt);
  auto took = std::chrono::steady_clock::now() - t0;
  EXPECT_GE(took, std::chrono::milliseconds(450));
  EXPECT_LT(took, std::chrono::seconds(3));
  EXPECT_EQ(localModes(), tcflag_t(ICANON | ECHO));
}

TEST_F(ConsoleQuery, LayerColours) {
  answer("\x1b]11;?\x1b\\", "\x1b]11;rgb:ffff/8000/0000\x07");
  EXPECT_EQ(runIO(hGetLayerColor(terminal(), Background)), (std::optional<strata::RGB<strata::Word16>>({65535, 32768, 0})));
  console_.join();
  seen_.clear();
  answer("\x1b]10;?\x1b\\", "\x1b]10;rgb:ff/00/80\x1b\\");
  EXPECT_EQ(runIO(hGetLayerColor(terminal(), Foreground)), (std::optional<strata::RGB<strata::Word16>>({65280, 0, 32768})));
  EXPECT_EQ(localModes(), tcflag_t(ICANON | ECHO));
}

TEST_F(ConsoleQuery, ReplyForTheOtherLayerStopsEarly) {
  setLocalModes(0);
  answer("\x1b]10;?\x1b\\", "\x1b]11;rgb:1/2/3\x07");
  EXPECT_EQ(runIO(hGetLayerColor(terminal(), Foreground)), std::nullopt);
  // Reading stopped at the second "1": the rest is still waiting.
  seen();
  auto next = runIO(strata::timeout(1000000, strata::io([] { return strata::hGetChar(strata::stdin_()); })));
  EXPECT_EQ(next, std::optional<strata::Char>(U';'));
}

TEST_F(ConsoleQuery, FailedWriteStillRestoresModes) {
  int ro = ::open(::ptsname(master_), O_RDONLY | O_NOCTTY);
  ASSERT_GE(ro, 0);
  Handle readOnly = strata::fdToHandle(ro);
  EXPECT_THROW(runIO(hGetCursorPosition(readOnly)), strata::IOException);
  EXPECT_EQ(localModes(), tcflag_t(ICANON | ECHO));
  Handle closed = strata::fdToHandle(::dup(slave_));
  strata::hClose(closed);
  EXPECT_THROW(runIO(hGetLayerColor(closed, Foreground)), strata::IOException);
  EXPECT_EQ(localModes(), tcflag_t(ICANON | ECHO));
}

// The console hangs up once the request has arrived: the read fails, and
// restoring the modes of a terminal hung up fails as well. The caller sees
// the read's error, the first one.
TEST_F(ConsoleQuery, HangUpRaisesTheReadsError) {
  auto* oldHandler = ::signal(SIGHUP, SIG_IGN);  // should the terminal be the process's own
  console_ = std::thread([this] {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (seen_.find("\x1b[6n") == std::string::npos && std::chrono::steady_clock::now() < until) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char buf[256];
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n > 0) seen_.append(buf, std::size_t(n));
    }
    ::close(std::exchange(master_, -1));
  });
  std::optional<strata::IOErrorType> kind;
  String where;
  try {
    runIO(hGetCursorPosition(terminal()));
  } catch (const strata::IOException& e) {
    kind = e.ioeType();
    where = e.ioeLocation();
  }
  seen();
  ::signal(SIGHUP, oldHandler);
  // The read meets the end of input once the hang-up is through, and the
  // hardware fault the system reports to a read in the moment before it:
  // either way the read's error, not the restore's.
  EXPECT_EQ(where, "hGetChar");
  EXPECT_TRUE(kind == strata::IOErrorType::EOF_ || kind == strata::IOErrorType::HardwareFault)
      << (kind ? int(*kind) : -1);
}

TEST_F(ConsoleQuery, WindowSizeByTheFarCorner) {
  answer("\x1b[6n", "\x1b[24;80R");
  EXPECT_EQ(runIO(hGetWindowdims(terminal())), std::optional<Pos>(Pos(24, 80)));
  // The restore comes after the report, and the saved position around it.
  EXPECT_EQ(seen(), "\x1b" "7\x1b[10000;10000H\x1b[6n");
  char buf[8] = {};
  pollfd p{master_, POLLIN, 0};
  ASSERT_GT(::poll(&p, 1, 1000), 0);
  EXPECT_EQ(String(buf, std::size_t(::read(master_, buf, sizeof buf))), "\x1b" "8");
}

TEST_F(PtyConsole, WritersSendTheirCodes) {
  Handle h = terminal();
  runIO(hCursorUp(h, 0));
  runIO(hSetCursorPosition(h, 0, 0));
  runIO(hSetSGR(h, {}));
  runIO(hSetTitle(h, "t\x07"));
  runIO(hHyperlinkWithId(h, "i", "u", "x"));
  answer("\x1b]8;;\x1b\\", "");
  EXPECT_EQ(seen(), "\x1b[1;1H\x1b[m\x1b]0;t\x1b\\\x1b]8;id=i;u\x1b\\x\x1b]8;;\x1b\\");
}

// Environment variables set for one test and put back after it.
class EnvScope {
 public:
  explicit EnvScope(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~EnvScope() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  void set(const char* v) {
    if (v)
      ::setenv(name_, v, 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(PtyConsole, SupportFromTerminalAndEnvironment) {
  EnvScope term("TERM"), emacs("INSIDE_EMACS");
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  Handle pipe = strata::fdToHandle(fds[1]);
  Handle tty = terminal();
  struct Case {
    const char *term, *emacs;
    bool ttyAnsi, ttyColour, pipeAnsi, pipeColour;
  } cases[] = {
      {nullptr, nullptr, true, true, false, false},
      {"dumb", nullptr, false, false, false, false},
      {"xterm", nullptr, true, true, false, false},
      {"Dumb", nullptr, true, true, false, false},
      {"dumb", "", false, true, false, true},
      {"dumb", "29.1,comint", false, true, false, true},
      {nullptr, "1", true, true, false, false},
  };
  for (const auto& c : cases) {
    term.set(c.term);
    emacs.set(c.emacs);
    SCOPED_TRACE(std::string("TERM=") + (c.term ? c.term : "(unset)") + " INSIDE_EMACS=" + (c.emacs ? c.emacs : "(unset)"));
    EXPECT_EQ(runIO(hSupportsANSI(tty)), c.ttyAnsi);
    EXPECT_EQ(runIO(hSupportsANSIColor(tty)), c.ttyColour);
    EXPECT_EQ(runIO(hSupportsANSI(pipe)), c.pipeAnsi);
    EXPECT_EQ(runIO(hSupportsANSIColor(pipe)), c.pipeColour);
    EXPECT_EQ(runIO(hSupportsANSIWithoutEmulation(tty)), std::optional<bool>(c.ttyAnsi));
  }
  term.set(nullptr);
  int ro = ::open(::ptsname(master_), O_RDONLY | O_NOCTTY);
  ASSERT_GE(ro, 0);
  EXPECT_EQ(runIO(hSupportsANSIWithoutEmulation(strata::fdToHandle(ro))), std::optional<bool>(false));
  ::close(fds[0]);
}

}  // namespace test_console_terminal
