// Scientific numbers (order and formats without expanding exponents), the
// text builder's chunks, the JSON model's scalar texts, and its values'
// copies and assignments across constructors.
#include <gtest/gtest.h>

#include <cmath>

#include "strata/Data/Jsonic.hpp"
#include "strata/Data/Scientific.hpp"
#include "strata/Data/Text/Lazy/Builder.hpp"

using namespace strata;

namespace test_text_builder_scientific {

// Builds c times ten to the power e, so sci(15, -1) is 1.5. Taking plain Ints keeps the expected
// values below short; the coefficient itself is an unbounded Integer.
Scientific sci(Int c, Int e) { return scientific(Integer(c), e); }

TEST(Scientific, OrderWithoutExpanding) {
  // 15·10^-1 and 1500·10^-3 are both 1.5, so equality has to go by value and not by the
  // coefficient and exponent as given.
  EXPECT_EQ(sci(15, -1), sci(1500, -3));
  EXPECT_LT(sci(1, 0), sci(11, -1));
  EXPECT_LT(sci(-2, 0), sci(-1, 0));
  // Writing this number out would take a billion digits. The signs alone settle the order here,
  // and the next two lines need only magnitudes, so a comparison that aligns the exponents first
  // would run out of time or memory.
  EXPECT_LT(sci(-1, 1000000000), sci(0, 0));
  // 99999·10^18 is just under 10^23. Its longer coefficient must not outweigh the far larger
  // exponent on the left.
  EXPECT_GT(sci(1, 1000000000), sci(99999, 18));
  EXPECT_LT(sci(1, -1000000000), sci(1, -999999999));
  // Zero has no magnitude, so its exponent must not take part in equality.
  EXPECT_EQ(sci(0, 5), sci(0, -7));
  EXPECT_EQ(fromRational(Rational(Integer(3), Integer(8))), sci(375, -3));
  // 3/8 ends after three decimals, but 1/3 never ends, so the conversion has to report an error
  // instead of producing digits forever.
  EXPECT_THROW(fromRational(Rational(Integer(1), Integer(3))), ErrorCall);
}

TEST(Scientific, Formats) {
  struct Case {
    Scientific x;
    const char *exponent, *fixed, *generic;
  };
  // The generic column shows where the layout changes: 9999999 is still written out while 10^7
  // takes an exponent, and 0.05 takes one while 1.5 does not. Zero counts as a fixed case.
  const Case cases[] = {
      {sci(15, -1), "1.5e0", "1.5", "1.5"},
      {sci(0, 3), "0.0e0", "0.0", "0.0"},
      {sci(-120, 0), "-1.2e2", "-120.0", "-120.0"},
      {sci(5, -2), "5.0e-2", "0.05", "5.0e-2"},
      {sci(1, 7), "1.0e7", "10000000.0", "1.0e7"},
      {sci(9999999, 0), "9.999999e6", "9999999.0", "9999999.0"},
      {sci(1, 1000000000), "1.0e1000000000", nullptr, "1.0e1000000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatScientific(FPFormat::Exponent, c.x), c.exponent);
    // A null fixed text marks a value whose expansion would be about a billion characters long, so
    // that format is left out for it.
    if (c.fixed) {
      EXPECT_EQ(formatScientific(FPFormat::Fixed, c.x), c.fixed);
    }
    EXPECT_EQ(formatScientific(FPFormat::Generic, c.x), c.generic);
  }
  // The count is taken without building the text: 1 and a billion zeros make 1000000001 digits,
  // and the 0 after the point adds one more.
  EXPECT_EQ(fixedDigitCount(sci(1, 1000000000)), 1000000002);
  EXPECT_EQ(fixedDigitCount(sci(5, -2)), 3);  // 0.05
  // The double nearest to 0.1 is not exactly a tenth. The result comes from the short decimal
  // digits that identify the double, not from its exact binary value.
  EXPECT_EQ(fromFloatDigits(0.1), sci(1, -1));
  EXPECT_EQ(fromFloatDigits(-2.5e-300), sci(-25, -301));
}

TEST(TextBuilder, ChunksHoldWholeCharacters) {
  // Three-byte characters across many buffers: every chunk is whole text.
  String big;
  for (int i = 0; i < 20000; ++i) big += "\xE2\x82\xAC";  // U+20AC
  // The single byte in front shifts the three-byte characters off their natural alignment, and the
  // text ends in a four-byte one. The whole comes to 60005 bytes.
  text::lazy::Builder b = text::lazy::fromString("a") + text::lazy::fromString(big) + text::lazy::singleton(U'\U0001F600');
  text::lazy::Text t = text::lazy::toLazyText(b);
  Int chunks = 0;
  for (const text::Text& c : t.chunks()) {
    ++chunks;
    // pack replaces ill-formed bytes, so a chunk that began or ended inside a character would come
    // back changed.
    EXPECT_EQ(text::Text::pack(c.view()), c);  // no replacement: well-formed
  }
  // With a single chunk the loop above would prove nothing about boundaries.
  EXPECT_GT(chunks, 1);
  EXPECT_EQ(t.unpack(), "a" + big + "\xF0\x9F\x98\x80");
  std::vector<Word8> bytes = text::lazy::encodeUtf8(t).unpack();
  EXPECT_EQ(String(bytes.begin(), bytes.end()), t.unpack());
}

TEST(Jsonic, ScalarTexts) {
  auto txt = [](const text::lazy::Builder& b) { return text::lazy::toLazyText(b).unpack(); };
  EXPECT_EQ(txt(jsonic::encodeString(text::Text::pack("a\"\\\b\f\n\r\t\x1f/\xC3\xA9"))),
            "\"a\\\"\\\\\\b\\f\\n\\r\\t\\u001f/\xC3\xA9\"");
  EXPECT_EQ(txt(jsonic::encodeNumber(sci(12, 3))), "12000");
  EXPECT_EQ(txt(jsonic::encodeNumber(sci(-5, -1))), "-0.5");
  // Whole numbers of moderate size are written out, as with 12000 above, but this one keeps its
  // exponent rather than growing to 2001 digits.
  EXPECT_EQ(txt(jsonic::encodeNumber(sci(1, 2000))), "1.0e2000");
  EXPECT_EQ(txt(jsonic::encodeBool(true)) + txt(jsonic::encodeNull()), "truenull");
  // JSON has no spelling for NaN, so it turns into null.
  EXPECT_EQ(jsonic::toJSON(std::nan("")).kind(), jsonic::Value::Kind::Null);
  // The same key is given twice: one entry remains, and the later value, 2, wins.
  jsonic::Value o = jsonic::Object_({{text::Text::pack("k"), jsonic::toJSON(Int(1))},
                                     {text::Text::pack("k"), jsonic::toJSON(Int(2))}});
  ASSERT_EQ(o.object().size(), 1);
  EXPECT_EQ(o.object().lookup(text::Text::pack("k"))->number(), sci(2, 0));
}

// A value's constructor and payload as text, for comparing values.
String describeValue(const jsonic::Value& v) {
  using K = jsonic::Value::Kind;
  auto txt = [](const text::lazy::Builder& b) { return text::lazy::toLazyText(b).unpack(); };
  switch (v.kind()) {
    case K::Object: {
      String s = "{";
      // Keys come out in ascending order, so the text does not depend on insertion order. Each
      // entry leaves a trailing comma, which the expected strings must include.
      for (const auto& [k, x] : v.object().toAscList()) s += k.unpack() + ":" + describeValue(x) + ",";
      return s + "}";
    }
    case K::Array: {
      String s = "[";
      for (const auto& x : v.array().elements()) s += describeValue(x) + ",";
      return s + "]";
    }
    case K::String: return txt(jsonic::encodeString(v.string()));
    case K::Number: return txt(jsonic::encodeNumber(v.number()));
    case K::Bool: return v.boolean() ? "true" : "false";
    case K::Null: return "null";
  }
  return "?";
}

TEST(Jsonic, CopiesAndAssignmentsAcrossConstructors) {
  using namespace jsonic;
  auto k = [](const char* s) { return text::Text::pack(s); };
  // One value for each case in describeValue, so the pairs below cross every two of these kinds.
  // The smallest Int64 is written as a subtraction because its magnitude does not fit a signed
  // 64-bit literal.
  const std::vector<Value> vs = {
      Object_({{k("a"), toJSON(Int(1))}, {k("b"), Array_({toJSON(true), Null})}}),
      Array_({String_(k("x")), toJSON(Word64(18446744073709551615ull)), toJSON(Int64(-9223372036854775807 - 1))}),
      String_(k("a string long enough to live on the heap")),
      Number(sci(-5, -1)),
      Bool_(false),
      Null,
  };
  std::vector<String> want;
  for (const Value& v : vs) want.push_back(describeValue(v));
  // Both integers lie beyond 2^53, where a detour through double would change the digits.
  EXPECT_EQ(want[1], "[\"x\",18446744073709551615,-9223372036854775808,]");
  // All 36 ordered pairs run, including i equal to j, where the kind stays the same and only the
  // payload is replaced.
  for (std::size_t i = 0; i < vs.size(); ++i) {
    for (std::size_t j = 0; j < vs.size(); ++j) {
      Value a = vs[i];
      // The old payload has to be released as its own kind and the new one built as another.
      a = vs[j];
      EXPECT_EQ(describeValue(a), want[j]) << i << " = " << j;
      // c is a separate copy because the move below may empty it, and vs must stay intact for
      // later rounds.
      Value b = vs[i], c = vs[j];
      b = std::move(c);
      EXPECT_EQ(describeValue(b), want[j]) << i << " <- " << j;
      Value d(std::move(b));
      EXPECT_EQ(describeValue(d), want[j]);
    }
    Value self = vs[i];
    // The cast selects copy assignment from the object itself, which must not release the payload
    // before reading it.
    self = static_cast<const Value&>(self);
    Value& alias = self;  // a self-move the compiler does not flag
    self = std::move(alias);
    EXPECT_EQ(describeValue(self), want[i]);
  }
  // A value replaced by a part of itself: the part outlives the whole.
  Value nested = Array_({Array_({String_(k("inner text that is not short"))})});
  // The right-hand side is an element of the array that nested holds, so releasing the old array
  // first would destroy the source.
  nested = nested.array().elements()[0];
  EXPECT_EQ(describeValue(nested), "[\"inner text that is not short\",]");
  // Here a temporary takes its own hold on the element before the assignment replaces the array
  // around it.
  nested = Value(nested.array().elements()[0]);
  EXPECT_EQ(describeValue(nested), "\"inner text that is not short\"");
}

}  // namespace test_text_builder_scientific
