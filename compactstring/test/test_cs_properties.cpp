// Properties of the text operations against a std::u32string model over
// random texts, and memory safety over bytes that are not UTF-8.
#include <algorithm>

#include "cs_support.hpp"

using namespace cstest;
namespace cs = strata::compactstring;

namespace test_cs_properties {

// Parity cuts across the encoded lengths: 'b' (98) and U+10000 match, 'a' (97) and U+00E9 (233)
// don't, so matches and misses occur at every width.
bool evenCp(Char c) { return c % 2 == 0; }

std::u32string modelFilter(const std::u32string& s) {
  std::u32string out;
  for (Char c : s) if (evenCp(c)) out.push_back(c);
  return out;
}

std::vector<std::u32string> modelSplit(const std::u32string& s) {
  // Starting with one piece makes the empty text split into one empty piece, and k matches always
  // give k + 1 pieces: "abc" gives "a" and "c", "b" gives two empty ones.
  std::vector<std::u32string> out(1);
  for (Char c : s) {
    if (evenCp(c)) out.emplace_back();
    else out.back().push_back(c);
  }
  return out;
}

}  // namespace test_cs_properties
using namespace test_cs_properties;

TEST(Properties, AgreeWithTheModel) {
  // The fixed seed makes the generator produce the same sequence on each run, so a failing round
  // can be repeated.
  std::mt19937_64 g(2024);
  for (int round = 0; round < 1500; ++round) {
    std::u32string s = randomChars(g), r = randomChars(g, 4);
    ShortText t = txt(s), q = txt(r);
    const Int n = Int(s.size());
    // Shows the text of the failing round as code point numbers, readable even where the
    // characters can't be printed.
    SCOPED_TRACE(::testing::PrintToString(std::vector<Word32>(s.begin(), s.end())));
    ASSERT_TRUE(cs::isValidUtf8(t));
    ASSERT_EQ(charsOf(t), s);
    ASSERT_EQ(cs::length(t), n);
    for (Int k = -1; k <= n + 1; ++k) {
      // k runs one step past both ends, and the model clamps it as the operations do: with n = 3,
      // k = -1 becomes 0 and k = 4 becomes 3.
      size_t kk = size_t(std::clamp<Int>(k, 0, n));
      ASSERT_EQ(forced(cs::splitAt(k, t)), std::make_pair(s.substr(0, kk), s.substr(kk)));
      ASSERT_EQ(forced(cs::splitAtEnd(k, t)), std::make_pair(s.substr(0, n - kk), s.substr(n - kk)));
      ASSERT_EQ(charsOf(cs::take(k, t)), s.substr(0, kk));
      ASSERT_EQ(charsOf(cs::drop(k, t)), s.substr(kk));
      ASSERT_EQ(charsOf(cs::takeEnd(k, t)), s.substr(n - kk));
      ASSERT_EQ(charsOf(cs::dropEnd(k, t)), s.substr(0, n - kk));
      // Positions are not clamped: outside 0 to n - 1 the model expects Nothing. From the end, k
      // stands for n - 1 - k, so with n = 3 position 0 is index 2.
      Maybe<Char> at = k >= 0 && k < n ? Maybe<Char>(s[size_t(k)]) : Nothing;
      Maybe<Char> atEnd = k >= 0 && k < n ? Maybe<Char>(s[size_t(n - 1 - k)]) : Nothing;
      ASSERT_EQ(cs::indexMaybe(t, k), at);
      ASSERT_EQ(cs::indexEndMaybe(t, k), atEnd);
    }
    ASSERT_EQ(cs::isPrefixOf(q, t), s.starts_with(r));
    ASSERT_EQ(cs::isSuffixOf(q, t), s.ends_with(r));
    ASSERT_EQ(cs::stripPrefix(q, t).has_value(), s.starts_with(r));
    // The stripped rest is read only when the model says the prefix matches, since otherwise there
    // is no value to dereference.
    if (s.starts_with(r)) {
      ASSERT_EQ(charsOf(*cs::stripPrefix(q, t)), s.substr(r.size()));
    }
    if (s.ends_with(r)) {
      ASSERT_EQ(charsOf(*cs::stripSuffix(q, t)), s.substr(0, s.size() - r.size()));
    }
    ASSERT_EQ(charsOf(cs::reverse(t)), std::u32string(s.rbegin(), s.rend()));
    std::u32string rep;
    for (int i = 0; i < 3; ++i) rep += s;
    ASSERT_EQ(charsOf(cs::replicate(3, t)), rep);
    Char sep = randomChar(g);
    std::u32string inter;
    for (size_t i = 0; i < s.size(); ++i) {
      if (i > 0) inter.push_back(sep);
      inter.push_back(s[i]);
    }
    ASSERT_EQ(charsOf(cs::intersperse(sep, t)), inter);
    // The list ends with the separator text itself, so the result ends in r twice: once as
    // separator, once as element.
    ASSERT_EQ(charsOf(cs::intercalate(q, {t, t, q})), s + r + s + r + r);
    // Putting each character in front makes a left fold build the reversed text, so a wrong
    // direction would show. The right fold below gives the text unchanged.
    ASSERT_EQ(cs::foldl([](std::u32string acc, Char c) { acc.insert(acc.begin(), c); return acc; }, std::u32string(), t),
              std::u32string(s.rbegin(), s.rend()));
    ASSERT_EQ(cs::foldr([](Char c, const Lazy<std::u32string>& rest) { return c + *rest; }, std::u32string(), t), s);
    ASSERT_EQ(cs::all(evenCp, t), std::all_of(s.begin(), s.end(), evenCp));
    auto it = std::find_if(s.begin(), s.end(), evenCp);
    ASSERT_EQ(cs::find(evenCp, t), it == s.end() ? Nothing : Maybe<Char>(*it));
    ASSERT_EQ(cs::findIndex(evenCp, t), it == s.end() ? Nothing : Maybe<Int>(it - s.begin()));
    // The lengths of the matching runs at the front and at the back. For "bab" both are 1, and
    // dropAround keeps the 3 - 1 - 1 = 1 character between them.
    size_t pre = size_t(std::find_if_not(s.begin(), s.end(), evenCp) - s.begin());
    size_t suf = size_t(std::find_if_not(s.rbegin(), s.rend(), evenCp) - s.rbegin());
    ASSERT_EQ(forced(cs::span(evenCp, t)), std::make_pair(s.substr(0, pre), s.substr(pre)));
    ASSERT_EQ(forced(cs::spanEnd(evenCp, t)), std::make_pair(s.substr(0, n - suf), s.substr(n - suf)));
    // If every character matches, both runs cover the whole text and n - suf - pre would be below
    // zero, so that case is answered first.
    ASSERT_EQ(charsOf(cs::dropAround(evenCp, t)), pre == s.size() ? U"" : s.substr(pre, n - suf - pre));
    ASSERT_EQ(charsOf(cs::filter(evenCp, t)), modelFilter(s));
    std::vector<std::u32string> pieces;
    for (const ShortText& p : cs::split(evenCp, t)) pieces.push_back(charsOf(p));
    ASSERT_EQ(pieces, modelSplit(s));
    auto u = cs::uncons(t);
    ASSERT_EQ(u.has_value(), !s.empty());
    if (u) {
      ASSERT_EQ(std::make_pair(u->first, charsOf(*u->second)), std::make_pair(s[0], s.substr(1)));
    }
    auto v = cs::unsnoc(t);
    if (v) {
      ASSERT_EQ(std::make_pair(charsOf(*v->first), v->second), std::make_pair(s.substr(0, n - 1), s.back()));
    }
    ASSERT_EQ(charsOf(cs::cons(sep, t)), sep + s);
    ASSERT_EQ(charsOf(cs::snoc(t, sep)), s + sep);
    // The model orders by code point, and the byte order of UTF-8 agrees: U+FFFF starts with EF
    // and U+10000 with F0. UTF-16 units would order these two the other way.
    ASSERT_EQ((t <=> q) < 0, s < r);
    ASSERT_EQ(t == q, s == r);
  }
}

// Bytes from the unchecked constructor, in exact-size storage: every
// operation stays inside it (the address sanitizer watches).
TEST(Properties, InvalidBytesStayMemorySafe) {
  std::mt19937_64 g(99);
  auto any = [](Char c) { return c % 3 == 0; };
  for (int round = 0; round < 3000; ++round) {
    std::vector<Word8> b(g() % 10);
    // Half the bytes are drawn from 0x80 to 0xFF and the rest from all values, so stray
    // continuation bytes and sequences cut off by the end are common.
    for (Word8& x : b) x = Word8(g() % 2 ? 0x80 + g() % 0x80 : g());
    ShortText t = raw(b);
    cs::length(t);
    // The byte count is used as the limit because the character count of such bytes is not known
    // beforehand. The halves are dereferenced, as an unforced one would read nothing.
    for (Int k = 0; k <= Int(b.size()) + 1; ++k) {
      *cs::splitAt(k, t).first, *cs::splitAt(k, t).second;
      *cs::splitAtEnd(k, t).first, *cs::splitAtEnd(k, t).second;
      cs::indexMaybe(t, k);
      cs::indexEndMaybe(t, k);
    }
    // Which characters come out of invalid bytes is left open; only the size is checked, as
    // reversing must not need more room than the input.
    EXPECT_LE(cs::reverse(t).size(), t.size());
    cs::intersperse(0x10000, t);
    cs::foldl([](Int a, Char c) { return a + Int(c); }, Int(0), t);
    // The list decodes on demand, so it has to be walked to its end for all the bytes to be read.
    for (Char c : cs::toString(t)) (void)c;
    *cs::span(any, t).second;
    *cs::spanEnd(any, t).first;
    EXPECT_LE(cs::filter(any, t).size(), t.size());
    for (const ShortText& p : cs::split(any, t)) (void)p;
    // Stepping forward and backward can disagree on invalid bytes, so dropAround may end in its
    // error call. That is accepted here, while any other exception fails the test.
    try {
      cs::dropAround(any, t);
    } catch (const ErrorCall&) {
    }
    if (auto u = cs::uncons(t)) *u->second;
    if (auto v = cs::unsnoc(t)) *v->first;
  }
}
