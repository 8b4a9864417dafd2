// Folds, predicates and searches over short texts: the tables of cases,
// with their sharing, laziness and errors.
#include <algorithm>

#include "cs_support.hpp"

using namespace cstest;
namespace cs = strata::compactstring;

namespace test_cs_folds {

bool isComma(Char c) { return c == U','; }

}  // namespace test_cs_folds
using namespace test_cs_folds;

TEST(Folds, Table) {
  ShortText uvw = txt(U"u\u00e9\U00010000");
  auto pairUp = [](Char a, Char b) { return Char(a * 3 + b); };
  EXPECT_EQ(cs::foldl1(pairUp, uvw), Char((U'u' * 3 + 0xE9) * 3 + 0x10000));
  EXPECT_EQ(cs::foldl1Strict(pairUp, uvw), cs::foldl1(pairUp, uvw));
  auto pairRight = [](Char a, const Lazy<Char>& b) { return Char(a * 3 + *b); };
  EXPECT_EQ(cs::foldr1(pairRight, uvw), Char(U'u' * 3 + (0xE9 * 3 + 0x10000)));
  int calls = 0;
  auto counted = [&calls](Char a, Char) { ++calls; return a; };
  EXPECT_EQ(cs::foldl1(counted, txt(U"\U0001F600")), Char(0x1F600));
  EXPECT_EQ(cs::foldr1([&calls](Char a, const Lazy<Char>&) { ++calls; return a; }, txt(U"z")), U'z');
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(cs::foldl([](Int n, Char) { return n + 1; }, Int(5), cs::empty), 5);
  EXPECT_EQ(cs::foldr([](Char, const Lazy<Int>& r) { return *r + 1; }, Int(7), cs::empty), 7);
  // A step that ignores the rest stops the walk: the bytes after the first
  // character are never decoded (here: never valid either).
  ShortText junk = raw({'q', 0xFF, 0xFE, 0xFD});
  EXPECT_EQ(cs::foldr([](Char c, const Lazy<Char>&) { return c; }, Char(0), junk), U'q');
  expectError([] { cs::foldl1([](Char a, Char) { return a; }, cs::empty); }, "foldl1: empty ShortText",
              "Data.Compactstring.Internal");
  expectError([] { cs::foldl1Strict([](Char a, Char) { return a; }, cs::empty); }, "foldl1: empty ShortText",
              "Data.Compactstring.Internal");
  expectError([] { cs::foldr1([](Char a, const Lazy<Char>&) { return a; }, cs::empty); }, "foldr1: empty ShortText",
              "Data.Compactstring.Internal");
}

TEST(Searches, PredicatesAlwaysAndNeverTrue) {
  ShortText t = txt(U"\u20ac\u00e9x\U0001F600");
  auto yes = [](Char) { return true; };
  auto no = [](Char) { return false; };
  EXPECT_EQ(cs::find(yes, t), Maybe<Char>(0x20AC));
  EXPECT_EQ(cs::findIndex(yes, t), Maybe<Int>(0));
  EXPECT_TRUE(cs::span(yes, t).first->sharesStorageWith(t));
  EXPECT_TRUE(cs::spanEnd(yes, t).second->sharesStorageWith(t));
  EXPECT_TRUE(cs::filter(yes, t).sharesStorageWith(t));
  EXPECT_TRUE(cs::null(cs::dropAround(yes, t)));
  List<ShortText> pieces = cs::split(yes, t);
  EXPECT_EQ(strata::length(pieces), 5);
  EXPECT_TRUE(std::all_of(pieces.begin(), pieces.end(), [](const ShortText& p) { return cs::null(p); }));
  EXPECT_FALSE(cs::all(no, t));
  EXPECT_TRUE(cs::all(no, cs::empty));
  EXPECT_FALSE(cs::find(no, t).has_value());
  EXPECT_FALSE(cs::findIndex(no, t).has_value());
  EXPECT_TRUE(cs::span(no, t).second->sharesStorageWith(t));
  EXPECT_TRUE(cs::spanEnd(no, t).first->sharesStorageWith(t));
  EXPECT_TRUE(cs::null(cs::filter(no, t)));
  EXPECT_TRUE(cs::dropAround(no, t).sharesStorageWith(t));
  EXPECT_TRUE(cs::split(no, t).head().sharesStorageWith(t));
  EXPECT_FALSE(cs::any(no, t));
  EXPECT_FALSE(cs::any(yes, cs::empty));
  // Positions count characters: the first one takes 3 bytes.
  EXPECT_EQ(cs::findIndex([](Char c) { return c == 0xE9; }, t), Maybe<Int>(1));
  // Empty text.
  EXPECT_TRUE(cs::null(cs::filter(no, cs::empty)));
  EXPECT_EQ(strata::length(cs::split(yes, cs::empty)), 1);
}

TEST(Searches, SplitOnCommas) {
  struct Case { std::u32string in; std::vector<std::u32string> want; } cases[] = {
      {U"a,b", {U"a", U"b"}}, {U",ab", {U"", U"ab"}}, {U"ab,", {U"ab", U""}},
      {U"a,,b", {U"a", U"", U"b"}}, {U",", {U"", U""}}, {U"\u00e9,\U00010000", {U"\u00e9", U"\U00010000"}},
  };
  for (const Case& c : cases) {
    std::vector<std::u32string> got;
    for (const ShortText& p : cs::split(isComma, txt(c.in))) got.push_back(charsOf(p));
    EXPECT_EQ(got, c.want);
  }
  // One predicate call per character, and only as far as the cells demanded.
  int calls = 0;
  List<ShortText> pieces = cs::split([&calls](Char c) { ++calls; return c == U','; }, txt(U"ab,cd,ef"));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(charsOf(pieces.head()), U"ab");
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(strata::length(pieces), 3);
  EXPECT_EQ(calls, 8);
}

TEST(Searches, FilterAndDropAroundKeepWholeCharacters) {
  auto notE = [](Char c) { return c != 0xE9; };
  EXPECT_EQ(charsOf(cs::filter(notE, txt(U"\U00010000\u00e9"))), U"\U00010000");
  ShortText mid = cs::filter(notE, txt(U"x\u00e9\u00e9y\u00e9\u20ac"));
  EXPECT_EQ(bytesOf(mid), (std::vector<Word8>{'x', 'y', 0xE2, 0x82, 0xAC}));
  auto space = [](Char c) { return c == U' ' || c == 0x3000; };
  EXPECT_EQ(charsOf(cs::dropAround(space, txt(U"\u3000 \u00e9a\U00010000 \u3000"))), U"\u00e9a\U00010000");
  EXPECT_EQ(charsOf(cs::dropAround(space, txt(U"\u00e9  "))), U"\u00e9");
  EXPECT_EQ(charsOf(*cs::spanEnd(space, txt(U"\U00010000\u3000")).first), U"\U00010000");
  // A predicate that changes its answer for the same character.
  int seen = 0;
  auto fickle = [&seen](Char) { return seen++ != 0; };
  expectError([&] { cs::dropAround(fickle, txt(U"x")); }, "dropAround: the impossible happened",
              "Data.Compactstring.Internal");
  // Unchecked bytes on which stepping back crosses the forward walk: C3 41
  // reads forward as one character U+00C1, backward as 41 then C3's low
  // bits. The result follows the forward steps.
  auto ascii = [](Char c) { return c < 0x80; };
  EXPECT_EQ(bytesOf(cs::dropAround(ascii, raw({0xC3, 0x41}))), (std::vector<Word8>{0xC3, 0x41}));
  EXPECT_EQ(bytesOf(cs::dropAround(ascii, raw({0x41, 0xC3, 0x41, 0x42}))), (std::vector<Word8>{0xC3, 0x41}));
}

