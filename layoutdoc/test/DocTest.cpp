// Document values and combinators, checked at constructor level.
#include <gtest/gtest.h>

#include "strata/Text/PrettyPrint/ANSI/Fitter.hpp"

using namespace strata;
using namespace strata::layoutdoc;

namespace DocTest {

// A one-line picture of a document's constructors, expanding the fields.
// Functions are shown as their kind only.
String tree(const Doc& d) {
  // Recursion stops at the function kinds, whose result depends on a column, page width or nesting
  // level that is known only during layout.
  switch (d.kind()) {
    case DocKind::Fail:
      return "Fail";
    case DocKind::Empty:
      return "Empty";
    case DocKind::Char: {
      String s = "Char '";
      encodeChar(d.as<doc::Char>().ch, s);
      return s + "'";
    }
    case DocKind::Text:
      // The stored length is printed beside the string so that a case can tell a character count
      // from a byte count.
      return "Text " + std::to_string(d.as<doc::Text>().length) + " \"" + d.as<doc::Text>().string + "\"";
    case DocKind::Line:
      return "Line";
    case DocKind::FlatAlt:
    case DocKind::Cat:
    case DocKind::Union: {
      // These three kinds are all read as doc::Pair, so only the printed name tells them apart.
      const char* n = d.kind() == DocKind::FlatAlt ? "FlatAlt" : d.kind() == DocKind::Cat ? "Cat" : "Union";
      return String(n) + " (" + tree(d.as<doc::Pair>().first) + ") (" + tree(d.as<doc::Pair>().second) + ")";
    }
    case DocKind::Nest:
      return "Nest " + std::to_string(d.as<doc::Nest>().indent) + " (" + tree(d.as<doc::Nest>().doc) + ")";
    case DocKind::Column:
      return "Column";
    case DocKind::Columns:
      return "Columns";
    case DocKind::Nesting:
      return "Nesting";
    // Every kind without a case of its own lands here and hides its content, so a newly added kind
    // would also print as Style until it gets a case.
    default:
      return "Style";
  }
}

// At fraction 0.4 the ribbon is 32 of the 80 columns, so a group whose flat text is longer than
// that breaks even though the page has room.
String pretty80(const Doc& d) { return displayS(renderPretty(0.4f, 80, d)).text(); }

// The picture of an ordinary line: a break when laid out broken, a space when flattened.
const String kLine = "FlatAlt (Line) (Char ' ')";

TEST(Primitives, TextCharAndString) {
  struct Case {
    Doc d;
    String expect;
  };
  // For string, each run without newlines becomes a Text, each newline a line, and the end of
  // input Empty. So "a\n" gives Text, line, Empty, while text keeps the same newline inside one
  // Text. A group forms a Union even where both sides are alike.
  const Case cases[] = {
      {text(""), "Empty"},
      {string(""), "Empty"},
      {text("h\xC3\xA9llo"), "Text 5 \"h\xC3\xA9llo\""},  // characters, not bytes
      {text("a\nb"), "Text 3 \"a\nb\""},                  // text does not look for newlines
      {char_(U'\n'), kLine},
      {char_(U'x'), "Char 'x'"},
      {string("a\nb"), "Cat (Text 1 \"a\") (Cat (" + kLine + ") (Cat (Text 1 \"b\") (Empty)))"},
      {string("a\n"), "Cat (Text 1 \"a\") (Cat (" + kLine + ") (Empty))"},
      {string("\n\n"), "Cat (" + kLine + ") (Cat (" + kLine + ") (Empty))"},
      {fromString<Doc>("a\nb"), "Text 3 \"a\nb\""},
      {hardline, "Line"},
      {linebreak, "FlatAlt (Line) (Empty)"},
      {group(text("x")), "Union (Text 1 \"x\") (Text 1 \"x\")"},
  };
  for (const Case& c : cases) EXPECT_EQ(tree(c.d), c.expect);
}

TEST(Primitives, Flatten) {
  // A bare Line has no flat form, so flattening gives Fail, and a flat layout containing it cannot
  // be chosen.
  EXPECT_EQ(tree(flatten(hardline)), "Fail");
  // The flat form of a FlatAlt is taken as it is, line breaks and all.
  EXPECT_EQ(tree(flatten(flatAlt(text("a"), hardline))), "Line");
  // Flattening walks through Cat and Nest and swaps each FlatAlt for its second part. The Nest
  // stays, although no line is left for it to indent.
  EXPECT_EQ(tree(flatten(besideLine(text("a"), nest(2, text("b"))))),
            "Cat (Text 1 \"a\") (Cat (Char ' ') (Nest 2 (Text 1 \"b\")))");
  // Only the first side of a Union is kept; flattening the second here would have given Fail.
  EXPECT_EQ(tree(flatten(Union(text("a"), hardline))), "Text 1 \"a\"");
  // A grouped hard line falls back to the broken layout.
  EXPECT_EQ(pretty80(group(besideLine(text("a"), Cat(hardline, text("b"))))), "a\n\nb");
  // A function's result is flattened too.
  EXPECT_EQ(pretty80(flatten(column([](Int) { return line; }))), " ");
}

TEST(Lists, EmptyAndSingleton) {
  using Op = Doc (*)(List<Doc>);
  // An empty list must give Empty and a single element must come back unwrapped, with no separator
  // and no trailing Empty.
  const Op ops[] = {&hcat, &hsep, &vsep, &fillSep, &vcat, &fillCat};
  for (Op op : ops) {
    EXPECT_EQ(tree(op({})), "Empty");
    EXPECT_EQ(tree(op({text("a")})), "Text 1 \"a\"");
  }
  EXPECT_EQ(tree(vsep({text("a"), text("b")})), "Cat (Text 1 \"a\") (Cat (" + kLine + ") (Text 1 \"b\"))");
  // The swapped operands reveal the direction of the fold. From the right, b and c combine first
  // into Cat(c, b), then a joins as Cat(Cat(c, b), a). A fold from the left would give Cat(c,
  // Cat(b, a)).
  EXPECT_EQ(tree(fold([](Doc a, Doc b) { return Cat(b, a); }, {text("a"), text("b"), text("c")})),
            "Cat (Cat (Text 1 \"c\") (Text 1 \"b\")) (Text 1 \"a\")");
}

TEST(Lists, Punctuate) {
  std::vector<Doc> p = punctuate(comma, {text("a"), text("b"), text("d")}).toVector();
  // Stops the test here on a wrong size, since the lines below index the vector without a check.
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(tree(p[0]), "Cat (Text 1 \"a\") (Char ',')");
  EXPECT_EQ(tree(p[1]), "Cat (Text 1 \"b\") (Char ',')");
  EXPECT_EQ(tree(p[2]), "Text 1 \"d\"");
  EXPECT_TRUE(punctuate(comma, {}).null());
  EXPECT_EQ(tree(punctuate(comma, {text("a")}).head()), "Text 1 \"a\"");
}

TEST(Lists, EncloseSep) {
  EXPECT_EQ(tree(encloseSep(lbracket, rbracket, comma, {})), "Cat (Char '[') (Char ']')");
  // One element: no group, no alignment.
  EXPECT_EQ(tree(encloseSep(lbracket, rbracket, comma, {text("a")})), "Cat (Char '[') (Cat (Text 1 \"a\") (Char ']'))");
  // With two or more elements the result is aligned, and alignment has to ask for the current
  // column. The picture ends at that function, so the following checks compare rendered text.
  EXPECT_EQ(tree(layoutdoc::list({text("a"), text("b")})), "Column");
  EXPECT_EQ(pretty80(layoutdoc::list({int_(1), int_(2), int_(3)})), "[1,2,3]");
  EXPECT_EQ(pretty80(tupled({text("a"), text("b")})), "(a,b)");
  EXPECT_EQ(pretty80(semiBraces({text("a"), text("b")})), "{a;b}");
  // Too wide: one element per line, aligned under the opening bracket.
  Doc wide = besideSpace(text("xs ="), layoutdoc::list({text("aaaa"), text("bbbb"), text("cccc")}));
  // Flat, the text takes 21 columns of 12. Broken, the bracket sits at column 5, so each later
  // separator gets 5 spaces.
  EXPECT_EQ(displayS(renderPretty(1.0f, 12, wide)).text(), "xs = [aaaa\n     ,bbbb\n     ,cccc]");
}

TEST(Alignment, FillAndFillBreak) {
  struct Case {
    Doc d;
    String expect;
  };
  // Padding fills up to the limit: "abc" with 5 gets 2 spaces. Beyond the limit fill adds nothing,
  // while fillBreak starts a new line indented by the limit from the nesting level, not from the
  // current column, hence 3 spaces after "ababcdefg". A width is end column minus start column, so
  // it can be negative: starting at column 3 and ending at 1 gives -2.
  const Case cases[] = {
      {Cat(fill(5, text("abc")), text("|")), "abc  |"},
      {Cat(fill(5, text("abcde")), text("|")), "abcde|"},
      {Cat(fill(5, text("abcdefg")), text("|")), "abcdefg|"},  // no break
      {Cat(fillBreak(5, text("abc")), text("|")), "abc  |"},
      {Cat(fillBreak(5, text("abcde")), text("|")), "abcde|"},
      {Cat(fillBreak(5, text("abcdefg")), text("|")), "abcdefg\n     |"},
      {Cat(text("ab"), fillBreak(3, text("abcdefg"))), "ababcdefg\n   "},
      {Cat(text("> "), indent(0, vsep({text("a"), text("b")}))), "> a\n  b"},
      {Cat(text("> "), indent(2, vsep({text("a"), text("b")}))), ">   a\n    b"},
      {Cat(text("> "), hang(2, vsep({text("a"), text("b")}))), "> a\n    b"},
      {Cat(text("> "), align(vsep({text("a"), text("b")}))), "> a\n  b"},
      {width(vsep({text("abcd"), text("e")}), [](Int w) { return int_(w); }), "abcd\ne1"},
      {Cat(text("abc"), width(vsep({text("d"), text("e")}), [](Int w) { return int_(w); })), "abcd\ne-2"},
      {columns([](Maybe<Int> w) { return int_(w.value_or(-1)); }), "80"},
      {nest(3, nesting([](Int i) { return int_(i); })), "3"},
  };
  for (const Case& c : cases) EXPECT_EQ(pretty80(c.d), c.expect);
  // An indent of zero is still aligned to the current column, so it is not the same document as
  // its content.
  EXPECT_EQ(tree(indent(0, text("a"))), "Column");
  // A negative count gives an empty string, like zero.
  EXPECT_EQ(spaces(-2), "");
  EXPECT_EQ(indentation(3), "   ");
}

TEST(Values, TextForms) {
  EXPECT_EQ(pretty80(int_(-5)), "-5");
  // The product, 10 to the power 19, exceeds a signed 64-bit integer, so both factors are made
  // Integer before multiplying.
  EXPECT_EQ(pretty80(integer(Integer(10) * Integer(1000000000000000000LL))), "10000000000000000000");
  EXPECT_EQ(pretty80(double_(1.5)), "1.5");
  EXPECT_EQ(pretty80(float_(-0.5f)), "-0.5");
  // 6 over -4 is reduced by 2 and the sign moves to the numerator, which is put in parentheses
  // when negative.
  EXPECT_EQ(pretty80(rational(Rational(6, -4))), "(-3) % 2");
  EXPECT_EQ(pretty80(bool_(true)), "True");
}

TEST(Values, PrettyInterface) {
  EXPECT_EQ(pretty80(pretty(unit)), "()");
  EXPECT_EQ(pretty80(pretty(List<Int>{1, 2})), "[1,2]");
  EXPECT_EQ(pretty80(pretty(List<List<Int>>{{1}, {}})), "[[1],[]]");
  // A list of characters is shown as text, its newline becoming a line break, instead of in
  // brackets with commas.
  EXPECT_EQ(pretty80(pretty(List<Char>{U'a', U'\n', U'b'})), "a\nb");
  EXPECT_EQ(pretty80(pretty(std::pair<Int, Bool>(1, false))), "(1,False)");
  EXPECT_EQ(pretty80(pretty(std::tuple<Int, Char, Double>(1, U'x', 2.0))), "(1,x,2.0)");
  // An absent value leaves nothing behind, and a present one shows only its content, with no
  // constructor name.
  EXPECT_EQ(tree(pretty(Maybe<Int>())), "Empty");
  EXPECT_EQ(pretty80(pretty(Just(Int(3)))), "3");
  EXPECT_EQ(pretty80(pretty(List<Doc>{text("a")})), "[a]");
}

TEST(Values, SemigroupAndMonoid) {
  NonEmpty<Doc> ne(text("a"), List<Doc>{text("b"), text("c")});
  // Comparing pictures instead of rendered text also checks that both nest their Cats the same
  // way.
  EXPECT_EQ(tree(sconcat(ne)), tree(hcat({text("a"), text("b"), text("c")})));
  EXPECT_EQ(tree(sconcat(NonEmpty<Doc>(text("a"), {}))), "Text 1 \"a\"");
  EXPECT_EQ(tree(mempty<Doc>()), "Empty");
  EXPECT_EQ(pretty80(stimes(3, text("ab"))), "ababab");
}

TEST(Laziness, SubDocumentsComputedOnceWhenReached) {
  int calls = 0;
  Doc d = Doc::defer([&calls] {
    ++calls;
    return text("x");
  });
  Doc both = hcat({d, d});
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(pretty80(both), "xx");
  // Both places share one deferred document, so the result of the first visit is reused by the
  // second. Building the list had not run it at all.
  EXPECT_EQ(calls, 1);
  // A failing branch never reached is never computed.
  Doc never = Doc::defer([]() -> Doc { throw std::runtime_error("reached"); });
  // The first side fits, so layout never looks at the second; if it did, the exception would fail
  // the test.
  EXPECT_EQ(displayS(renderPretty(0.4f, 80, Union(text("ok"), never))).text(), "ok");
}

}  // namespace DocTest
