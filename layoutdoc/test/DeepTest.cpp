// Documents a hundred thousand to a million parts long or deep, laid out and
// shown on a host thread's stack, each result checked. Groups nested inside
// one line make fit tests nest; chains of flatten and plain resolve in turn;
// groups nested over alignment test every level over the same parts.
#include <gtest/gtest.h>

#include "strata/Text/PrettyPrint/ANSI/Fitter.hpp"
#include "strata_test/DeepCases.hpp"

namespace DeepTest {

using namespace strata;
using namespace strata::layoutdoc;

constexpr Int kNested = 100000;  // levels that each hold a test, a frame and a stream
constexpr Int kLong = 1000000;   // parts laid out in a loop

// Renders and collects the whole output as one string. The fraction limits how much of the width a
// line's text may fill, so cases that need the full width pass 1.0.
String pretty(Float fraction, Int width, const Doc& d) { return displayS(renderPretty(fraction, width, d)).text(); }

List<Doc> copies(Int n, const Doc& d) { return list::map([d](Int) { return d; }, rangeFromTo(Int(1), n)); }

// Wraps d in f n times, the last call ending up outermost; zero rounds return d as it came. Since
// f is a plain function pointer, only lambdas without captures can be passed, which is why the
// column cases below write their own loops.
Doc nested(Int n, Doc d, Doc (*f)(Doc)) {
  for (Int i = 0; i < n; ++i) d = f(std::move(d));
  return d;
}

String repeated(Int n, const String& s) {
  String out;
  for (Int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(Deep, LongAndDeepDocuments) {
  strata_test::onHostStackEach({
      {"hcat of empty groups",
       [] { EXPECT_EQ(pretty(0.4f, 80, hcat(copies(kNested, group(layoutdoc::empty)))), ""); }},
      {"hcat of empty groups under a caller's test, which nests on fresh stacks",
       [] {
         const FitsTest own([](Int p, Int m, Int v, SimpleDoc s) { return fits1(p, m, v, std::move(s)); });
         const SimpleDoc s = renderFits(own, 0.4f, 80, hcat(copies(kNested / 10, group(layoutdoc::empty))));
         // Empty groups must leave no trace in the stream, not even an empty text node.
         EXPECT_EQ(s.kind(), SimpleDocKind::SEmpty);
       }},
      {"fillCat of empty documents", [] { EXPECT_EQ(pretty(0.4f, 80, fillCat(copies(kNested, layoutdoc::empty))), ""); }},
      {"fillSep of words on a page ten million wide",
       [] {
         const String s = pretty(1.0f, 10000000, fillSep(copies(kNested, text("word"))));
         // 100000 words of 4 characters and 99999 single separators make 499999, far below the
         // page width, so no separator may turn into a line break.
         EXPECT_EQ(s.size(), std::size_t(5 * kNested - 1));
         EXPECT_EQ(s.find('\n'), String::npos);
       }},
      {"styled empty groups",
       [] {
         // Each copy writes its own colour and reset although there is no text between them;
         // neighbouring pairs are not merged.
         EXPECT_EQ(pretty(0.4f, 80, hcat(copies(kNested, red(group(layoutdoc::empty))))),
                   repeated(kNested, "\x1b[91m\x1b[0m"));
       }},
      {"group nested, flat",
       [] { EXPECT_EQ(pretty(0.4f, 80, nested(kNested, besideLine(text("a"), text("b")), &group)), "a b"); }},
      {"group nested over a text wider than the page",
       [] {
         // The flat form "abcdef b" needs 8 columns of 4, so the broken layout is left. The long
         // text itself is not split.
         EXPECT_EQ(pretty(0.4f, 4, nested(kNested, besideLine(text("abcdef"), text("b")), &group)), "abcdef\nb");
       }},
      {"group nested, smart",
       [] {
         // "ab c" is exactly 4 columns, the page width. It needs fraction 1.0, as a smaller ribbon
         // would force the break.
         EXPECT_EQ(displayS(renderSmart(1.0f, 4, nested(kNested, besideLine(text("ab"), text("c")), &group))).text(),
                   "ab c");
       }},
      {"flatten nested", [] { EXPECT_EQ(pretty(0.4f, 1, nested(kNested, besideLine(text("a"), text("b")), &flatten)), "a b"); }},
      {"plain nested", [] { EXPECT_EQ(pretty(0.4f, 80, nested(kNested, red(text("x")), &plain)), "x"); }},
      {"group over align nested over a text wider than the page",  // each level tested and failing
       [] {
         const Doc d = nested(kNested, besideLine(text("abcdef"), text("b")), [](Doc x) { return group(align(x)); });
         EXPECT_EQ(pretty(0.4f, 4, d), "abcdef\nb");
         EXPECT_EQ(displayS(renderSmart(0.4f, 4, d)).text(), "abcdef\nb");
       }},
      {"group over a column function nested, and flat on a wide page",
       [] {
         Doc d = besideLine(text("abcdef"), text("b"));
         // The capture by value keeps the previous level before d is assigned. Captured by
         // reference, the function would return the very document that holds it.
         for (Int i = 0; i < kNested; ++i) d = group(column([d](Int) { return d; }));
         EXPECT_EQ(pretty(0.4f, 4, d), "abcdef\nb");
         EXPECT_EQ(pretty(1.0f, 80, d), "abcdef b");
       }},
      {"group over align nested, a word after each level",
       [] {
         // Alignment starts at column 0 on every level, so "b" is not indented, and the trailing
         // words add no break of their own: all 100000 of them follow "b" on its line.
         const Doc d =
             nested(kNested, besideLine(text("abcdef"), text("b")), [](Doc x) { return group(align(beside(x, text("x")))); });
         EXPECT_EQ(pretty(0.4f, 4, d), "abcdef\nb" + repeated(kNested, "x"));
       }},
      {"flatten over column, nested",
       [] {
         Doc d = besideLine(text("a"), text("b"));
         // Flattening has to reach through each function to its result. On a page of width 1 the
         // answer is still "a b", because a flattened line has no broken form to fall back to.
         for (Int i = 0; i < kNested; ++i) d = flatten(column([d](Int) { return d; }));
         EXPECT_EQ(pretty(0.4f, 1, d), "a b");
       }},
      {"styles nested",
       [] {
         Doc d = text("x");
         for (Int i = 0; i < kNested; ++i) d = bold(std::move(d));
         const String s = pretty(0.4f, 80, d);
         // The two sequences are 6 and 4 characters, hence 10. Leaving the second outermost level
         // resets and turns bold on again, since one bold is still open; leaving the outermost
         // only resets.
         EXPECT_EQ(s.substr(s.size() - 10), "\x1b[0;1m\x1b[0m");  // the last two restores
         EXPECT_EQ(pretty(0.4f, 80, plain(d)), "x");
       }},
      {"a long line tested by one group",  // held whole until the test ends
       [] {
         const String s = pretty(1.0f, 10 * kNested, group(hsep(copies(kNested, char_(U'w')))));
         EXPECT_EQ(s.size(), std::size_t(2 * kNested - 1));
       }},
      {"compact layout of a million lines", [] {
         // Each line is "ab" plus a newline, except the last, giving 2999999. The count holds only
         // because the compact layout ignores the nesting of 4.
         const String s = displayS(renderCompact(nest(4, vcat(copies(kLong, text("ab")))))).text();
         EXPECT_EQ(s.size(), std::size_t(3 * kLong - 1));
       }},
  });
}

}  // namespace DeepTest
