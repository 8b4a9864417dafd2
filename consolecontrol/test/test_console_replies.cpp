// Replies read back from a console: the reply reader's phases as a table,
// its time limit and precondition over a pipe, and the two reply parsers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "strata/System/Console/ANSI.hpp"
#include "strata_test/ExpectError.hpp"

namespace test_console_replies {

using namespace strata::consolecontrol;
using strata::Int;
using strata::String;
using strata::Word16;

String scan(const String& start, const std::vector<String>& terms, const String& input) {
  unix::ReportScanner s(start, terms);
  for (char c : input)
    if (s.feed(strata::Char(static_cast<unsigned char>(c)))) break;
  return s.text();
}

TEST(ConsoleReplies, ScannerPhases) {
  const std::vector<String> colour = {"\x07", "\x1b\\"};
  struct Case {
    String start;
    std::vector<String> terms;
    String input, collected;
  } cases[] = {
      {"\x1b[", {"R"}, "\x1b[12;40Rtail", "\x1b[12;40R"},
      {"\x1b[", {"R"}, "x\x1b[1;1R", "x"},                       // the first differing character ends it
      {"\x1b[", {"R"}, "\x1b]", "\x1b]"},
      {"\x1b]10;rgb:", colour, "\x1b]11;rgb:1/2/3\x07", "\x1b]11"},
      {"\x1b]10;rgb:", colour, "\x1b]10;rgb:f/f/f\x07zz", "\x1b]10;rgb:f/f/f\x07"},
      {"\x1b]10;rgb:", colour, "\x1b]10;rgb:a\x1b\\zz", "\x1b]10;rgb:a\x1b\\"},
      // ESC then BEL: the BEL only broke the ST, it does not end the reply.
      {"\x1b]10;rgb:", colour, "\x1b]10;rgb:a\x1b\x07" "b\x07", "\x1b]10;rgb:a\x1b\x07" "b\x07"},
      {"\x1b]10;rgb:", colour, "\x1b]10;rgb:a\x1bxb\x1b\\", "\x1b]10;rgb:a\x1bxb\x1b\\"},
      // Empty terminators are dropped; the "a" that breaks a terminator is
      // not itself looked up, so "aab" never ends.
      {"", {"", "ab"}, "xaab!", "xaab!"},
      {"", {"", "ab"}, "xaxab!", "xaxab"},
      {"", {"abc", "ax"}, "axabc!", "axabc"},                   // the first terminator with that first character
  };
  for (const auto& c : cases) EXPECT_EQ(scan(c.start, c.terms, c.input), c.collected);
}

TEST(ConsoleReplies, EmptyTerminatorListIsAnError) {
  strata_test::expectError("getReport requires a list of terminating sequences.",
                           [] { strata::runIO(unix::getReport("\x1b[", {})); });
  try {
    unix::ReportScanner s("", {});
  } catch (const strata::ErrorCall& e) {
    ASSERT_TRUE(e.callStack());
    const auto& [fn, at] = e.callStack()->at(0);
    EXPECT_EQ(fn, "error");
    EXPECT_EQ(at, (strata::SrcLoc{"consolecontrol", "System.Console.ANSI.Unix", "src/System/Console/ANSI/Unix", 106,
                                  18, 106, 23}));
  }
}

// Standard input as a pipe the test writes to.
class PipeStdin : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe(fds_), 0);
    saved_ = ::dup(0);
    ::dup2(fds_[0], 0);
  }
  void TearDown() override {
    ::dup2(saved_, 0);
    ::close(saved_);
    ::close(fds_[0]);
    if (fds_[1] >= 0) ::close(fds_[1]);
  }
  void feed(const String& s) { ASSERT_EQ(::write(fds_[1], s.data(), s.size()), ssize_t(s.size())); }
  int fds_[2] = {-1, -1};
  int saved_ = -1;
};

TEST_F(PipeStdin, ReportReadUnderTheTimeLimit) {
  feed("\x1b[5;6Rr");
  EXPECT_EQ(strata::runIO(getReportedCursorPosition()), "\x1b[5;6R");
  EXPECT_EQ(strata::runIO(getReportedCursorPosition()), "r");  // what follows stays for the next reader
  // No terminator in time: the characters read are dropped, the text is empty.
  feed("\x1b]11;rgb:0/0/0");
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(strata::runIO(getReportedLayerColor(Background)), "");
  auto took = std::chrono::steady_clock::now() - t0;
  EXPECT_GE(took, std::chrono::milliseconds(450));
  EXPECT_LT(took, std::chrono::seconds(3));
}

TEST_F(PipeStdin, EndOfInputIsRaised) {
  ::close(fds_[1]);
  fds_[1] = -1;
  EXPECT_THROW(strata::runIO(getReportedCursorPosition()), strata::IOException);
}

template <class A>
std::optional<A> only(const strata::readp::ReadP<A>& p, const String& s) {
  auto all = strata::readp::readP_to_S(p, s);
  if (all.size() != 1) return std::nullopt;
  return all[0].first;
}

TEST(ConsoleReplies, CursorPositionParser) {
  using P = std::pair<Int, Int>;
  struct Case {
    String reply;
    std::optional<P> got;
  } cases[] = {
      {"\x1b[12;40R", P(12, 40)},
      {"\x1b[1;1Rtrailing", P(1, 1)},
      {"\x1b[0;0R", P(0, 0)},
      {"\x1b[9223372036854775807;1R", P(INT64_MAX, 1)},
      {"\x1b[9223372036854775808;1R", std::nullopt},   // beyond Int
      {"\x1b[1;99999999999999999999999R", std::nullopt},
      {"\x1b[;5R", std::nullopt},
      {"\x1b[12;R", std::nullopt},
      {"\x1b[12R", std::nullopt},
      {"\x1b[1a;2R", std::nullopt},
      {"\x1b[+1;2R", std::nullopt},
      {"[1;2R", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(only(cursorPosition(), c.reply), c.got) << c.reply.substr(1);
}

TEST(ConsoleReplies, LayerColourParser) {
  using C = strata::RGB<Word16>;
  struct Case {
    ConsoleLayer layer;
    String reply;
    std::optional<C> got;
  } cases[] = {
      {Background, "\x1b]11;rgb:ffff/8000/0000\x07", C{65535, 32768, 0}},
      {Foreground, "\x1b]10;rgb:ff/00/80\x1b\\", C{65280, 0, 32768}},
      {Foreground, "\x1b]10;rgb:f/f/f\x07", C{61440, 61440, 61440}},
      {Foreground, "\x1b]10;rgb:abc/DEF/012\x07more", C{0xabc0, 0xdef0, 0x0120}},
      {Foreground, "\x1b]10;rgb:1/22/333\x07", std::nullopt},
      {Foreground, "\x1b]10;rgb:11111/22222/33333\x07", std::nullopt},
      {Foreground, "\x1b]10;rgb://\x07", std::nullopt},
      {Foreground, "\x1b]10;rgb:g/0/0\x07", std::nullopt},
      {Foreground, "\x1b]11;rgb:1/2/3\x07", std::nullopt},   // the other layer
      {Background, "\x1b]11;rgb:1/2/3\x1b", std::nullopt},   // cut short
      {Background, "\x1b]11;rgb:1/2/3\x1bx", std::nullopt},
      {Background, "\x1b]11;rgb:1/2/3", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(only(layerColor(c.layer), c.reply), c.got) << c.reply.substr(1);
}

}  // namespace test_console_replies
