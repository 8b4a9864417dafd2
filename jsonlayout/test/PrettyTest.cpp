// The JSON pretty printer: layouts under each indentation, member order,
// number formats and laziness of the output.
#include <gtest/gtest.h>

#include "strata/Data/Jsonic/Encode/Pretty.hpp"

using namespace strata;
using namespace strata::jsonlayout;
using jsonic::Array_;
using jsonic::Bool_;
using jsonic::Null;
using jsonic::Number;
using jsonic::Object_;
using jsonic::String_;

namespace PrettyTest {

Text t(const char* s) { return Text::pack(s); }
// The value is c times ten to the e, so num(15, -1) is 1.5 and num(1500, -2) is 15.
Value num(Int c, Int e = 0) { return Number(scientific(Integer(c), e)); }

// Unpacking forces the whole output, so the first-chunk check in the laziness test works on the
// lazy string itself.
String bytesOf(const bytestring::lazy::ByteString& b) {
  std::vector<Word8> v = b.unpack();
  return String(v.begin(), v.end());
}
String render(const Config& c, const Value& v) { return bytesOf(encodePrettyWith(c, v)); }
// Changes one field of a copy of defConfig, so a test varies a single setting and keeps the
// default order, number format and missing final line break.
Config with(Indent i) {
  Config c = defConfig;
  c.confIndent = i;
  return c;
}
Config with(NumberFormat f) {
  Config c = defConfig;
  c.confNumFormat = f;
  return c;
}

// b: ["x", {}], a: true, inserted b first.
const Value example = Object_({{t("b"), Array_({String_(t("x")), Object_({})})}, {t("a"), Bool_(true)}});

// Member a is printed before b although b was inserted first: the default comparison calls all
// keys equal, which leaves the map's ascending order. The empty object stays on one line inside a
// broken-up array.
TEST(Layout, WorkedExample) {
  EXPECT_EQ(bytesOf(encodePretty(example)),
            "{\n"
            "    \"a\": true,\n"
            "    \"b\": [\n"
            "        \"x\",\n"
            "        {}\n"
            "    ]\n"
            "}");
  // render and encodePretty go through the byte encoder; this compares the text builder's entry
  // point with it.
  EXPECT_EQ(toLazyText(encodePrettyToTextBuilder(example)).unpack(), bytesOf(encodePretty(example)));
}

TEST(Layout, EveryIndent) {
  struct Case {
    Indent indent;
    String expect;
  };
  // Zero and negative widths differ. Spaces(0) drops the line breaks and also the space after the
  // colon, while Spaces(-1) keeps both and only indents by nothing.
  const Case cases[] = {
      {Spaces(0), "{\"a\":true,\"b\":[\"x\",{}]}"},
      {Spaces(2), "{\n  \"a\": true,\n  \"b\": [\n    \"x\",\n    {}\n  ]\n}"},
      {Spaces(-1), "{\n\"a\": true,\n\"b\": [\n\"x\",\n{}\n]\n}"},
      {Tab, "{\n\t\"a\": true,\n\t\"b\": [\n\t\t\"x\",\n\t\t{}\n\t]\n}"},
  };
  for (const Case& c : cases) EXPECT_EQ(render(with(c.indent), example), c.expect);
}

TEST(Layout, EmptyContainersAndScalars) {
  const Indent indents[] = {Spaces(4), Spaces(0), Spaces(-3), Tab};
  // With nothing inside, no line break is written between the brackets, whatever the indentation.
  for (const Indent& i : indents) {
    EXPECT_EQ(render(with(i), Object_({})), "{}");
    EXPECT_EQ(render(with(i), Array_({})), "[]");
  }
  Config nl = defConfig;
  nl.confTrailingNewline = true;
  struct Case {
    Value v;
    String expect;
  };
  // In the string, quote, backslash and characters below 0x20 are escaped, while 0x7f and the
  // two-byte character pass through as they are. 1500 with exponent -2 is a whole number, so it
  // prints as 15 without a fraction.
  const Case cases[] = {
      {String_(t("q\"\\\n\t\x01\x7f\xC3\xA9")), "\"q\\\"\\\\\\n\\t\\u0001\x7f\xC3\xA9\""},
      {Bool_(false), "false"},
      {Null, "null"},
      {num(-42), "-42"},
      {num(15, -1), "1.5"},
      {num(0), "0"},
      {num(1500, -2), "15"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render(defConfig, c.v), c.expect);
    EXPECT_EQ(render(nl, c.v), c.expect + "\n");
  }
  // The final line break comes once, after the outermost bracket, and not after the nested null's
  // own line end.
  EXPECT_EQ(render(nl, Array_({Null})), "[\n    null\n]\n");
}

TEST(Layout, LongTextsAcrossChunks) {
  // Longer than one direct write and than a buffer: written piece by piece
  // without splitting a character, in keys, values and indentation alike.
  String s;
  // Each hundredth character is a line break, 90 in all, and the other 8910 take two bytes each,
  // so s has 17910 bytes and its escaped form 18000.
  for (int i = 0; i < 9000; ++i) s += i % 100 == 0 ? "\n" : "\xC3\xA9";
  String escaped;
  for (int i = 0; i < 9000; ++i) escaped += i % 100 == 0 ? "\\n" : "\xC3\xA9";
  const Value v = Object_({{Text::pack(s), Array_({String_(Text::pack(s))})}});
  // Indentation is long too: 3000 spaces at the first level and 6000 at the second.
  Config wide = with(Spaces(3000));
  EXPECT_EQ(render(wide, v), "{\n" + String(3000, ' ') + "\"" + escaped + "\": [\n" + String(6000, ' ') + "\"" + escaped +
                                 "\"\n" + String(3000, ' ') + "]\n}");
  // Each chunk is packed as text by itself and must keep its byte length, which checks that no
  // two-byte character is divided between chunks.
  for (const auto& c : encodePrettyWith(wide, v).chunks()) EXPECT_EQ(Text::pack(c.view()).lengthWord8(), c.length());
}

TEST(Numbers, GenericBoundary) {
  struct Case {
    Value v;
    String expect;
  };
  // The limit is inclusive and applies to both signs: 10^19 is written out, 10^19 + 1 takes the
  // exponent form. The value decides, not the coefficient, so 10^17 with exponent 2 prints like 1
  // with exponent 19.
  const Case cases[] = {
      {num(1, 19), "10000000000000000000"},
      {num(-1, 19), "-10000000000000000000"},
      {Number(scientific(Integer(10000000000000000000ULL), 0)), "10000000000000000000"},
      {num(9223372036854775807LL), "9223372036854775807"},
      {Number(scientific(Integer(1000000000000000000LL) * Integer(10) + Integer(1), 0)), "1.0000000000000000001e19"},
      {Number(scientific(Integer(0) - (Integer(1000000000000000000LL) * Integer(10) + Integer(1)), 0)),
       "-1.0000000000000000001e19"},
      {num(100000000000000000LL, 2), "10000000000000000000"},  // the same value, another coefficient
      {num(11, 18), "1.1e19"},
  };
  for (const Case& c : cases) EXPECT_EQ(render(defConfig, c.v), c.expect);
}

TEST(Numbers, Formats) {
  struct Case {
    Value v;
    String generic, sci, dec;
  };
  // Generic writes 42 without a fraction where Decimal writes 42.0, and it already uses the
  // exponent form for -0.005, where Decimal stays fixed.
  const Case cases[] = {
      {num(15, -1), "1.5", "1.5e0", "1.5"},
      {num(42), "42", "4.2e1", "42.0"},
      {num(-5, -3), "-5.0e-3", "-5.0e-3", "-0.005"},
      {num(0), "0", "0.0e0", "0.0"},
      {num(123456789, 0), "123456789", "1.23456789e8", "123456789.0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render(defConfig, c.v), c.generic);
    EXPECT_EQ(render(with(Scientific_), c.v), c.sci);
    EXPECT_EQ(render(with(Decimal), c.v), c.dec);
  }
  // The custom text goes in as it is, without quotes or escapes, even though <7.0e0> is not a JSON
  // number. The layout around it is still the printer's.
  Config custom = with(Custom([](Scientific x) { return text::lazy::fromString("<" + show(x) + ">"); }));
  EXPECT_EQ(render(custom, Array_({num(7)})), "[\n    <7.0e0>\n]");
}

// Decimal has to fall back to the exponent form here, for a huge positive and a huge negative
// exponent alike. By contrast 1e300 stays fixed: 301 digits and ".0" make 303 characters.
TEST(Numbers, HugeExponentStaysSmallUnderEveryFormat) {
  // Twelve bytes of input text: the fixed form would have a billion digits.
  const Value v = Array_({num(1, 1000000000), num(-1, -1000000000)});
  // Entries pair with expect by index, so both arrays must keep the same order.
  const NumberFormat formats[] = {Generic, Scientific_, Decimal,
                                  Custom([](Scientific) { return text::lazy::fromString("n"); })};
  const String expect[] = {"[1.0e1000000000,-1.0e-1000000000]", "[1.0e1000000000,-1.0e-1000000000]",
                           "[1.0e1000000000,-1.0e-1000000000]", "[n,n]"};
  for (int i = 0; i < 4; ++i) {
    Config c = with(formats[i]);
    c.confIndent = Spaces(0);
    EXPECT_EQ(render(c, v), expect[i]);
  }
  // Doubles keep the fixed form: the widest has a few hundred digits.
  EXPECT_EQ(render(with(Decimal), jsonic::toJSON(1e300)).size(), 303u);
}

TEST(Order, KeyOrder) {
  // The numbers record insertion order, z first, so a result that follows insertion instead of the
  // map's order would show.
  const Value v = Object_({{t("z"), num(1)}, {t("m"), num(2)}, {t("b"), num(3)}, {t("a"), num(4)}});
  auto keysOf = [&](const KeyCompare& cmp) {
    Config c = defConfig;
    c.confIndent = Spaces(0);
    c.confCompare = cmp;
    return render(c, v);
  };
  // Keys m and z are not listed and compare equal, so they keep their ascending order behind b and
  // a.
  EXPECT_EQ(keysOf(keyOrder({t("b"), t("a")})), "{\"b\":3,\"a\":4,\"m\":2,\"z\":1}");
  EXPECT_EQ(keysOf(keyOrder({})), "{\"a\":4,\"b\":3,\"m\":2,\"z\":1}");
  // The second z changes nothing, since a key's first occurrence sets its place.
  EXPECT_EQ(keysOf(keyOrder({t("z"), t("b"), t("z")})), "{\"z\":1,\"b\":3,\"a\":4,\"m\":2}");
  // b stands at 0 and again at 2, with a at 1. Counting from the first occurrence gives LT; the
  // last would give GT.
  EXPECT_EQ(keyOrder({t("b"), t("a"), t("b")}, t("b"), t("a")), LT);
  EXPECT_EQ(keyOrder({t("b")}, t("x"), t("y")), EQ);
  EXPECT_EQ(keyOrder({t("b")}, t("x"), t("b")), GT);
  // A comparison on the keys themselves, descending.
  EXPECT_EQ(keysOf(KeyCompare([](Text a, Text b) { return compare(b, a); })), "{\"z\":1,\"m\":2,\"b\":3,\"a\":4}");
}

TEST(Laziness, OutputBeforeTheWholeValueIsWalked) {
  // A failing comparison inside the last of many members is reached only
  // when its part of the text is demanded.
  std::vector<Value> xs;
  // Each element takes 31 bytes with its indentation, quotes, comma and line break, so about
  // 620000 bytes come before the object.
  for (int i = 0; i < 20000; ++i) xs.push_back(String_(t("some text of an element")));
  // Two members are needed, because sorting a single one would call no comparison.
  xs.push_back(Object_({{t("a"), num(1)}, {t("b"), num(2)}}));
  Config c = defConfig;
  c.confCompare = KeyCompare([](Text, Text) -> Ordering { throw std::runtime_error("compared"); });
  bytestring::lazy::ByteString out = encodePrettyWith(c, Array_(xs));
  // Taking the first chunk must not reach the throwing comparison; toChunks below demands the rest
  // and does.
  auto first = out.unconsChunk();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->first.view().substr(0, 6), "[\n    ");
  EXPECT_THROW(out.toChunks(), std::runtime_error);
}

TEST(Laziness, DeepNestingUsesNoStack) {
  Value v = Array_({});
  // The innermost empty array and 100000 wrappers make 100001 pairs of brackets, hence 200002
  // bytes.
  for (int i = 0; i < 100000; ++i) v = Array_({v});
  Config c = defConfig;
  c.confIndent = Spaces(0);
  String s = render(c, v);
  EXPECT_EQ(s.size(), 200002u);
  EXPECT_EQ(s.substr(0, 3), "[[[");
}

}  // namespace PrettyTest
