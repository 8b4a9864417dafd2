// Positional operations, element access and construction:
// the tables of cases with their sharing and errors.
#include <algorithm>

#include "strata/Data/Compactstring/Partial.hpp"
#include "cs_support.hpp"

using namespace cstest;
namespace cs = strata::compactstring;

namespace test_cs_operations {

// a U+00E9 U+10000: bytes 61 C3 A9 F0 90 80 80.
const std::u32string kT = U"a\u00e9\U00010000";

}  // namespace test_cs_operations
using namespace test_cs_operations;

TEST(Positional, LengthAndSplits) {
  ShortText t = txt(kT);
  // Length counts characters and size counts bytes: the three characters take 1 + 2 + 4 = 7 bytes.
  EXPECT_EQ(cs::length(t), 3);
  EXPECT_EQ(t.size(), 7);
  EXPECT_EQ(cs::length(cs::empty), 0);
  using P = std::pair<std::u32string, std::u32string>;
  // Counts are in characters and out-of-range ones are clamped: -5 splits like 0, and 9 like 3.
  // splitAtEnd counts back from the end, so 1 cuts before U+10000, after the third byte, and 4
  // puts the whole text in the second half.
  struct Case { const char* what; cs::Halves h; P want; } cases[] = {
      {"splitAt 1", cs::splitAt(1, t), {U"a", U"\u00e9\U00010000"}},
      {"splitAt 0", cs::splitAt(0, t), {U"", kT}},
      {"splitAt -5", cs::splitAt(-5, t), {U"", kT}},
      {"splitAt 3", cs::splitAt(3, t), {kT, U""}},
      {"splitAt 9", cs::splitAt(9, t), {kT, U""}},
      {"splitAtEnd 1", cs::splitAtEnd(1, t), {U"a\u00e9", U"\U00010000"}},
      {"splitAtEnd 3", cs::splitAtEnd(3, t), {U"", kT}},
      {"splitAtEnd 4", cs::splitAtEnd(4, t), {U"", kT}},
      {"splitAtEnd 0", cs::splitAtEnd(0, t), {kT, U""}},
      {"break at e-acute", cs::break_([](Char c) { return c == 0xE9; }, t), {U"a", U"\u00e9\U00010000"}},
  };
  // The table holds unevaluated halves, so the work of each split, and a failure in it, comes
  // here, next to the label of its case.
  for (const Case& c : cases) EXPECT_EQ(forced(c.h), c.want) << c.what;
  EXPECT_EQ(bytesOf(cs::take(2, t)), (std::vector<Word8>{0x61, 0xC3, 0xA9}));
  EXPECT_EQ(charsOf(cs::takeEnd(2, t)), U"\u00e9\U00010000");
  EXPECT_TRUE(cs::null(cs::drop(3, t)));
  EXPECT_TRUE(cs::null(cs::dropEnd(3, t)));
  EXPECT_EQ(charsOf(cs::dropEnd(1, t)), U"a\u00e9");
}

TEST(Positional, ResultsShareOrCopyAsStated) {
  ShortText t = txt(kT);
  // A count that keeps the whole text gives back the text itself, whether it is exact (3), past
  // the end (5) or drops nothing (0, -1). take(2) keeps 3 of the 7 bytes and has to build a new
  // text.
  EXPECT_TRUE(cs::take(3, t).sharesStorageWith(t));
  EXPECT_TRUE(cs::drop(0, t).sharesStorageWith(t));
  EXPECT_TRUE(cs::takeEnd(5, t).sharesStorageWith(t));
  EXPECT_TRUE(cs::dropEnd(-1, t).sharesStorageWith(t));
  EXPECT_FALSE(cs::take(2, t).sharesStorageWith(t));
  EXPECT_TRUE(cs::splitAt(9, t).first->sharesStorageWith(t));
  EXPECT_TRUE((*cs::stripPrefix(cs::empty, t)).sharesStorageWith(t));
  EXPECT_TRUE((*cs::stripSuffix(cs::empty, t)).sharesStorageWith(t));
  ShortText one = txt(U"\U0001F600");
  // One character has nothing to swap with and no gap for a separator, so reverse and intersperse
  // return their argument. In the same way intercalate returns the only element of a one-element
  // list.
  EXPECT_TRUE(cs::reverse(one).sharesStorageWith(one));
  EXPECT_TRUE(cs::intersperse(U',', one).sharesStorageWith(one));
  EXPECT_TRUE(cs::intercalate(txt(U","), List<ShortText>{t}).sharesStorageWith(t));
  // A slice never shares an array, even of the whole text (a short text has
  // none: it is its bytes).
  ShortText heap = txt(U"a\u00e9\U00010000 and more than 16 bytes");
  EXPECT_FALSE(cs::slice(heap, 0, heap.size()).sharesStorageWith(heap));
  EXPECT_TRUE(cs::take(100, heap).sharesStorageWith(heap));
  // The text has 26 characters in 30 bytes: 100 covers all of it and shares, while 20 characters
  // are 24 bytes, still too long to be held inline, and go to an array of their own.
  EXPECT_FALSE(cs::take(20, heap).sharesStorageWith(heap));
  EXPECT_EQ(charsOf(cs::take(3, heap)), kT);
  // The halves of a split are copied only when forced.
  cs::Halves h = cs::splitAt(1, t);
  EXPECT_FALSE(h.first.isEvaluated());
  EXPECT_FALSE(h.second.isEvaluated());
  // Each half is forced on its own: reading the second must leave the first unevaluated, so a
  // caller who needs one half doesn't pay for the other.
  EXPECT_EQ(charsOf(*h.second), U"\u00e9\U00010000");
  EXPECT_FALSE(h.first.isEvaluated());
}

TEST(Positional, PrefixesSuffixesAndStripping) {
  ShortText t = txt(kT);
  EXPECT_TRUE(cs::isPrefixOf(cs::empty, t));
  EXPECT_TRUE(cs::isPrefixOf(t, t));
  EXPECT_TRUE(cs::isSuffixOf(t, t));
  EXPECT_TRUE(cs::isSuffixOf(cs::empty, cs::empty));
  // U+00E9 is C3 A9 and U+00EA is C3 AA: the lead bytes agree, so only a comparison that reaches
  // the second byte tells them apart.
  EXPECT_FALSE(cs::isPrefixOf(txt(U"\u00e9"), txt(U"\u00ea")));
  // The candidate is the whole text plus one byte, 8 against 7. It matches as far as the text
  // goes, so the answer depends on the length, and no byte past the end may be compared.
  EXPECT_FALSE(cs::isPrefixOf(txt(U"a\u00e9\U00010000!"), t));
  EXPECT_TRUE(cs::isSuffixOf(txt(U"\U00010000"), t));
  // Stripping the whole text succeeds with an empty rest, which is a different result from
  // Nothing, the answer when the prefix doesn't match.
  EXPECT_TRUE(cs::null(*cs::stripPrefix(t, t)));
  EXPECT_FALSE(cs::stripPrefix(txt(U"a\u00e9\U00010000!"), t).has_value());
  EXPECT_FALSE(cs::stripPrefix(txt(U"b"), t).has_value());
  EXPECT_EQ(charsOf(*cs::stripSuffix(txt(U"\U00010000"), t)), U"a\u00e9");
  EXPECT_EQ(charsOf(*cs::stripPrefix(txt(U"a"), t)), U"\u00e9\U00010000");
  EXPECT_FALSE(cs::stripSuffix(txt(U"a"), t).has_value());
}

TEST(Positional, ReverseReplicateIntersperseIntercalate) {
  ShortText t = txt(kT);
  // The order of the characters is reversed but the bytes inside each one keep theirs, so the
  // result is still valid UTF-8.
  EXPECT_EQ(bytesOf(cs::reverse(t)), (std::vector<Word8>{0xF0, 0x90, 0x80, 0x80, 0xC3, 0xA9, 0x61}));
  EXPECT_EQ(bytesOf(cs::replicate(3, txt(U"\u00e9"))), (std::vector<Word8>{0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9}));
  EXPECT_TRUE(cs::null(cs::replicate(0, t)));
  EXPECT_TRUE(cs::null(cs::replicate(-1, t)));
  EXPECT_TRUE(cs::null(cs::replicate(5, cs::empty)));
  // 7 bytes times 2^61 is more than the 2^63 - 1 that a signed 64-bit size can hold, so the
  // product has to be checked before anything is allocated or written.
  expectError([&] { cs::replicate(Int(1) << 61, t); }, "replicate: size overflow");
  // Separators go between characters only: three characters need two, giving 7 + 2 = 9 bytes.
  EXPECT_EQ(bytesOf(cs::intersperse(U',', t)), (std::vector<Word8>{0x61, 0x2C, 0xC3, 0xA9, 0x2C, 0xF0, 0x90, 0x80, 0x80}));
  // A surrogate has no UTF-8 form, so as a separator it becomes U+FFFD, the bytes EF BF BD.
  EXPECT_EQ(bytesOf(cs::intersperse(0xD800, txt(U"ab"))), (std::vector<Word8>{0x61, 0xEF, 0xBF, 0xBD, 0x62}));
  ShortText comma = txt(U",");
  EXPECT_TRUE(cs::null(cs::intercalate(comma, {})));
  // An empty last element still gets the separator before it, hence the trailing comma.
  EXPECT_EQ(charsOf(cs::intercalate(comma, {txt(U"x"), txt(U"\u00e9"), cs::empty})), U"x,\u00e9,");
  List<ShortText> three{txt(U"x"), t, txt(U"y")};
  EXPECT_EQ(cs::intercalate(cs::empty, three), cs::concat(three));
  EXPECT_EQ(charsOf(cs::append(t, t)), kT + kT);
}

TEST(Access, EndsPositionsAndPartialForms) {
  EXPECT_FALSE(cs::uncons(cs::empty).has_value());
  EXPECT_FALSE(cs::unsnoc(cs::empty).has_value());
  auto u = cs::uncons(txt(U"\U0001F600"));
  ASSERT_TRUE(u);
  EXPECT_EQ(u->first, Char(0x1F600));
  // Nothing is left after the only character, so the rest is already there as the empty text. In
  // the unsnoc case below a character remains, and that part stays unevaluated until it is read.
  EXPECT_TRUE(u->second.isEvaluated());
  EXPECT_TRUE(cs::null(*u->second));
  auto s = cs::unsnoc(txt(U"\u00e9z"));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->second, U'z');
  EXPECT_FALSE(s->first.isEvaluated());
  EXPECT_EQ(charsOf(*s->first), U"\u00e9");
  ShortText t = txt(kT);
  // Valid positions are 0 to 2. Unlike the counts of take and drop, a position outside them isn't
  // clamped but gives Nothing.
  EXPECT_EQ(cs::indexMaybe(t, -1), Nothing);
  EXPECT_EQ(cs::indexMaybe(t, 3), Nothing);
  EXPECT_EQ(cs::indexMaybe(t, 2), Maybe<Char>(0x10000));
  EXPECT_EQ(cs::lookup(t, 1), Maybe<Char>(0xE9));
  // Positions from the end start at 0 for the last character, so 2 is the first one and 3 is
  // already outside.
  EXPECT_EQ(cs::indexEndMaybe(t, 0), Maybe<Char>(0x10000));
  EXPECT_EQ(cs::indexEndMaybe(t, 2), Maybe<Char>(U'a'));
  EXPECT_EQ(cs::indexEndMaybe(t, 3), Nothing);
  // Errors of the partial forms are expected under this module name, not under the Internal one
  // that the folds report.
  const char* partial = "Data.Compactstring.Partial";
  expectError([] { cs::partial::head(cs::empty); }, "head: empty ShortText", partial);
  expectError([] { cs::partial::tail(cs::empty); }, "tail: empty ShortText", partial);
  expectError([] { cs::partial::init(cs::empty); }, "init: empty ShortText", partial);
  expectError([] { cs::partial::last(cs::empty); }, "last: empty ShortText", partial);
  expectError([&] { cs::partial::index(t, -1); }, "index: not within ShortText", partial);
  expectError([&] { cs::partial::index(t, 3); }, "index: not within ShortText", partial);
  EXPECT_EQ(cs::partial::head(t), U'a');
  EXPECT_EQ(cs::partial::last(t), Char(0x10000));
  EXPECT_EQ(charsOf(cs::partial::tail(t)), U"\u00e9\U00010000");
  EXPECT_EQ(charsOf(cs::partial::init(t)), U"a\u00e9");
  EXPECT_EQ(cs::partial::index(t, 1), Char(0xE9));
}

TEST(Construction, EncodingsAndSurrogateReplacement) {
  // Both sides of each point where the UTF-8 length changes, and the largest code point: 0x7F fits
  // in one byte, 0x80 needs two.
  struct Case { Char c; Int bytes; } widths[] = {{0x7F, 1}, {0x80, 2}, {0x7FF, 2}, {0x800, 3}, {0xFFFF, 3}, {0x10000, 4}, {0x10FFFF, 4}};
  for (const Case& c : widths) {
    EXPECT_EQ(cs::singleton(c.c).size(), c.bytes);
    EXPECT_EQ(cs::cons(c.c, cs::empty), cs::singleton(c.c));
    EXPECT_EQ(cs::snoc(cs::empty, c.c), cs::singleton(c.c));
  }
  const std::vector<Word8> fffd{0xEF, 0xBF, 0xBD};
  // The first and last code points of the high and the low surrogates. Every way of building a
  // text from characters used here must replace them alike.
  for (Char sur : {Char(0xD800), Char(0xDBFF), Char(0xDC00), Char(0xDFFF)}) {
    EXPECT_EQ(bytesOf(cs::singleton(sur)), fffd);
    EXPECT_EQ(bytesOf(cs::cons(sur, cs::empty)), fffd);
    EXPECT_EQ(bytesOf(cs::snoc(txt(U"a"), sur)), (std::vector<Word8>{'a', 0xEF, 0xBF, 0xBD}));
    EXPECT_EQ(bytesOf(cs::fromString(List<Char>{U'a', sur})), (std::vector<Word8>{'a', 0xEF, 0xBF, 0xBD}));
    EXPECT_EQ(bytesOf(cs::fromString(List<Char>{sur})), fffd);
  }
  // The raw form skips the replacement and encodes the surrogate as a plain three-byte sequence,
  // so its result isn't valid UTF-8.
  EXPECT_EQ(bytesOf(cs::singletonRaw(0xD800)), (std::vector<Word8>{0xED, 0xA0, 0x80}));
  // U+D7FF and U+E000 are the neighbours of the surrogate range D800 to DFFF, on which an
  // off-by-one in the range test would show.
  EXPECT_EQ(cs::singleton(0xD7FF).size(), 3);
  EXPECT_EQ(charsOf(cs::singleton(0xE000)), U"\ue000");
  EXPECT_EQ(charsOf(cs::cons(U'x', txt(U"\u00e9"))), U"x\u00e9");
  EXPECT_EQ(charsOf(cs::snoc(txt(U"\u00e9"), U'x')), U"\u00e9x");
  EXPECT_TRUE(cs::null(cs::fromString(List<Char>{})));
}
