// Layout of documents into streams, styles and display.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "strata/Text/PrettyPrint/ANSI/Fitter.hpp"

using namespace strata;
using namespace strata::layoutdoc;
using namespace strata::consolestyle;

namespace LayoutTest {

String showSgr(const SGR& g) { return show(g); }

// The stream's items, one word each: T1"a" C' ' L0 G[..] E / F.
String items(SimpleDoc s) {
  String out;
  for (;;) {
    switch (s.kind()) {
      case SimpleDocKind::SFail:
        return out + "F";
      case SimpleDocKind::SEmpty:
        return out + "E";
      case SimpleDocKind::SChar:
        out += "C'";
        encodeChar(s.ch(), out);
        out += "' ";
        break;
      case SimpleDocKind::SText:
        out += "T" + std::to_string(s.length()) + "\"" + String(s.string()) + "\" ";
        break;
      case SimpleDocKind::SLine:
        out += "L" + std::to_string(s.indent()) + " ";
        break;
      case SimpleDocKind::SSGR: {
        out += "G[";
        bool first = true;
        for (const SGR& g : s.sgrs()) {
          if (!first) out += ",";
          first = false;
          out += showSgr(g);
        }
        out += "] ";
        break;
      }
    }
    SimpleDoc n = s.rest();
    s = std::move(n);
  }
}

const Doc ab = group(besideLine(text("a"), text("b")));

TEST(Layout, PageWidths) {
  EXPECT_EQ(items(renderPretty(0.4f, 80, ab)), "T1\"a\" C' ' T1\"b\" E");
  EXPECT_EQ(items(renderPretty(0.4f, 2, ab)), "T1\"a\" L0 T1\"b\" E");
}

TEST(Layout, RibbonWidth) {
  struct Case {
    Float fraction;
    Int width, ribbon;
  };
  const Case cases[] = {{0.25f, 10, 2}, {0.35f, 10, 4}, {0.4f, 80, 32}, {0.4f, 2, 1}, {1.0f, 10, 10},
                        {0.0f, 10, 0},  {1.5f, 10, 10}, {-0.5f, 10, 0}, {0.5f, 0, 0},  {0.5f, -4, 0}};
  for (const Case& c : cases) EXPECT_EQ(ribbonWidth(c.fraction, c.width), c.ribbon) << c.fraction << " " << c.width;
}

TEST(Layout, UnionDecisions) {
  // The ribbon decides: 4 characters after the indentation need r >= 4.
  Doc d = group(besideLine(text("ab"), text("c")));
  EXPECT_EQ(items(renderPretty(0.35f, 10, d)), "T2\"ab\" C' ' T1\"c\" E");
  EXPECT_EQ(items(renderPretty(0.25f, 10, d)), "T2\"ab\" L0 T1\"c\" E");
  // A zero ribbon always breaks a group starting right of the indentation.
  EXPECT_EQ(items(renderPretty(0.0f, 80, Cat(text("x"), group(besideLine(layoutdoc::empty, text("y")))))), "T1\"x\" L0 T1\"y\" E");
  // Wider than the page: the second alternative, even wider, and texts are never split.
  EXPECT_EQ(items(renderPretty(1.0f, 3, Union(text("abcd"), text("abcdefgh")))), "T8\"abcdefgh\" E");
  // Starting beyond the page always takes the second alternative.
  EXPECT_EQ(items(renderPretty(1.0f, 3, Cat(text("abcde"), Union(layoutdoc::empty, text("z"))))), "T5\"abcde\" T1\"z\" E");
  // Negative nesting reaches the stream as it is.
  EXPECT_EQ(items(renderPretty(0.4f, 80, nest(-2, besideLine(text("a"), text("b"))))), "T1\"a\" L-2 T1\"b\" E");
  EXPECT_EQ(displayS(renderPretty(0.4f, 80, nest(-2, besideLine(text("a"), text("b"))))).text(), "a\nb");
}

TEST(Layout, SmartLooksAtDeeperLines) {
  // The flat "f x" fits its line, but the deeper line after it is wider than
  // the page: only the smart layout sees it.
  Doc d = besideLine(group(besideLine(text("f"), text("x"))), nest(2, text("0123456789")));
  Doc inner = Cat(group(besideLine(text("f"), text("x"))), nest(4, Cat(linebreak, text("0123456789"))));
  EXPECT_EQ(displayS(renderPretty(1.0f, 12, inner)).text(), "f x\n    0123456789");
  EXPECT_EQ(displayS(renderSmart(1.0f, 12, inner)).text(), "f\nx\n    0123456789");
  // Lines not deeper than the group's line end the look-ahead.
  EXPECT_EQ(displayS(renderSmart(1.0f, 12, d)).text(), "f x\n0123456789");
}

TEST(Layout, StyleStreams) {
  Doc rx = Color_(Foreground, Vivid, Red, text("x"));
  EXPECT_EQ(items(renderPretty(0.4f, 80, rx)),
            "G[SetColor Foreground Vivid Red] T1\"x\" G[Reset] E");
  EXPECT_EQ(items(renderPretty(0.4f, 80, Underline(SingleUnderline, rx))),
            "G[SetUnderlining SingleUnderline] G[SetColor Foreground Vivid Red] T1\"x\" "
            "G[Reset,SetUnderlining SingleUnderline] G[Reset] E");
  Doc all = onblue(bold(Italicize(true, deunderline(text("y")))));
  EXPECT_EQ(items(renderPretty(0.4f, 80, all)),
            "G[SetColor Background Vivid Blue] G[SetConsoleIntensity BoldIntensity] G[SetItalicized True] "
            "G[SetUnderlining NoUnderline] T1\"y\" "
            "G[Reset,SetColor Background Vivid Blue,SetConsoleIntensity BoldIntensity,SetItalicized True] "
            "G[Reset,SetColor Background Vivid Blue,SetConsoleIntensity BoldIntensity] "
            "G[Reset,SetColor Background Vivid Blue] G[Reset] E");
  // Style items take no columns.
  EXPECT_EQ(items(renderPretty(1.0f, 3, group(besideLine(red(text("a")), text("b"))))),
            "G[SetColor Foreground Vivid Red] T1\"a\" G[Reset] C' ' T1\"b\" E");
}

// A layout remembers where its steps from a flatten or plain document lead
// and jumps there when it meets the document again at the same column and
// nesting. Each case
// lays out a document holding one part twice, shared, against the same
// document with the part built twice, where nothing can be shared; the
// expected stream is given too. The part's steps reach a line break, whose
// flat form is a space: met flattened after unflattened, or the other way
// round, the jump must not be taken.
TEST(Layout, StepsMetAgainAtTheSamePlace) {
  // Thirty alignments over " b" starting with a break, a long run of steps,
  // under plain, which a layout remembers like flatten.
  auto part = [] {
    Doc d = besideLine(layoutdoc::empty, text("b"));
    for (int j = 0; j < 30; ++j) d = align(std::move(d));
    return plain(d);
  };
  struct Case {
    const char* what;
    Doc (*make)(Doc, Doc);
    const char* want;
  };
  const Case cases[] = {
      {"laid out, then tested flat",
       [](Doc x, Doc y) { return vsep(List<Doc>{x, group(y)}); }, "L0 T1\"b\" L0 C' ' T1\"b\" E"},
      {"tested flat, then laid out",
       [](Doc x, Doc y) { return vsep(List<Doc>{group(y), x}); }, "C' ' T1\"b\" L0 L0 T1\"b\" E"},
      {"flattened twice, then once",
       [](Doc x, Doc y) { return vsep(List<Doc>{flatten(flatten(x)), flatten(y)}); },
       "C' ' T1\"b\" L0 C' ' T1\"b\" E"},
  };
  for (const Case& c : cases) {
    const Doc shared = part();
    const String got = items(renderPretty(0.4f, 80, c.make(shared, shared)));
    EXPECT_EQ(got, items(renderPretty(0.4f, 80, c.make(part(), part())))) << c.what;
    EXPECT_EQ(got, c.want) << c.what;
  }
  // Under a FlatAlt whose flat form holds the part, flattened once it is the
  // part unflattened, twice the part flat.
  const Doc x = part();
  const Doc alt = FlatAlt(text("no"), x);
  EXPECT_EQ(items(renderPretty(0.4f, 80, vsep(List<Doc>{flatten(alt), flatten(flatten(alt))}))),
            "L0 T1\"b\" L0 C' ' T1\"b\" E");
}

// One stream taken apart by two threads at once: the run's remembered jumps
// and the leftovers' fronts are shared between them.
TEST(Layout, StreamOfNestedGroupsTakenByTwoThreads) {
  Doc d = besideLine(text("ab"), text("cdef"));
  for (int j = 0; j < 2000; ++j) d = group(align(beside(std::move(d), text("x"))));
  const String want = displayS(renderPretty(0.4f, 4, d)).text();
  ASSERT_EQ(want, "ab\ncdef" + String(2000, 'x'));
  for (int round = 0; round < 4; ++round) {
    const SimpleDoc s = renderPretty(0.4f, 4, d);
    String a, b;
    std::thread t([&] { a = displayS(s).text(); });
    b = displayS(s).text();
    t.join();
    EXPECT_EQ(a, want);
    EXPECT_EQ(b, want);
  }
}

TEST(Layout, Compact) {
  Doc d = nest(4, group(vsep({red(text("a")), text("b"), Cat(softbreak, text("c"))})));
  EXPECT_EQ(items(renderCompact(d)), "T1\"a\" L0 T1\"b\" L0 L0 T1\"c\" E");
  EXPECT_EQ(items(renderCompact(Cat(text("ab"), column([](Int k) { return int_(k); })))), "T2\"ab\" T1\"2\" E");
  EXPECT_EQ(items(renderCompact(columns([](Maybe<Int> w) { return text(w ? "page" : "none"); }))), "T4\"none\" E");
  EXPECT_EQ(items(renderCompact(Cat(text("a"), Fail_))), "T1\"a\" F");
}

TEST(Display, Items) {
  struct Case {
    SimpleDoc s;
    String expect;
  };
  const Case cases[] = {
      {SLine(0, SText(1, "a", SEmpty)), "\na"},
      {SLine(3, SEmpty), "\n   "},
      {SLine(-3, SChar(U'\u00e9', SEmpty)), "\n\xC3\xA9"},
      {SText(99, "ab", SEmpty), "ab"},  // the length is not used
      {SSGR({Reset}, SChar(U'x', SEmpty)), "\x1b[0mx"},
      {SSGR({SetColor(Foreground, Vivid, Red), SetConsoleIntensity(BoldIntensity)}, SEmpty), "\x1b[91;1m"},
      {SSGR({SetColor(Background, Dull, White), SetPaletteColor(Background, 200)}, SEmpty), "\x1b[47;48;5;200m"},
      {SSGR({}, SEmpty), "\x1b[m"},
      {SEmpty, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(displayS(c.s).text(), c.expect);
  EXPECT_EQ(displayS(renderPretty(0.4f, 80, red(text("x")))).text(), "\x1b[91mx\x1b[0m");
}

TEST(Display, Show) {
  EXPECT_EQ(show(besideLine(text("ab"), text("x"))), "ab\nx");
  EXPECT_EQ(show(group(besideLine(text("ab"), text("x")))), "ab x");
  String s;
  showsPrec(11, text("a b"), s);
  EXPECT_EQ(s, "a b");  // no parentheses at any precedence
  EXPECT_EQ(show(List<Doc>{text("a"), red(text("b"))}), "[a,\x1b[91mb\x1b[0m]");
}

TEST(Display, SFailRaisesWithItsCallSite) {
  String out;
  try {
    displayS(renderPretty(0.4f, 80, Cat(text("before"), flatten(hardline))), out);
    FAIL() << "no error";
  } catch (const ErrorCall& e) {
    EXPECT_STREQ(e.what(), "@SFail@ can not appear uncaught in a rendered @SimpleDoc@");
    ASSERT_TRUE(e.callStack());
    ASSERT_EQ(e.callStack()->size(), 1u);
    const auto& [fn, loc] = e.callStack()->front();
    EXPECT_EQ(fn, "error");
    EXPECT_EQ(loc, (SrcLoc{"layoutdoc", "Text.PrettyPrint.ANSI.Fitter.Internal",
                           "./Text/PrettyPrint/ANSI/Fitter/Internal", 1141, 31, 1141, 36}));
  }
  EXPECT_EQ(out, "before");

  // On a handle: the text before the failure is written, then line 1159.
  char path[] = "/tmp/layoutdocXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  {
    Handle h = fdToHandle(fd, true);
    try {
      displayIO(h, renderPretty(0.4f, 80, Cat(red(text("ok")), flatten(hardline))));
      FAIL() << "no error";
    } catch (const ErrorCall& e) {
      EXPECT_EQ(e.callStack()->front().second.srcLocStartLine, 1159);
    }
    hPutDoc(h, layoutdoc::empty);  // writes nothing
    hPutDoc(h, Cat(text("then"), layoutdoc::empty));
    hClose(h);
  }
  std::ifstream in(path);
  std::stringstream got;
  got << in.rdbuf();
  std::remove(path);
  EXPECT_EQ(got.str(), "\x1b[91mok\x1b[0mthen");
}

TEST(Styles, PlainAndOperations) {
  EXPECT_EQ(items(renderPretty(0.4f, 80, plain(red(text("x"))))), items(renderPretty(0.4f, 80, text("x"))));
  Doc styled = group(besideLine(bold(underline(text("a"))), oncolor(Green, Italicize(false, text("b")))));
  EXPECT_EQ(items(renderPretty(0.4f, 80, plain(styled))), "T1\"a\" C' ' T1\"b\" E");
  EXPECT_EQ(items(renderPretty(0.4f, 1, plain(styled))), "T1\"a\" L0 T1\"b\" E");
  EXPECT_EQ(items(renderPretty(0.4f, 80, plain(RestoreFormat(Nothing, Nothing, Just(BoldIntensity), Nothing, Nothing)))),
            "E");
  EXPECT_EQ(items(renderPretty(0.4f, 80, plain(column([](Int) { return red(text("c")); })))), "T1\"c\" E");

  struct Case {
    Doc d;
    SGR first;
  };
  const Case cases[] = {
      {black(layoutdoc::empty), SetColor(Foreground, Vivid, Black)},
      {dullmagenta(layoutdoc::empty), SetColor(Foreground, Dull, Magenta)},
      {oncyan(layoutdoc::empty), SetColor(Background, Vivid, Cyan)},
      {ondullyellow(layoutdoc::empty), SetColor(Background, Dull, Yellow)},
      {dullcolor(White, layoutdoc::empty), SetColor(Foreground, Dull, White)},
      {ondullcolor(Red, layoutdoc::empty), SetColor(Background, Dull, Red)},
      {colorFunctions(Blue).first(layoutdoc::empty), SetColor(Foreground, Vivid, Blue)},
      {colorFunctions(Blue).second(layoutdoc::empty), SetColor(Foreground, Dull, Blue)},
      {oncolorFunctions(Green).second(layoutdoc::empty), SetColor(Background, Dull, Green)},
      {debold(layoutdoc::empty), SetConsoleIntensity(NormalIntensity)},
      {underline(layoutdoc::empty), SetUnderlining(SingleUnderline)},
  };
  for (const Case& c : cases) {
    SimpleDoc s = renderPretty(0.4f, 80, c.d);
    ASSERT_EQ(s.kind(), SimpleDocKind::SSGR);
    EXPECT_EQ(s.sgrs(), std::vector<SGR>{c.first});
  }
}

TEST(Laziness, EndlessFillSep) {
  List<Doc> words = repeat(text("word"));
  String out;
  SimpleDoc s = renderPretty(0.4f, 80, fillSep(words));
  while (static_cast<Int>(out.size()) < 1000) {
    switch (s.kind()) {
      case SimpleDocKind::SText:
        out += s.string();
        break;
      case SimpleDocKind::SChar:
        out += ' ';
        break;
      case SimpleDocKind::SLine:
        out += '\n';
        break;
      default:
        FAIL() << "stream ended";
    }
    SimpleDoc n = s.rest();
    s = std::move(n);
  }
  // Ribbon 32: six words and their spaces, 29 characters, to a line.
  EXPECT_EQ(out.substr(0, 30), "word word word word word word\n");
}

TEST(Laziness, MillionPartsInLoops) {
  const Int n = 1000000;
  // Nothing holds the document but the layout, which frees it as it goes.
  Int lines = 0, chars = 0;
  SimpleDoc s = renderPretty(
      0.4f, 80, sep(list::map([](Int i) { return int_(i); }, rangeFromTo(Int(1), n))));
  for (;;) {
    SimpleDocKind k = s.kind();
    if (k == SimpleDocKind::SEmpty) break;
    if (k == SimpleDocKind::SLine) ++lines;
    if (k == SimpleDocKind::SText) chars += s.length();
    SimpleDoc next = s.rest();
    s = std::move(next);
  }
  EXPECT_EQ(lines, n - 1);
  // A document whose spine is one million deep, left-nested this time, shown.
  Doc left = layoutdoc::empty;
  for (Int i = 0; i < n; ++i) left = Cat(std::move(left), char_(U'a'));
  EXPECT_EQ(show(left).size(), static_cast<std::size_t>(n));
  EXPECT_GT(chars, n);
}

}  // namespace LayoutTest
