// Terminal window size: the system query on a pseudo-terminal after the
// size is set, on a pipe, a file and a closed descriptor; the record's
// memory layout; Window's interfaces.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "strata/System/Console/Windowdims.hpp"
#include "strata/Data/Data.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Kiln/Generics.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"
#include "strata_test/ExpectError.hpp"

namespace test_windowdims {

using namespace strata::windowdims;
using strata::Int;
using strata::runIO;
using strata::Word16;

// Gives each test its own pseudo-terminal pair, so a size can be set without a real terminal. The
// descriptors start at -1 because TearDown runs even when openpty fails, and close then merely
// reports an error.
class Pty : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0); }
  void TearDown() override {
    ::close(slave_);
    ::close(master_);
  }
  void resize(unsigned short rows, unsigned short cols) {
    // The record takes rows, columns, then the two pixel counts. These are nonzero, so a query
    // that took them for the counts would return 640 or 480 and fail.
    winsize w{rows, cols, 640, 480};
    ASSERT_EQ(::ioctl(slave_, TIOCSWINSZ, &w), 0);
  }
  int master_ = -1, slave_ = -1;
};

TEST_F(Pty, SizeAfterTheTerminalIsResized) {
  // A size of 0 by 0 is still a Window, not an empty result. 65535 is the largest 16-bit count; it
  // appears once on each side, so a sign error or a swap of rows and columns shows.
  struct Case {
    unsigned short rows, cols;
  } cases[] = {{24, 80}, {0, 0}, {65535, 1}, {1, 65535}};
  strata::Handle h = strata::fdToHandle(slave_, false);
  for (const auto& c : cases) {
    resize(c.rows, c.cols);
    auto want = std::optional<Window<Int>>(Window<Int>(c.rows, c.cols));
    EXPECT_EQ(runIO(fdSize<Int>(slave_)), want);
    EXPECT_EQ(runIO(hSize<Int>(h)), want);  // the handle's answer is its descriptor's
    // Both ends of a pseudo-terminal share one window size, so the master reports what was set
    // through the slave.
    EXPECT_EQ(runIO(fdSize<Int>(master_)), want);
  }
  // Counts are unsigned; a narrow type gets its own conversion of them.
  resize(65535, 300);
  // An Int8 keeps the low byte: 65535 is 0xFFFF, whose low byte 0xFF reads as -1, and 300 = 256 +
  // 44 leaves 44.
  EXPECT_EQ(runIO(fdSize<strata::Int8>(slave_)), (std::optional<Window<strata::Int8>>(Window<strata::Int8>(-1, 44))));
  // Integer is no built-in integral type, so fromCount takes its other branch, through Int, and
  // keeps both counts whole.
  EXPECT_EQ(runIO(fdSize<strata::Integer>(slave_)),
            (std::optional<Window<strata::Integer>>(Window<strata::Integer>(strata::Integer(Int(65535)), strata::Integer(Int(300))))));
}

TEST(WindowSize, NoneWithoutATerminal) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // The system call fails on a descriptor that is no terminal; queryCounts turns that failure into
  // an empty result, so no exception reaches the test.
  EXPECT_EQ(runIO(fdSize<Int>(fds[0])), std::nullopt);
  EXPECT_EQ(runIO(hSize<Int>(strata::fdToHandle(fds[1], false))), std::nullopt);
  ::close(fds[0]);
  ::close(fds[1]);
  // mkstemp writes the chosen name over the X's, so the path has to be a writable array and not a
  // string literal.
  char path[] = "/tmp/windowdimsXXXXXX";
  int f = ::mkstemp(path);
  ASSERT_GE(f, 0);
  ::unlink(path);
  EXPECT_EQ(runIO(fdSize<Int>(f)), std::nullopt);
  strata::Handle closed = strata::fdToHandle(f);
  strata::hClose(closed);
  EXPECT_EQ(runIO(hSize<Int>(closed)), std::nullopt);
  EXPECT_EQ(runIO(fdSize<Int>(-1)), std::nullopt);
  // The number f stays unused only while nothing opens a descriptor after hClose, since the system
  // hands out the lowest free number; keep this check ahead of the dup and pipe calls below.
  EXPECT_EQ(runIO(fdSize<Int>(f)), std::nullopt);  // closed now
  // Standard output redirected to a pipe.
  int saved = ::dup(1);
  ASSERT_EQ(::pipe(fds), 0);
  ::dup2(fds[1], 1);
  // The result is stored and compared after standard output is restored; a failure message printed
  // earlier would go into the pipe.
  auto s = runIO(size<Int>());
  ::dup2(saved, 1);
  ::close(saved);
  ::close(fds[0]);
  ::close(fds[1]);
  EXPECT_EQ(s, std::nullopt);
}

TEST(WindowSize, RecordLayout) {
  using strata::Storable;
  EXPECT_EQ(Storable<CWin>::sizeOf(), 8);
  EXPECT_EQ(Storable<CWin>::alignment(), 2);
  alignas(2) unsigned char buf[16];
  // The fill pattern makes a stray write visible in bytes that should stay as they were.
  for (auto& b : buf) b = 0xAB;
  strata::Ptr<CWin> p{buf};
  // Index 1 starts at byte 1 * 8 = 8, so the rows land at bytes 8 and 9 and the columns at 10 and
  // 11.
  Storable<CWin>::pokeElemOff(p, 1, CWin{0x0102, 0x0304});
  Word16 r, c;
  // Copying into a Word16 reads the bytes in native order, so the check holds on either byte
  // order.
  std::memcpy(&r, buf + 8, 2);
  std::memcpy(&c, buf + 10, 2);
  EXPECT_EQ(r, 0x0102);
  EXPECT_EQ(c, 0x0304);
  // Bytes 0 and 7 are the ends of element 0, which the write must skip; 12 to 15 are the pixel
  // counts of element 1.
  for (int i : {0, 7, 12, 13, 14, 15}) EXPECT_EQ(buf[i], 0xAB) << i;  // the pixel bytes untouched
  EXPECT_EQ(Storable<CWin>::peekElemOff(p, 1), (CWin{0x0102, 0x0304}));
  // This offset counts bytes, not records, so 8 here names the same record as index 1 above.
  EXPECT_EQ(Storable<CWin>::peekByteOff(p, 8), (CWin{0x0102, 0x0304}));
}

TEST(WindowValue, TextFormAndReader) {
  Window<Int> w(24, -80);
  EXPECT_EQ(strata::show(w), "Window {height = 24, width = -80}");
  std::string s;
  strata::showsPrec(11, w, s);
  EXPECT_EQ(s, "(Window {height = 24, width = -80})");
  EXPECT_EQ(strata::readMaybe<Window<Int>>("Window {height = 24, width = -80}"), std::optional<Window<Int>>(w));
  EXPECT_EQ(strata::readMaybe<Window<Int>>(" ( Window{height=1,width=2} ) "), std::optional<Window<Int>>(Window<Int>(1, 2)));
  EXPECT_EQ(strata::readMaybe<Window<Int>>("Window {width = 2, height = 1}"), std::nullopt);
  EXPECT_EQ(strata::readMaybe<Window<Int>>("Window 1 2"), std::nullopt);
  // The outer optional says whether the text parsed, the inner one is the value read; an empty
  // outer one would mean a parse failure, not a parsed Nothing.
  EXPECT_EQ(strata::readMaybe<std::optional<Window<Int>>>("Just (Window {height = 1, width = 2})"),
            std::optional<std::optional<Window<Int>>>(Window<Int>(1, 2)));
  // The record form reads at precedence 11 too, so it needs no parentheses as an argument.
  EXPECT_EQ(strata::readMaybe<std::optional<Window<Int>>>("Just Window {height = 1, width = 2}"),
            std::optional<std::optional<Window<Int>>>(Window<Int>(1, 2)));
  EXPECT_NE(Window<Int>(1, 2), Window<Int>(2, 1));
}

TEST(WindowValue, MapFoldTraverseInFieldOrder) {
  Window<Int> w(3, 5);
  std::vector<Int> seen;
  auto doubled = strata::fmap(
      [&](Int x) {
        seen.push_back(x);
        return 2 * x;
      },
      w);
  EXPECT_EQ(doubled, Window<Int>(6, 10));
  EXPECT_EQ(seen, (std::vector<Int>{3, 5}));
  // The Functor specialisation defines just fmap; mapConst comes from its defaults and replaces
  // both fields.
  EXPECT_EQ(strata::Functor<TyWindow>::mapConst(Int(7), w), Window<Int>(7, 7));
  EXPECT_EQ(strata::length(w), 2);
  EXPECT_FALSE(strata::null(w));
  EXPECT_EQ(strata::sum(w), 8);
  EXPECT_EQ(strata::product(w), 15);
  EXPECT_EQ(strata::maximum(w), 5);
  EXPECT_EQ(strata::minimum(w), 3);
  EXPECT_TRUE(strata::elem(Int(5), w));
  EXPECT_FALSE(strata::elem(Int(4), w));
  EXPECT_EQ(strata::toList(w), (strata::List<Int>{3, 5}));
  // The height's effect first: the list applicative lists the height's choices outermost.
  auto t = strata::traverse([](Int x) { return strata::List<Int>{x, -x}; }, w);
  EXPECT_EQ(t, (strata::List<Window<Int>>{Window<Int>(3, 5), Window<Int>(3, -5), Window<Int>(-3, 5), Window<Int>(-3, -5)}));
  // The height 3 fails the test x > 4, so the whole result is empty although the width 5 passes.
  auto none = strata::traverse([](Int x) -> std::optional<Int> { return x > 4 ? std::optional<Int>(x) : std::nullopt; }, w);
  EXPECT_EQ(none, std::nullopt);
}

TEST(WindowValue, GenericForms) {
  namespace g = strata::generics;
  Window<Int> w(24, 80);
  auto r = g::from(w);
  static_assert(decltype(r)::meta::datatypeName == "Window");
  // The description holds no separate module name; the expected one is qualifiedName without its
  // last part, ".Window".
  static_assert(decltype(r)::meta::moduleName == "System.Console.Terminal.Common");
  static_assert(decltype(r)::inner::meta::conIsRecord);
  // The layers come off in order: datatype, constructor, the pair of fields, then the field's own
  // wrapper. This form holds a field as a plain constant (unK1); the one-argument form below holds
  // it as the type's parameter (unPar1).
  EXPECT_EQ(r.unM1.unM1.first.unM1.unK1, 24);
  EXPECT_EQ(g::to<Window<Int>>(r), w);
  auto r1 = g::from1(w);
  static_assert(decltype(r1.unM1.unM1.second)::meta::selName == "width");
  EXPECT_EQ(r1.unM1.unM1.second.unM1.unPar1, 80);
  EXPECT_EQ(g::to1<TyWindow>(r1), w);
}

TEST(WindowValue, Reflection) {
  Window<Int> w(24, 80);
  auto dt = strata::Data<Window<Int>>::dataTypeOf();
  EXPECT_EQ(strata::dataTypeName(dt), "System.Console.Terminal.Common.Window");
  auto con = strata::Data<Window<Int>>::toConstr(w);
  EXPECT_EQ(strata::showConstr(con), "Window");
  EXPECT_EQ(strata::constrFields(con), (std::vector<strata::String>{"height", "width"}));
  // The parameter is generic because the query is handed a field, whose type differs from the
  // Window's.
  auto q = [](const auto& x) { return strata::show(x); };
  EXPECT_EQ((strata::Data<Window<Int>>::gmapQi<strata::String>(1, q, w)), "80");
  // Field indexes start at 0, so 1 above is the width and 2 is one past the last field, which
  // raises an error instead of returning a value.
  strata_test::expectError("Maybe.fromJust: Nothing", [&] { (void)strata::Data<Window<Int>>::gmapQi<strata::String>(2, q, w); });
}

}  // namespace test_windowdims
