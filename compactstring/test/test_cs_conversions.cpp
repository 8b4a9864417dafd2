// The byte and text forms of short texts: binary forms and their failure,
// hashes, ordering, the text form and its reader.
#include "strata/Data/Binary/Class/Text.hpp"
#include "cs_support.hpp"

using namespace cstest;
namespace cs = strata::compactstring;
using namespace strata::compactstring::literals;

namespace test_cs_conversions {

std::vector<Word8> encoded(const binary::Put& p) { return binary::runPut(p).toStrict().unpack(); }

// A left result holds the unread input, the offset and the message; a right one has the offset at
// index 1 and the text at index 2.
auto decoded(std::vector<Word8> bytes) {
  return binary::runGetOrFail(binary::get<ShortText>(),
                              bytestring::lazy::ByteString::fromStrict(bytestring::ByteString::pack(bytes)));
}

}  // namespace test_cs_conversions
using namespace test_cs_conversions;

TEST(BinaryForm, EncodesAsTheShortByteString) {
  // The length takes 8 bytes, most significant first, and counts UTF-8 bytes, not characters: the
  // single U+00E9 is C3 A9, so it is 2.
  EXPECT_EQ(encoded(binary::put(txt(U"\u00e9"))), (std::vector<Word8>{0, 0, 0, 0, 0, 0, 0, 2, 0xC3, 0xA9}));
  EXPECT_EQ(encoded(binary::put(cs::empty)), std::vector<Word8>(8, 0));
  std::vector<Word8> two(8, 0);
  // A list starts with its element count in the same 8-byte form. Two empty texts then add only
  // their zero lengths: 8 + 8 + 8 = 24 bytes.
  two[7] = 2;
  two.resize(24, 0);
  EXPECT_EQ(encoded(binary::put(List<ShortText>{cs::empty, cs::empty})), two);
  for (std::u32string s : {std::u32string(), std::u32string(U"x\U0001F600\u00e9")}) {
    auto r = decoded(encoded(binary::put(txt(s))));
    ASSERT_FALSE(r.isLeft());
    EXPECT_EQ(charsOf(std::get<2>(r.right())), s);
  }
}

TEST(BinaryForm, RejectsBytesThatAreNotUtf8) {
  // C3 needs a continuation byte from 80 to BF, which 28 is not; ED A0 80 would encode the
  // surrogate U+D800, which UTF-8 forbids. The final 41 lies beyond the declared length.
  for (std::vector<Word8> in : {std::vector<Word8>{0, 0, 0, 0, 0, 0, 0, 2, 0xC3, 0x28, 0x41},
                                std::vector<Word8>{0, 0, 0, 0, 0, 0, 0, 3, 0xED, 0xA0, 0x80, 0x41}}) {
    auto r = decoded(in);
    ASSERT_TRUE(r.isLeft());
    const auto& [rest, offset, message] = r.left();
    EXPECT_EQ(message, "Binary.get(ShortText): Invalid UTF-8 stream");
    // The input left is what follows the text's bytes.
    EXPECT_EQ(rest.toStrict().unpack(), std::vector<Word8>{0x41});
    // The 8 length bytes plus the whole text, so 10 and then 11: the failure is reported after the
    // text is consumed, not at its first bad byte.
    EXPECT_EQ(offset, Int64(in.size() - 1));
  }
  // A negative length is the empty text, after the 8 length bytes only.
  auto r = decoded({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x61});
  ASSERT_FALSE(r.isLeft());
  EXPECT_TRUE(cs::null(std::get<2>(r.right())));
  EXPECT_EQ(std::get<1>(r.right()), 8);
  // Four bytes are declared but one follows, so decoding fails instead of giving a shorter text.
  EXPECT_TRUE(decoded({0, 0, 0, 0, 0, 0, 0, 4, 'a'}).isLeft());
}

TEST(Hashing, EqualsTheShortByteStringHash) {
  const Int prime = Int(0x100000001b3ULL);
  for (std::u32string s : {std::u32string(), std::u32string(U"k"), std::u32string(U"\u00e9l\U00010000ve")}) {
    ShortText t = txt(s);
    for (Int salt : {Int(0), Int(-1), Int(0x12345), hashable::defaultSalt}) {
      EXPECT_EQ(hashable::hashWithSalt(salt, t), hashable::hashWithSalt(salt, t.bytes()));
    }
    EXPECT_EQ(hashable::hash(t), hashable::hash(t.bytes()));
    EXPECT_EQ(hashable::hash(t), hashable::hashWithSalt(hashable::defaultSalt, t));
  }
  // With no bytes to mix in and a length of 0, which changes nothing in the xor, only the salt
  // times the prime remains.
  EXPECT_EQ(hashable::hashWithSalt(Int(77), cs::empty), Int(Word(77) * Word(prime)));
  // The short byte string's hash itself, step by step: the length first, then each byte.
  ShortText e = txt(U"a\u00e9");
  for (Int salt : {Int(5), hashable::defaultSalt}) {
    // Word is used so that the products wrap around; the result becomes an Int only for the
    // comparison.
    Word h = (Word(salt) * Word(prime)) ^ Word(e.size());
    for (Word8 b : bytesOf(e)) h = (h * Word(prime)) ^ b;
    EXPECT_EQ(hashable::hashWithSalt(salt, e.bytes()), Int(h));
  }
  // The unsalted hash is pinned to a literal start here. The checks above would follow a changed
  // defaultSalt; this one would not.
  Word h = Word(e.size()) ^ 0xaf63bd4c8601b7dfULL;
  for (Word8 b : bytesOf(e)) h = (h * Word(prime)) ^ b;
  EXPECT_EQ(hashable::hash(e), Int(h));
}

TEST(Ordering, ByteOrderIsCodePointOrder) {
  // The last pair tells UTF-8 order from UTF-16 order: U+FFFD starts with EF and U+10000 with F0,
  // whereas in UTF-16 the surrogate D800 would sort before FFFD.
  std::vector<ShortText> ascending{cs::empty, txt(U"a"), txt(U"ab"), txt(U"b"), txt(U"z"), txt(U"\u00e9"),
                                   txt(U"\ufffd"), txt(U"\U00010000")};
  for (size_t i = 0; i < ascending.size(); ++i)
    for (size_t j = 0; j < ascending.size(); ++j) {
      EXPECT_EQ(ascending[i] < ascending[j], i < j) << i << " " << j;
      EXPECT_EQ(ascending[i] == ascending[j], i == j);
    }
  ShortText x = txt(U"same"), y = txt(U"same");
  // Equal texts can be told apart only by address: on a tie max gives its second argument and min
  // its first, both by reference.
  EXPECT_EQ(&cs::max(x, y), &y);
  EXPECT_EQ(&cs::min(x, y), &x);
  EXPECT_EQ(&cs::max(txt(U"b") < x ? x : x, txt(U"a")), &x);
}

TEST(TextForm, ShowAndRead) {
  EXPECT_EQ(show(cs::empty), "\"\"");
  // Characters beyond ASCII are shown as decimal escapes, so U+00E9 becomes \233.
  EXPECT_EQ(show(txt(U"a\"b\\c\nd\u00e9")), "\"a\\\"b\\\\c\\nd\\233\"");
  EXPECT_EQ(show(List<ShortText>{txt(U"x"), cs::empty}), "[\"x\",\"\"]");
  for (std::u32string s : {std::u32string(U""), std::u32string(U"tab\there"), std::u32string(U"\u00e9\U0001F600\"\\")}) {
    EXPECT_EQ(read<ShortText>(show(txt(s))), txt(s));
  }
  // Leading space is skipped and a string literal needs no parentheses even at precedence 11; the
  // rest keeps its own leading space.
  auto rs = readsPrec<ShortText>(11, " \"ab\" rest");
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_EQ(rs[0].first, txt(U"ab"));
  EXPECT_EQ(rs[0].second, " rest");
  EXPECT_TRUE(readsPrec<ShortText>(0, "ab").empty());
  EXPECT_EQ(readList<ShortText>("[\"a\",\"\"]")[0].first, (std::vector<ShortText>{txt(U"a"), cs::empty}));
  // A surrogate read from text is not replaced: the UTF-8 encoder refuses it.
  EXPECT_THROW(read<ShortText>("\"\\55296\""), IOException);
  // Bytes that are not UTF-8 fail to show, through the decoder.
  EXPECT_THROW(show(raw({0xFF})), IOException);
}
