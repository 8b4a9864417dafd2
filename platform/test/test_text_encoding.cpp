// Text encodings and their facility, string formatting for printf
// arguments, syntax-tree values, and the short byte string's fill-once arrays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "strata/Control/Exception.hpp"
#include "strata/Data/ByteString/Short.hpp"
#include "strata/Kiln/IO/Encoding.hpp"
#include "strata/Kiln/Syntax.hpp"
#include "strata/Text/Printf.hpp"

using namespace strata;

namespace test_text_encoding {
// The bytes are copied inside the callback, so the result does not depend on how long the lent
// pointer stays valid. An encoding error passes through to the caller, which the refusal check
// below relies on.
std::vector<Word8> encodeAll(std::u32string_view cs) {
  std::vector<Word8> out;
  encoding::withCStringLen(encoding::utf8(), cs, [&out](const Word8* p, Int n) { out.assign(p, p + n); });
  return out;
}
}  // namespace test_text_encoding
using namespace test_text_encoding;

TEST(TextEncoding, Utf8RoundTripsAndRefuses) {
  // One character for each encoded length plus the highest code point: 1 + 2 + 3 + 4 + 4 makes 14
  // bytes.
  std::u32string cs = U"a\u00e9\u20ac\U0001F600\U0010FFFF";
  std::vector<Word8> bytes = encodeAll(cs);
  EXPECT_EQ(bytes.size(), 1u + 2 + 3 + 4 + 4);
  EXPECT_EQ(encoding::peekCStringLen(encoding::utf8(), bytes.data(), Int(bytes.size())), cs);
  EXPECT_TRUE(encodeAll(U"").empty());
  try {
    // The good prefix shows that an error late in the text still refuses the whole. The message
    // names the character in decimal: 0xDFFF is 57343.
    encodeAll(std::u32string(U"ok") + Char(0xDFFF));
    // Without this line a call that failed to throw would let the test pass silently.
    ADD_FAILURE() << "no error";
  } catch (const IOException& e) {
    EXPECT_EQ(e.ioeType(), IOErrorType::InvalidArgument);
    EXPECT_EQ(e.ioeDescription(), "cannot encode character '\\57343'");
  }
  // In turn: a sequence cut short, an encoded surrogate, an overlong NUL, a code point just past
  // U+10FFFF, and a continuation byte with no lead.
  for (std::vector<Word8> bad : {std::vector<Word8>{0xC3}, {0xED, 0xA0, 0x80}, {0xC0, 0x80}, {0xF4, 0x90, 0x80, 0x80}, {0x80}}) {
    EXPECT_THROW(encoding::peekCStringLen(encoding::utf8(), bad.data(), Int(bad.size())), IOException);
  }
  // An embedded NUL is a character like any other.
  std::vector<Word8> nul{'a', 0, 'b'};
  EXPECT_EQ(encoding::peekCStringLen(encoding::utf8(), nul.data(), 3), (std::u32string{U'a', 0, U'b'}));
}

TEST(Printf, StringFormatting) {
  using namespace strata::printf;
  // Width counts characters, not bytes. The text is three characters in five bytes, so width 5
  // adds two spaces; counting bytes would add none.
  EXPECT_EQ(formatString(U"\u00e9t\u00e9", FieldFormat::of('s').withWidth(5)), "  \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(formatString(U"ab", FieldFormat::of('v').withWidth(4).leftAdjusted()), "ab  ");
  // Precision cuts the text to three characters, and a width smaller than the result never
  // shortens it further.
  EXPECT_EQ(formatString(U"abcdef", FieldFormat::of('s').withPrecision(3).withWidth(1)), "abc");
  EXPECT_EQ(PrintfArg<String>::formatArg("xy", FieldFormat::of('s').withWidth(3)), " xy");
  try {
    formatString(U"a", FieldFormat::of('d'));
    ADD_FAILURE();
  } catch (const ErrorCall& e) {
    EXPECT_EQ(e.message(), "printf: bad formatting char 'd'");
  }
  // With nothing left to read there is no format character to return, so this is an error.
  EXPECT_THROW(parseFormatDefault(U""), ErrorCall);
  // Only the first character is consumed; the rest is handed back with its leading space.
  FormatParse p = parseFormatDefault(U"s rest");
  EXPECT_EQ(p.fpChar, U's');
  EXPECT_EQ(p.fpRest, " rest");
}

TEST(Syntax, ExpressionsCompareByStructure) {
  using namespace strata::syntax;
  Name f = Name::global("f", "pkg", "M");
  // The two trees are built separately, so they are equal by content and not by identity.
  EXPECT_EQ(appE(varE(f), litE(stringL(U"ab"))), appE(varE(f), litE(stringL(U"ab"))));
  EXPECT_FALSE(appE(varE(f), litE(stringL(U"ab"))) == appE(varE(f), litE(stringL(U"ac"))));
  EXPECT_FALSE(varE(f) == varE(Name::global("f", "pkg", "N")));
  // The number is the position of the application form among the alternatives, so reordering them
  // changes it.
  EXPECT_EQ(appE(varE(f), varE(f)).index(), 2u);
}

TEST(ShortByteStringArrays, FilledOnceAndShared) {
  // create hands back the writable array through this reference. It has to be filled before the
  // value is read or shared.
  Word8* out = nullptr;
  bytestring::ShortByteString s = bytestring::ShortByteString::create(3, out);
  out[0] = 1, out[1] = 2, out[2] = 3;
  EXPECT_EQ(s.unpack(), (std::vector<Word8>{1, 2, 3}));
  // Equal data pointers show that the prefix copied nothing; only its length differs.
  bytestring::ShortByteString prefix(s.storage(), 2);
  EXPECT_EQ(prefix.data(), s.data());
  EXPECT_EQ(prefix.length(), 2);
  // out still points at the earlier array here, so an empty create has to reset it to null.
  EXPECT_TRUE(bytestring::ShortByteString::create(0, out).null());
  EXPECT_EQ(out, nullptr);
}

// Up to 16 bytes live in the value, longer arrays on the heap: every copy,
// move, assignment and swap between the two kinds keeps the bytes.
TEST(ShortByteStringArrays, InlineAndHeapValuesMixed) {
  using bytestring::ShortByteString;
  const std::string text = "0123456789abcdefghij";
  std::vector<ShortByteString> vs;
  // The sizes straddle the limit: 0, 1, 15 and 16 stay inline, while 17 and 20 go to the heap.
  for (size_t n : {0, 1, 15, 16, 17, 20}) vs.push_back(ShortByteString::copy(text.data(), Int(n)));
  auto str = [](const ShortByteString& s) { return std::string(reinterpret_cast<const char*>(s.data()), size_t(s.length())); };
  EXPECT_TRUE(vs[2].isInline());
  EXPECT_TRUE(vs[3].isInline());
  EXPECT_FALSE(vs[4].isInline());
  EXPECT_TRUE(vs[3].storage() == nullptr);
  for (size_t i = 0; i < vs.size(); ++i) {
    // The pairs cover inline with inline, inline with heap, heap with heap, and a value with its
    // own copy.
    for (size_t j = 0; j < vs.size(); ++j) {
      ShortByteString a = vs[i], b = vs[j];
      a.swap(b);
      EXPECT_EQ(str(a), str(vs[j]));
      EXPECT_EQ(str(b), str(vs[i]));
      // After the swap a holds the bytes of vs[j], and they move on to c. The next line then
      // assigns to the moved-from a, which must still accept a new value of either kind.
      ShortByteString c = std::move(a);
      a = vs[i];
      EXPECT_EQ(str(a), str(vs[i]));
      a = std::move(c);
      EXPECT_EQ(a, vs[j]);
      // The order must match that of std::string. All the texts are prefixes of one string, so the
      // shorter one comes first.
      EXPECT_EQ(a <=> vs[i], str(vs[j]) <=> str(vs[i]));
    }
  }
  // An inline value has no array to share; a heap array prefix stays shared.
  ShortByteString big = vs[5];
  EXPECT_EQ(big.data(), vs[5].data());
  ShortByteString small = vs[1];
  EXPECT_NE(small.data(), vs[1].data());
}
