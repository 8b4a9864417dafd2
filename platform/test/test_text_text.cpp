// Strict and lazy Text: well-formed UTF-8 over shared arrays.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "strata/Data/Text/Lazy.hpp"
#include "strata/Data/Text.hpp"

using namespace strata;
using text::Text;
using LazyText = strata::text::lazy::Text;

namespace test_text_text {

TEST(TextStrict, PackRepairsIllFormedBytes) {
  struct Case {
    std::string_view in, out;
  };
  const Case cases[] = {
      {"abc", "abc"},
      {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      {"a\x80z", "a\xef\xbf\xbdz"},                 // stray continuation byte
      {"\xc3", "\xef\xbf\xbd"},                      // truncated sequence
      {"\xed\xa0\x80", "\xef\xbf\xbd"},              // a surrogate
      {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},      // overlong form
      {"\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // above U+10FFFF
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Text::pack(c.in).unpack(), c.out) << c.in;
  EXPECT_EQ(Text::fromChars(U"a\xD800z").unpack(), "a\xef\xbf\xbdz");
  EXPECT_EQ(Text::pack("h\xc3\xa9").toChars(), U"h\u00e9");
}

// Texts built from code points of every kind at every length the encoder
// treats apart (blocks of sixteen, the scratch on the stack, the page
// mapping), read back by the decoder.
TEST(TextStrict, FromCharsAtEveryLengthAndMix) {
  struct Mix {
    const char* what;
    char32_t (*at)(std::size_t i, std::size_t n);
  };
  const Mix mixes[] = {
      {"ascii", [](std::size_t i, std::size_t) -> char32_t { return U'a' + char32_t(i % 26); }},
      {"ascii, one two-byte last", [](std::size_t i, std::size_t n) -> char32_t { return i + 1 == n ? U'\u00e9' : U'x'; }},
      {"ascii, one four-byte at 17", [](std::size_t i, std::size_t) -> char32_t { return i == 17 ? U'\U0001F600' : U'\x7f'; }},
      {"every width", [](std::size_t i, std::size_t) -> char32_t {
         const char32_t cs[] = {U'\x7f', U'\x80', U'\u07ff', U'\u0800', U'\uffff', U'\U00010000', U'\U0010ffff', U'b'};
         return cs[i % 8];
       }},
      {"surrogates and codes past U+10FFFF", [](std::size_t i, std::size_t) -> char32_t {
         const char32_t cs[] = {char32_t(0xD800), U'q', char32_t(0xDFFF), char32_t(0x110000), char32_t(0xFFFFFFFF)};
         return cs[i % 5];
       }},
  };
  auto bytesOf = [](char32_t c) -> Int { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; };
  for (const Mix& m : mixes)
    for (std::size_t n : {0, 1, 15, 16, 17, 33, 80, 1023, 1024, 1025, 5000, 16383, 16384, 40000}) {
      std::u32string cs, want;
      Int bytes = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const char32_t c = m.at(i, n);
        const char32_t r = c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? U'\ufffd' : c;
        cs.push_back(c);
        want.push_back(r);
        bytes += bytesOf(r);
      }
      const Text t = Text::fromChars(cs);
      EXPECT_EQ(t.toChars(), want) << m.what << " " << n;
      EXPECT_EQ(t.lengthWord8(), bytes) << m.what << " " << n;
      EXPECT_EQ(t.length(), Int(n)) << m.what << " " << n;
      EXPECT_EQ(Text::pack(t.unpack()), t) << m.what << " " << n;  // well formed as it is
    }
}

// Arrays of every size around the one whose count is kept apart from its
// bytes, cut, joined and dropped on another thread than the one that made them.
TEST(TextStrict, ArraysAroundOneKibibyteShareAndOutliveTheirMaker) {
  std::vector<Text> made;
  for (std::size_t n = 950; n <= 1100; n += 3) {
    std::string s(n, 'k');
    s[n / 2] = 'm';
    Text t = Text::pack(s);
    EXPECT_EQ(t.unpack(), s);
    EXPECT_EQ(t.drop(1).arrayData(), t.arrayData());
    EXPECT_EQ(append(t.take(Int(n / 2)), t.drop(Int(n / 2))), t);
    made.push_back(t.drop(Int(n / 2)));
  }
  std::thread([m = std::move(made)]() mutable {
    for (const Text& t : m) EXPECT_EQ(t.unpack().front(), 'm');
    m.clear();
  }).join();
}

TEST(TextStrict, SlicesCountCharactersAndShareTheArray) {
  Text t = Text::pack("a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80z");  // a é 中 😀 z
  EXPECT_EQ(t.length(), 5);
  EXPECT_EQ(t.lengthWord8(), 11);
  Text mid = t.drop(1).take(3);
  EXPECT_EQ(mid.unpack(), "\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80");
  EXPECT_EQ(mid.offset(), 1);
  EXPECT_EQ(mid.arrayData(), t.arrayData());
  EXPECT_EQ(mid.units(), t.arrayData() + 1);
  EXPECT_EQ(t.take(0), Text());
  EXPECT_EQ(t.take(-3), Text());
  EXPECT_EQ(t.take(99), t);
  EXPECT_EQ(t.drop(-1), t);
  EXPECT_TRUE(t.drop(5).null());
  auto [a, b] = t.splitAt(2);
  EXPECT_EQ(append(a, b), t);
  EXPECT_EQ(text::encodeUtf8(mid).view(), mid.view());
  EXPECT_TRUE(text::encodeUtf8(mid).sharesStorageWith(text::encodeUtf8(t)));
}

TEST(TextStrict, OrderAndTextForm) {
  EXPECT_LT(Text::pack("ab"), Text::pack("b"));
  EXPECT_LT(Text::pack("z"), Text::pack("\xc3\xa9"));  // code-point order
  EXPECT_EQ(Text::pack("abc").drop(1), Text::pack("bc"));
  EXPECT_EQ(show(Text::pack("a\"b\n")), "\"a\\\"b\\n\"");
  EXPECT_EQ(show(Text::pack("\xc3\xa9")), "\"\\233\"");
}

TEST(TextStrict, DecodingSharesWellFormedBytes) {
  auto bs = bytestring::ByteString::fromString("ok\xc3\xa9");
  Text t = text::decodeUtf8Lenient(bs);
  EXPECT_EQ(t.units(), bs.data());
  Text bad = text::decodeUtf8Lenient(bytestring::ByteString::fromString("o\xff"));
  EXPECT_EQ(bad.unpack(), "o\xef\xbf\xbd");
}

TEST(TextLazy, ChunksAreNonEmptyAndProducedOnDemand) {
  LazyText t = LazyText::fromChunks({Text::pack("ab"), Text(), Text::pack("c")});
  EXPECT_EQ(t.toChunks().size(), 2u);
  EXPECT_EQ(t.unpack(), "abc");
  EXPECT_EQ(t.length(), 3);
  EXPECT_EQ(t, LazyText::pack("abc"));
  EXPECT_EQ(LazyText::pack("h\xc3\xa9llo", 2).toChunks().size(), 3u);
  EXPECT_EQ(LazyText::pack("h\xc3\xa9llo", 2).toChunks()[0].unpack(), "h\xc3\xa9");
  EXPECT_TRUE(LazyText().null());
  EXPECT_TRUE(LazyText::fromStrict(Text()).null());

  int produced = 0;
  LazyText d(List<Text>::lazy([&produced] {
    ++produced;
    return List<Text>{Text::pack("x"), Text()};
  }));
  EXPECT_EQ(produced, 0);
  EXPECT_EQ(d.toStrict().unpack(), "x");
  EXPECT_EQ(produced, 1);
  EXPECT_EQ(show(d), "\"x\"");
  EXPECT_EQ(text::lazy::encodeUtf8(t).toStrict().view(), "abc");
  EXPECT_LT(LazyText::pack("ab"), LazyText::pack("b"));
}

// Chunks i..n-1 ("c<i>;"), each tail made only when the walk reaches it.
List<Text> deferredTextChunks(int i, int n) {
  if (i == n) return List<Text>();
  return consLazy(Text::pack("c" + std::to_string(i) + ";"), [i, n] { return deferredTextChunks(i + 1, n); });
}

TEST(TextLazy, ToStrictJoinsEveryChunkOfPackedAndDeferredLists) {
  // Counts on both sides of the runs toStrict notes (a deferred list's
  // chunks are a run each).
  for (int n : {0, 1, 2, 8, 9, 16, 17, 40}) {
    std::string want;
    std::vector<Text> parts;
    for (int i = 0; i < n; ++i) {
      want += "c" + std::to_string(i) + ";";
      parts.push_back(Text::pack("c" + std::to_string(i) + ";"));
    }
    EXPECT_EQ(LazyText::fromChunks(parts).toStrict().unpack(), want) << n;
    EXPECT_EQ(LazyText(deferredTextChunks(0, n)).toStrict().unpack(), want) << n;
  }
  // One chunk is the result itself, not a copy.
  Text one = Text::pack("only");
  EXPECT_EQ(LazyText::fromChunks({Text(), one}).toStrict().units(), one.units());
}

}  // namespace test_text_text
