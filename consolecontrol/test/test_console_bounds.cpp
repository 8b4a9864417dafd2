// The console queries against a hostile or odd console on a real
// pseudo-terminal: a lone lead byte waiting on standard input, a console
// that never stops sending (junk, or a reply without an end) for longer and
// longer, and callers' raw modes. Each query returns within about 0.6 s
// (the half-second reply limit and the 50 ms drain) and leaves every
// terminal setting as it found it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "strata/System/Console/ANSI.hpp"
#include "console_pty.hpp"

namespace test_console_bounds {

using namespace strata::consolecontrol;
using console_test::PtyConsole;
using strata::runIO;
using namespace std::chrono_literals;

// The 0.6 s bound with room for a loaded machine; the faults this guards
// against took as long as the console sent, or for ever.
constexpr auto kBound = 700ms;

struct Query {
  const char* name;
  // Runs the query on the terminal: whether it gave a result.
  std::function<bool(const strata::Handle&)> run;
  std::string request, reply;
  // A reply that starts well and never ends: its start, then its body over and over.
  std::string endlessStart, endlessBody;
};

const Query kQueries[] = {
    {"cursor", [](const strata::Handle& h) { return runIO(hGetCursorPosition(h)).has_value(); }, "\x1b[6n",
     "\x1b[12;40R", "\x1b[1", "1"},
    {"colour", [](const strata::Handle& h) { return runIO(hGetLayerColor(h, Foreground)).has_value(); },
     "\x1b]10;?\x1b\\", "\x1b]10;rgb:ff/00/80\x1b\\", "\x1b]10;rgb:f", "f"},
    {"window", [](const strata::Handle& h) { return runIO(hGetWindowdims(h)).has_value(); }, "\x1b[6n",
     "\x1b[24;80R", "\x1b[1", "1"},
};

class ConsoleBounds : public PtyConsole {
 protected:
  // Runs q, checking the time it took and that the terminal's settings
  // came back; whether it gave a result.
  bool timed(const Query& q) {
    termios before = settings();
    auto t0 = std::chrono::steady_clock::now();
    bool got = q.run(terminal());
    auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_LT(took, kBound) << q.name;
    EXPECT_TRUE(sameSettings(settings(), before)) << q.name;
    return got;
  }
};

TEST_F(ConsoleBounds, LoneLeadByteWaitingIsDropped) {
  // What an 8-bit Meta key sends: a UTF-8 lead byte whose continuation never
  // comes. Typed at a terminal in either mode, it must not hold the request back.
  for (tcflag_t modes : {tcflag_t(0), tcflag_t(ICANON | ECHO)}) {
    for (const Query& q : kQueries) {
      SCOPED_TRACE(std::string(q.name) + (modes ? " canonical" : " raw"));
      setLocalModes(modes);
      type("\xe3");
      std::this_thread::sleep_for(20ms);
      answer(q.request, q.reply);
      EXPECT_TRUE(timed(q));
      EXPECT_NE(seen().find(q.request), std::string::npos);
      seen_.clear();
    }
  }
}

TEST_F(ConsoleBounds, EndlessConsoleAtGrowingLengths) {
  // However long the console goes on, the query gives up at its limits.
  struct Kind {
    const char* name;
    bool junk;  // junk from the start, else an endless reply to the request
  } kinds[] = {{"junk", true}, {"endless reply", false}};
  for (auto planned : {1000ms, 4000ms, 16000ms}) {
    for (const Kind& k : kinds) {
      for (const Query& q : kQueries) {
        SCOPED_TRACE(std::string(q.name) + ", " + k.name + ", " + std::to_string(planned.count()) + " ms");
        const std::string junk = "\xe3x\x1b[\x07";
        if (k.junk)
          flood(q.request, junk, "", junk, planned);
        else
          flood(q.request, "", q.endlessStart, q.endlessBody, planned);
        std::this_thread::sleep_for(20ms);
        EXPECT_FALSE(timed(q));
        stopFlood();
      }
    }
  }
}

TEST_F(ConsoleBounds, CallersSettingsComeBackExactly) {
  // Raw modes whose read counts the buffering mode cannot express, and a
  // canonical mode with unusual editing flags.
  termios base = settings();
  termios rawNoWait = base, rawTimed = base, editing = base;
  ::cfmakeraw(&rawNoWait);
  rawNoWait.c_cc[VMIN] = 0;
  rawNoWait.c_cc[VTIME] = 0;
  ::cfmakeraw(&rawTimed);
  rawTimed.c_cc[VMIN] = 3;
  rawTimed.c_cc[VTIME] = 7;
  editing.c_lflag = (editing.c_lflag | ICANON | ECHO | ECHONL) & ~tcflag_t(ECHOE | IEXTEN);
  editing.c_cc[VEOF] = 'D' & 0x1f;
  for (const termios& t : {rawNoWait, rawTimed, editing}) {
    ASSERT_EQ(::tcsetattr(slave_, TCSANOW, &t), 0);
    for (const Query& q : kQueries) {
      SCOPED_TRACE(q.name);
      answer(q.request, q.reply);
      EXPECT_TRUE(timed(q));
      EXPECT_TRUE(sameSettings(settings(), t));
      seen();
      seen_.clear();
    }
    // A request that cannot be sent raises, after the same restore.
    int ro = ::open(::ptsname(master_), O_RDONLY | O_NOCTTY);
    ASSERT_GE(ro, 0);
    EXPECT_THROW(runIO(hGetCursorPosition(strata::fdToHandle(ro))), strata::IOException);
    EXPECT_TRUE(sameSettings(settings(), t));
  }
}

}  // namespace test_console_bounds
