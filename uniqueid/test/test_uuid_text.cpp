// The text forms: producers, the four parsers over the same table of texts,
// the text form and parser interfaces, and the literal.
#include <gtest/gtest.h>

#include "uuid_support.hpp"

namespace test_uuid_text {

using namespace strata::uniqueid;
using namespace uuid_test;
using strata::Just;
using strata::Maybe;
using strata::Nothing;
namespace lazy = strata::bytestring::lazy;

const std::string seqText = "00010203-0405-0607-0809-0a0b0c0d0e0f";

// Every parser on one text, as a character string, ASCII bytes (strict and
// split into three chunks) and Unicode text.
std::vector<Maybe<UUID>> allParsers(const std::string& s) {
  std::vector<strata::bytestring::ByteString> parts;
  const std::size_t third = s.size() / 3;
  parts.push_back(ascii(s.substr(0, third)));
  parts.push_back(ascii(s.substr(third, third)));
  parts.push_back(ascii(s.substr(2 * third)));
  return {fromString(s), fromASCIIBytes(ascii(s)), fromLazyASCIIBytes(lazy::ByteString::fromChunks(parts)),
          fromText(strata::text::Text::pack(s))};
}

TEST(UuidText, ProducedForms) {
  EXPECT_EQ(toString(nil), "00000000-0000-0000-0000-000000000000");
  EXPECT_EQ(toString(seq16), seqText);
  EXPECT_EQ(toString(UUID(~Word64(0), 0xABCDEF0123456789ULL)), "ffffffff-ffff-ffff-abcd-ef0123456789");
  EXPECT_EQ(toASCIIBytes(seq16), ascii(seqText));
  EXPECT_EQ(toText(seq16), strata::text::Text::pack(seqText));
  auto lz = toLazyASCIIBytes(seq16).toChunks();
  ASSERT_EQ(lz.size(), 1u);
  EXPECT_EQ(lz[0], ascii(seqText));
  EXPECT_EQ(strata::show(seq16), seqText);
  std::string at11;
  strata::showsPrec(11, seq16, at11);
  EXPECT_EQ(at11, seqText);
  EXPECT_EQ(strata::show(std::vector<UUID>{nil, seq16}), "[00000000-0000-0000-0000-000000000000," + seqText + "]");
}

TEST(UuidText, AcceptedByEveryParser) {
  struct Case {
    std::string text;
    UUID want;
  } cases[] = {
      {seqText, seq16},
      {"00010203-0405-0607-0809-0A0B0C0D0E0F", seq16},
      {"00010203-0405-0607-0809-0a0B0c0D0e0F", seq16},
      {"ffffffff-FFFF-ffff-FFFF-ffffffffffff", UUID(~Word64(0), ~Word64(0))},
      {"00000000-0000-0000-0000-000000000000", nil},
  };
  for (const auto& c : cases)
    for (const auto& r : allParsers(c.text)) EXPECT_EQ(r, Just(c.want)) << c.text;
  // Output is lower case: an upper-case text does not survive a round trip.
  EXPECT_NE(toString(*fromString(cases[1].text)), cases[1].text);
}

TEST(UuidText, RejectedByEveryParser) {
  const std::string cases[] = {
      "",
      seqText.substr(0, 35),                       // 35 characters
      seqText + "0",                               // 37 characters
      "0001020-30405-0607-0809-0a0b0c0d0e0f",      // first "-" moved left
      "000102030-405-0607-0809-0a0b0c0d0e0f",      // moved right
      "00010203-04050-607-0809-0a0b0c0d0e0f",      // second moved
      "00010203-0405-0607-08090a0b-0c0d0e0f",      // last moved far
      "00010203-0405-0607-0809-0a0b0c0d0e-f",      // a fifth "-"
      "00010203-0405-0607-0809-0a0b0c0d0e0f-",     // a trailing fifth "-"
      "00010203-0405-0607-0809a0a0b0c0d0e0f",      // a missing "-"
      "000102030405060708090a0b0c0d0e0f",          // no "-"
      "{00010203-0405-0607-0809-0a0b0c0d0e0f}",    // braces
      " 00010203-0405-0607-0809-0a0b0c0d0e0f",     // leading space
      "00010203-0405-0607-0809-0a0b0c0d0e0f ",     // trailing space
      "0001020g-0405-0607-0809-0a0b0c0d0e0f",      // bad digits, one per group
      "00010203-04G5-0607-0809-0a0b0c0d0e0f",
      "00010203-0405-06 7-0809-0a0b0c0d0e0f",
      "00010203-0405-0607-080:-0a0b0c0d0e0f",
      "00010203-0405-0607-0809-0a0b0c0d0e0/",
      "00010203-0405-0607-0809-0a0b0c0d0e0@",
      "+0010203-0405-0607-0809-0a0b0c0d0e0f",
      "00010203-0405-0607-0809-0a0b0c0d0e\xc3\xa9",   // non-ASCII, 36 bytes
      "00010203-0405-0607-0809-0a0b0c0d0e0\xc3\xa9",  // non-ASCII, 36 characters
      std::string("00010203-0405-0607-0809-0a0b0c0d0e0") + '\0',
  };
  for (const auto& s : cases)
    for (const auto& r : allParsers(s)) EXPECT_EQ(r, Nothing) << s;
}

TEST(UuidText, LazyBytesLookNoFurtherThanThe37th) {
  std::vector<strata::bytestring::ByteString> parts;
  for (char ch : seqText) parts.push_back(ascii(std::string(1, ch)));
  EXPECT_EQ(fromLazyASCIIBytes(lazy::ByteString::fromChunks(parts)), Just(seq16));
  auto endless = lazy::ByteString(ascii(seqText + "0"), lazy::ByteString::defer([]() -> lazy::ByteString {
                                    throw std::runtime_error("read past the 37th byte");
                                  }));
  EXPECT_EQ(fromLazyASCIIBytes(endless), Nothing);
}

TEST(UuidText, RoundTripsAndParsersAgree) {
  Arbitrary gen(3);
  for (int i = 0; i < 2000; ++i) {
    UUID u = gen.next();
    EXPECT_EQ(fromString(toString(u)), Just(u));
    EXPECT_EQ(fromASCIIBytes(toASCIIBytes(u)), Just(u));
    EXPECT_EQ(fromLazyASCIIBytes(toLazyASCIIBytes(u)), Just(u));
    EXPECT_EQ(fromText(toText(u)), Just(u));
    EXPECT_EQ(strata::read<UUID>(strata::show(u)), u);
  }
  // fromString and fromASCIIBytes on ASCII texts near the form: mutations of
  // valid texts by one or two characters drawn from a set rich in edge cases.
  const std::string alphabet = "-09afAFgG/:@`{} \t\x7f";
  auto& rng = gen.rng();
  for (int i = 0; i < 20000; ++i) {
    std::string s = toString(gen.next());
    for (int k = int(rng() % 3); k > 0; --k) s[rng() % s.size()] = alphabet[rng() % alphabet.size()];
    if (rng() % 10 == 0) s.erase(rng() % s.size(), 1);
    if (rng() % 10 == 0) s.insert(rng() % s.size(), 1, alphabet[rng() % alphabet.size()]);
    EXPECT_EQ(fromString(s), fromASCIIBytes(ascii(s))) << s;
  }
}

TEST(UuidRead, WhiteSpaceRestAndNoParentheses) {
  auto rs = strata::reads<UUID>(" \t" + seqText + ",x");
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_EQ(rs[0].first, seq16);
  EXPECT_EQ(rs[0].second, ",x");
  // More digits after the 36 characters are left as the rest.
  rs = strata::reads<UUID>(seqText + "abc");
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_EQ(rs[0].second, "abc");
  // Unicode white space counts; parentheses do not.
  EXPECT_EQ(strata::readMaybe<UUID>("\u3000\u00a0" + seqText), Just(seq16));
  EXPECT_TRUE(strata::reads<UUID>("(" + seqText + ")").empty());
  EXPECT_TRUE(strata::reads<UUID>(seqText.substr(0, 30)).empty());
  EXPECT_TRUE(strata::reads<UUID>("").empty());
  // Precedence is ignored.
  auto at11 = strata::readprec::readPrec_to_S(strata::readPrec<UUID>(), 11)(seqText);
  ASSERT_EQ(at11.size(), 1u);
  // A list in the standard syntax.
  std::vector<UUID> two{nil, seq16};
  EXPECT_EQ(strata::read<std::vector<UUID>>(strata::show(two)), two);
  EXPECT_EQ(strata::read<std::vector<UUID>>(" [ " + seqText + " , " + seqText + " ] "),
            (std::vector<UUID>{seq16, seq16}));
}

TEST(UuidLiteral, AcceptsWhatFromStringAccepts) {
  using namespace strata::uniqueid::literals;
  constexpr UUID k = "00010203-0405-0607-0809-0A0b0C0d0E0f"_uuid;
  static_assert(k == seq16);
  static_assert("00000000-0000-0000-0000-000000000000"_uuid == nil);
  // Rejected texts are compile errors; the parser behind them is the one
  // fromString runs, checked at compile time here on a rejected text.
  static_assert(!detail::parseText("00010203-0405-0607-0809-0a0b0c0d0e0g", 36));
  static_assert(!detail::parseText("{0010203-0405-0607-0809-0a0b0c0d0e0}", 36));
}

}  // namespace test_uuid_text
