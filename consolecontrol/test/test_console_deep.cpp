// Long inputs on a host thread's 8 MiB stack: codes of a million settings,
// parameters or characters, a million-character reply scanned and parsed,
// and a million writes made by one repeated action. Each checks its result.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "strata/System/Console/ANSI.hpp"
#include "strata/Control/Monad.hpp"
#include "strata_test/DeepCases.hpp"

namespace test_console_deep {

using namespace strata::consolecontrol;
using strata::Int;
using strata::String;

// Large enough that one stack frame per item cannot fit: 8 MiB shared among a million items leaves
// about 8 bytes each.
constexpr Int kLong = 1000000;

// n must not be negative, because the cast to an unsigned size would turn it into a huge
// reservation.
String times(const String& s, Int n) {
  String r;
  r.reserve(s.size() * std::size_t(n));
  for (Int i = 0; i < n; ++i) r += s;
  return r;
}

TEST(ConsoleDeep, EachFinishesOnAHostStackWithItsResult) {
  strata_test::onHostStackEach({
      {"setSGRCode of a million settings",
       [] {
         std::vector<SGR> s(std::size_t(kLong), SetColor(Foreground, Vivid, Red));
         // A different last setting shows that the end of the list is reached: 999,999 times "91;"
         // and then "0m".
         s.back() = SGR(sgr::Reset{});
         EXPECT_EQ(setSGRCode(s), "\x1b[" + times("91;", kLong - 1) + "0m");
       }},
      {"csi of a million parameters",
       [] {
         // Parentheses matter here: braces would make a vector of two numbers, not a million
         // sevens.
         std::vector<Int> ps(std::size_t(kLong), 7);
         EXPECT_EQ(csi(ps, "m"), "\x1b[" + times("7;", kLong - 1) + "7m");
       }},
      {"a title and a hyperlink of a million characters",
       [] {
         const String t = times("t", kLong);
         EXPECT_EQ(setTitleCode(t), "\x1b]0;" + t + "\x1b\\");
         const String link = hyperlinkCode(t, t);
         EXPECT_EQ(link.size(), 2 * t.size() + String("\x1b]8;;\x1b\\\x1b]8;;\x1b\\").size());
         EXPECT_EQ(link.substr(0, 5), "\x1b]8;;");
       }},
      {"a hyperlink with a million parameters",
       [] {
         std::vector<std::pair<String, String>> ps(std::size_t(kLong), {"k", "v"});
         const String link = hyperlinkWithParamsCode(ps, "u", "x");
         EXPECT_EQ(link.substr(0, 4 + 4 * 3), "\x1b]8;k=v:k=v:k=v:");
         // In order: the opening "ESC ]8;", four bytes per pair less the colon missing after the
         // last, the semicolon, u, the terminator, x, then the closing command. The total is
         // 4,000,015.
         EXPECT_EQ(link.size(), 4 + 4 * std::size_t(kLong) - 1 + 1 + 1 + 2 + 1 + 4 + 1 + 2);
       }},
      {"a reply with a million-character body, scanned",
       [] {
         unix::ReportScanner s("\x1b]10;rgb:", {"\x07", "\x1b\\"});
         const String body = times("0", kLong);
         const String reply = "\x1b]10;rgb:" + body + "\x1b\\";
         bool done = false;
         // The cast through unsigned char keeps a byte above 127 from turning negative. The loop
         // stops at the character that completes the reply, so "tail" is never fed and must not
         // appear in the text.
         for (char c : reply + "tail")
           if ((done = s.feed(strata::Char(static_cast<unsigned char>(c))))) break;
         EXPECT_TRUE(done);
         EXPECT_EQ(s.text(), reply);
       }},
      {"cursor-position replies with a million digits",
       [] {
         const String ds = times("9", kLong);
         // A million nines exceed Int, so there must be no parse at all, not a wrapped number.
         EXPECT_TRUE(strata::readp::readP_to_S(cursorPosition(), "\x1b[" + ds + ";1R").empty());
         // Leading zeros add digits, not value.
         auto zeros = strata::readp::readP_to_S(cursorPosition(), "\x1b[" + times("0", kLong) + "5;6R");
         // Exactly one parse is required, and the assertion also protects the access to the first
         // element below.
         ASSERT_EQ(zeros.size(), 1u);
         EXPECT_EQ(zeros[0].first, (std::pair<Int, Int>(5, 6)));
       }},
      {"a layer-colour reply with a million hexadecimal digits gives no colour",
       [] {
         EXPECT_TRUE(
             strata::readp::readP_to_S(layerColor(Foreground), "\x1b]10;rgb:" + times("f", kLong) + "/0/0\x07").empty());
       }},
      {"a million cursor moves written by one repeated action",
       [] {
         char path[] = "/tmp/console_deepXXXXXX";
         const int fd = ::mkstemp(path);
         ASSERT_GE(fd, 0);
         ::unlink(path);
         const strata::Handle h = strata::fdToHandle(fd);
         // One action value is run a million times, so each run must write its four bytes afresh.
         strata::runIO(strata::replicateM_(kLong, hCursorUp(h, 3)));
         struct stat st;
         ASSERT_EQ(::fstat(fd, &st), 0);
         // The size is taken before the handle is closed, so it counts only bytes that have
         // already reached the file.
         EXPECT_EQ(st.st_size, off_t(4 * kLong));
         char head[8] = {};
         ASSERT_EQ(::pread(fd, head, 8, 0), 8);
         // The length is given because the eight bytes read fill the array and leave no
         // terminating zero.
         EXPECT_EQ(String(head, 8), "\x1b[3A\x1b[3A");
         strata::hClose(h);
       }},
  });
}

}  // namespace test_console_deep
