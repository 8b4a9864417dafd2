// The backtracking parser: which readings exist, in which order, and that
// they are produced on demand.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "strata/Text/ParserCombinators/ReadP.hpp"
#include "strata/Text/ParserCombinators/ReadPrec.hpp"

using namespace strata;
using namespace strata::readp;

namespace test_read_readp {

String text(const String& s) { return s; }
String text(Char c) {
  String s;
  platform::detail::readp::encodeUtf8(c, s);
  return s;
}
String text(Int n) { return std::to_string(n); }
String text(Unit) { return "()"; }
template <class A>
String text(const std::vector<A>& v) {
  String s = "[";
  for (std::size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + text(v[i]);
  return s + "]";
}
template <class A, class B>
String text(const std::pair<A, B>& p) {
  return "(" + text(p.first) + "," + text(p.second) + ")";
}

// Every reading as "value|rest".
template <class A>
std::vector<String> readings(const ReadP<A>& p, std::string_view in) {
  std::vector<String> out;
  for (auto& [v, rest] : readP_to_S(p, in)) out.push_back(text(v) + "|" + rest);
  return out;
}

bool isDigitC(Char c) { return c >= '0' && c <= '9'; }
ReadP<Char> digit() { return satisfy(isDigitC); }
ReadP<String> str(const char* s) { return string(s); }

struct Case {
  const char* name;
  std::vector<String> got;
  std::vector<String> want;
};

}  // namespace test_read_readp
using namespace test_read_readp;

TEST(ReadPOrder, TableOfReadings) {
  auto c = [](const char* n, std::vector<String> got, std::vector<String> want) {
    return Case{n, std::move(got), std::move(want)};
  };
  auto minus = pure(std::function<Int(Int, Int)>([](Int a, Int b) { return a - b; }));
  auto num = fmap([](Char d) { return Int(d - '0'); }, digit());
  auto op = then(char_('-'), minus);
  std::vector<Case> cases = {
      c("get", readings(get(), "ab"), {"a|b"}),
      c("get at end", readings(get(), ""), {}),
      c("get decodes UTF-8", readings(get(), "\xC3\xA9!"), {"\xC3\xA9|!"}),
      c("look consumes nothing", readings(look(), "ab"), {"ab|ab"}),
      c("pure", readings(pure(Int(1)), "x"), {"1|x"}),
      c("pfail", readings(pfail<Int>(), "x"), {}),
      c("eof at end", readings(eof(), ""), {"()|"}),
      c("eof before text", readings(eof(), "a"), {}),
      c("char_", readings(char_('a'), "ab"), {"a|b"}),
      c("char_ mismatch", readings(char_('b'), "ab"), {}),
      c("string", readings(str("ab"), "abc"), {"ab|c"}),
      c("string too short", readings(str("abc"), "ab"), {}),
      // Fewer characters first, whatever the order of the alternatives.
      c("plus short first", readings(plus(str("a"), str("ab")), "abc"), {"a|bc", "ab|c"}),
      c("plus long first", readings(plus(str("ab"), str("a")), "abc"), {"a|bc", "ab|c"}),
      // Same end: the order of the alternatives.
      c("plus same end", readings(plus(pure(Int(1)), pure(Int(2))), "x"), {"1|x", "2|x"}),
      c("plus same end after look",
        readings(plus(then(look(), pure(Int(1))), pure(Int(2))), "x"), {"1|x", "2|x"}),
      c("plus same end through sequences",
        readings(then(plus(str("a"), str("ab")), plus(str("bc"), str("c"))), "abc"),
        {"bc|", "c|"}),
      c("choice in order",
        readings(choice<Int>({pure(Int(3)), then(get(), pure(Int(1))), pure(Int(2))}), "x"),
        {"3|x", "2|x", "1|"}),
      c("choice empty", readings(choice<Int>({}), "x"), {}),
      c("leftBiased takes the first", readings(leftBiased(str("a"), str("ab")), "abc"), {"a|bc"}),
      c("leftBiased falls back", readings(leftBiased(str("x"), str("ab")), "abc"), {"ab|c"}),
      // The first alternative is judged alone: what follows may then fail.
      c("leftBiased commits", readings(then(leftBiased(str("a"), str("ab")), char_('c')), "abc"), {}),
      c("plus does not commit", readings(then(plus(str("a"), str("ab")), char_('c')), "abc"),
        {"c|"}),
      c("munch greedy", readings(munch(isDigitC), "123x"), {"123|x"}),
      c("munch empty", readings(munch(isDigitC), "x"), {"|x"}),
      c("munch1 none", readings(munch1(isDigitC), "x"), {}),
      c("munch1", readings(munch1(isDigitC), "12"), {"12|"}),
      c("many all lengths", readings(many(digit()), "12x"), {"[]|12x", "[1]|2x", "[1,2]|x"}),
      c("many1", readings(many1(digit()), "12"), {"[1]|2", "[1,2]|"}),
      c("many1 none", readings(many1(digit()), "x"), {}),
      c("skipMany", readings(skipMany(digit()), "12"), {"()|12", "()|2", "()|"}),
      c("skipMany1", readings(skipMany1(digit()), "1"), {"()|"}),
      c("count exact", readings(count(2, digit()), "123"), {"[1,2]|3"}),
      c("count zero", readings(count(0, digit()), "1"), {"[]|1"}),
      c("count too few", readings(count(3, digit()), "12"), {}),
      c("count stops at a mismatch", readings(count(2, digit()), "1x2"), {}),
      c("count below zero", readings(count(-1, digit()), "1"), {"[]|1"}),
      c("count decodes UTF-8", readings(count(2, get()), "\xC3\xA9\xE2\x82\xAC!"), {"[\xC3\xA9,\xE2\x82\xAC]|!"}),
      c("munch over UTF-8", readings(munch([](Char x) { return x != '!'; }), "\xC3\xA9\xE2\x82\xAC!x"),
        {"\xC3\xA9\xE2\x82\xAC|!x"}),
      // A greedy run's reading waits for the run's end in its turn: at one
      // end, the order of the alternatives still holds.
      c("munch beside a repetition",
        readings(plus(then(munch1(isDigitC), pure(Int(1))), then(many1(digit()), pure(Int(2)))), "12x"),
        {"2|2x", "1|x", "2|x"}),
      c("repetition beside munch",
        readings(plus(then(many1(digit()), pure(Int(2))), then(munch1(isDigitC), pure(Int(1)))), "12x"),
        {"2|2x", "2|x", "1|x"}),
      c("leftBiased on a character test", readings(leftBiased(digit(), char_('x')), "x1"), {"x|1"}),
      c("option", readings(option(Char('z'), char_('a')), "ab"), {"z|ab", "a|b"}),
      c("optional", readings(optional(char_('a')), "ab"), {"()|ab", "()|b"}),
      c("skipSpaces", readings(skipSpaces(), " \t\n\xC2\xA0\xE2\x80\x83x "), {"()|x "}),
      c("skipSpaces stops at U+0085", readings(skipSpaces(), "\xC2\x85x"), {"()|\xC2\x85x"}),
      c("between", readings(between(char_('('), char_(')'), munch(isDigitC)), "(12)x"), {"12|x"}),
      c("sepBy", readings(sepBy(digit(), char_(',')), "1,2"), {"[]|1,2", "[1]|,2", "[1,2]|"}),
      c("sepBy1", readings(sepBy1(digit(), char_(',')), "1,"), {"[1]|,"}),
      c("endBy", readings(endBy(digit(), char_(';')), "1;2;"), {"[]|1;2;", "[1]|2;", "[1,2]|"}),
      c("endBy1", readings(endBy1(digit(), char_(';')), "1;"), {"[1]|"}),
      c("manyThen", readings(manyThen(digit(), char_(';')), "12;"), {"[1,2]|"}),
      c("manyTill", readings(manyTill(get(), str("--")), "ab--c--"), {"[a,b]|c--"}),
      c("chainl1", readings(chainl1(num, op), "9-3-2"), {"9|-3-2", "6|-2", "4|"}),
      c("chainr1", readings(chainr1(num, op), "9-3-2"), {"9|-3-2", "6|-2", "8|"}),
      c("chainl empty", readings(chainl(num, op, Int(7)), "x"), {"7|x"}),
      c("chainr empty", readings(chainr(num, op, Int(7)), "x"), {"7|x"}),
      c("gather", readings(gather(then(str("ab"), munch(isDigitC))), "ab12c"), {"(ab12,12)|c"}),
      c("fmap", readings(fmap([](Char x) { return Int(x - '0') * 10; }, digit()), "42"), {"40|2"}),
      c("bind chooses the next parser",
        readings(bind(num, [](Int n) { return count(n, get()); }), "2abc"), {"[a,b]|c"}),
      c("then", readings(then(char_('a'), char_('b')), "abc"), {"b|c"}),
      c("thenLeft", readings(thenLeft(char_('a'), char_('b')), "abc"), {"a|c"}),
      c("liftA2", readings(liftA2([](Char a, Char b) { return text(b) + text(a); }, get(), get()), "ab"),
        {"ba|"}),
      c("ap", readings(ap(pure(std::function<Int(Int)>([](Int x) { return x + 1; })), num), "4"),
        {"5|"}),
      c("readS_to_P sorted by length",
        readings(plus(readS_to_P([](String s) {
                        return std::vector<std::pair<Int, String>>{{2, s.substr(2)}, {0, s}};
                      }),
                      then(get(), pure(Int(1)))),
                 "abc"),
        {"0|abc", "1|bc", "2|c"}),
  };
  for (auto& k : cases) EXPECT_EQ(k.got, k.want) << k.name;
}

// A count of a one-character parser runs as one node; it must read what the
// general repetition reads (here behind an fmap, which hides the test).
TEST(ReadPOrder, CountOfACharacterAgreesWithTheRepetition) {
  auto same = [](Char x) { return x; };
  for (const ReadP<Char>& one : {digit(), get(), char_(U'\u00E9')})
    for (const char* in : {"", "1", "12", "123", "1x", "\xC3\xA9\xC3\xA9", "\xFF" "1", "12\xC3\xA9"})
      for (Int n : {-1, 0, 1, 2, 3})
        EXPECT_EQ(readings(count(n, one), in), readings(count(n, fmap(same, one)), in)) << in << " n=" << n;
}

namespace test_read_readp {
// The same parser on the machine: an alternative that never reads keeps it
// from running directly.
template <class A>
std::vector<String> machineReadings(const ReadP<A>& p, std::string_view in) {
  return readings(plus(p, pfail<A>()), in);
}
}  // namespace test_read_readp
using namespace test_read_readp;

// Parsers of at most one reading run without the machine; they must give
// exactly what the machine gives, on odd input (bytes that are not UTF-8, a
// string ending inside a character) as on plain.
TEST(ReadPDirect, SingleReadingParsersAgreeWithTheMachine) {
  auto two = fmap([](std::vector<Char>&& ds) { return Int((ds[0] - '0') * 10 + (ds[1] - '0')); },
                  count(2, digit()));
  auto sign = leftBiased(str("-"), pure(String()));
  auto year = liftA2([](const String& s, String&& ds) { return s + ds; }, sign, munch1(isDigitC));
  auto scan3 = scanner([](std::string_view s) -> Maybe<std::pair<Int, Int>> {
    if (s.empty() || s[0] != 'x') return Nothing;
    return std::pair<Int, Int>(Int(s.size()), std::min<Int>(3, Int(s.size())));
  });
  const std::vector<String> inputs = {"", "1", "12", "-12", "123", "12x", "x", "xab", "xabc", "\xC3\xA9",
                                      "\xC3", "\xFF" "1", "2024-02-29", "  7"};
  for (const String& in : inputs) {
    SCOPED_TRACE(in);
    EXPECT_EQ(readings(two, in), machineReadings(two, in));
    EXPECT_EQ(readings(thenLeft(two, eof()), in), machineReadings(thenLeft(two, eof()), in));
    EXPECT_EQ(readings(year, in), machineReadings(year, in));
    EXPECT_EQ(readings(then(char_('-'), year), in), machineReadings(then(char_('-'), year), in));
    EXPECT_EQ(readings(leftBiased(two, fmap([](String&&) { return Int(-1); }, munch(isDigitC))), in),
              machineReadings(leftBiased(two, fmap([](String&&) { return Int(-1); }, munch(isDigitC))), in));
    EXPECT_EQ(readings(scan3, in), machineReadings(scan3, in));
    EXPECT_EQ(readings(count(0, digit()), in), machineReadings(count(0, digit()), in));
    EXPECT_EQ(readings(then(skipWhile([](Char c) { return c == ' '; }), get()), in),
              machineReadings(then(skipWhile([](Char c) { return c == ' '; }), get()), in));
    // A string that ends inside the input's character is not a prefix of it.
    for (const char* s : {"\xC3", "\xC3\xA9", "1", "12", ""})
      EXPECT_EQ(readings(str(s), in), machineReadings(str(s), in)) << s;
  }
  // A scanner that claims more than is left has no reading.
  auto over = scanner([](std::string_view s) { return Just(std::pair<Int, Int>(Int(s.size()), Int(s.size()) + 1)); });
  EXPECT_TRUE(readings(over, "ab").empty());
  EXPECT_TRUE(machineReadings(over, "ab").empty());
}

TEST(ReadPDirect, ValuesAreMadeOnlyOnTheReadingsPath) {
  // As the machine's pending values: a path that fails builds nothing, so a
  // function that rejects its argument is not reached there.
  int calls = 0;
  auto strict = fmap([&calls](std::vector<Char>&& ds) {
    ++calls;
    if (ds[0] == '9') throw std::runtime_error("not a field");
    return Int(ds[0] - '0');
  }, count(2, digit()));
  EXPECT_TRUE(readings(thenLeft(strict, char_('x')), "99y").empty());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(readings(thenLeft(strict, char_('x')), "12x"), (std::vector<String>{"1|"}));
  EXPECT_EQ(calls, 1);
  EXPECT_THROW(readings(strict, "99"), std::runtime_error);

  // One reading, then none; the rest and the offset are where it stopped.
  Readings<Int> r(thenLeft(strict, char_('x')), "34xyz");
  auto v = r.next();
  ASSERT_TRUE(v);
  EXPECT_EQ(v->first, 3);
  EXPECT_EQ(v->second, "yz");
  EXPECT_EQ(r.restOffset(), 3);
  EXPECT_FALSE(r.next());

  // A long input is held by the readings themselves.
  String longText = String(100, '1') + "x";
  Readings<String> l(thenLeft(munch1(isDigitC), char_('x')), longText);
  longText.assign(longText.size(), 'z');
  EXPECT_EQ(l.next()->first, String(100, '1'));
}

TEST(ReadPDirect, DeepCompositionsFallBackToTheMachine) {
  // Deeper than a direct run recurses: the machine reads it, in bounded stack.
  ReadP<Int> p = pure(Int(0));
  for (int i = 0; i < 100000; ++i) p = liftA2([](const Int& n, Char) { return n + 1; }, p, char_('a'));
  Readings<Int> r(thenLeft(p, eof()), String(100000, 'a'));
  EXPECT_EQ(r.next()->first, 100000);
  EXPECT_FALSE(r.next());

  // Left-biased choices nested on the left up to the direct run's bound,
  // each left side matching: a run that matched every left side twice at
  // each level would take 2^40 steps.
  ReadP<Int> chain = fmap([](Char) { return Int(1); }, char_('a'));
  for (int i = 0; i < 40; ++i) chain = leftBiased(chain, pure(Int(-1)));
  EXPECT_EQ(readings(thenLeft(chain, eof()), "a"), (std::vector<String>{"1|"}));
}

TEST(ReadPOrder, AllReadingsOfAnAmbiguousGrammar) {
  // Splits of "aaaa" into pieces of one or two letters: five ways.
  auto piece = plus(str("a"), str("aa"));
  auto whole = thenLeft(many1(piece), eof());
  EXPECT_EQ(readings(whole, "aaaa"),
            (std::vector<String>{"[a,a,a,a]|", "[a,a,aa]|", "[a,aa,a]|", "[aa,a,a]|", "[aa,aa]|"}));
  // Two digit runs that must share "111": both splits, the shorter first run first.
  auto run = many1(digit());
  auto two = thenLeft(liftA2([](const std::vector<Char>& a, std::vector<Char>&& b) {
                        return std::pair(a, std::move(b));
                      }, run, run),
                      eof());
  EXPECT_EQ(readings(two, "111"), (std::vector<String>{"([1],[1,1])|", "([1,1],[1])|"}));
}

namespace test_read_readp {
// 0, 1, 2, ... all without consuming anything: endlessly many readings.
ReadP<Int> naturals(Int k) {
  return plus(pure(k), bind(pure(Unit{}), [k](Unit) { return naturals(k + 1); }));
}
}  // namespace test_read_readp
using namespace test_read_readp;

TEST(ReadPLaziness, FirstReadingsOfAnEndlessGrammar) {
  Readings<Int> r(naturals(0), "x");
  auto a = r.next();
  auto b = r.next();
  auto c = r.next();
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->first, 0);
  EXPECT_EQ(b->first, 1);
  EXPECT_EQ(c->first, 2);
  EXPECT_EQ(a->second, "x");

  Readings<std::vector<Unit>> m(many(pure(Unit{})), "");
  EXPECT_EQ(m.next()->first.size(), 0u);
  EXPECT_EQ(m.next()->first.size(), 1u);

  // As a platform list: only the cells looked at are parsed.
  auto list = readP_to_List(then(str("ab"), naturals(5)), "abc");
  std::vector<Int> firstTwo;
  for (auto& [v, rest] : take(2, list)) {
    firstTwo.push_back(v);
    EXPECT_EQ(rest, "c");
  }
  EXPECT_EQ(firstTwo, (std::vector<Int>{5, 6}));
}

TEST(ReadPLaziness, WorkStopsAtTheReadingAskedFor) {
  // The second alternative would fail only after a long scan; a caller that
  // takes the first reading never pays for it.
  int calls = 0;
  auto counted = bind(pure(Unit{}), [&calls](Unit) {
    ++calls;
    return pure(Int(2));
  });
  Readings<Int> r(plus(pure(Int(1)), counted), "");
  EXPECT_EQ(r.next()->first, 1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(r.next()->first, 2);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(r.next());
}

TEST(ReadPScale, LongInputsNeitherRecurseNorStall) {
  String digits(200000, '7');
  auto r = readP_to_S(munch(isDigitC), digits);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].first.size(), digits.size());

  // A value built through a long chain of sequenced parsers.
  auto chain = thenLeft(manyThen(digit(), eof()), eof());
  auto v = readP_to_S(chain, digits);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].first.size(), digits.size());

  auto sum = chainl1(fmap([](Char) { return Int(1); }, digit()),
                     pure(std::function<Int(Int, Int)>([](Int a, Int b) { return a + b; })));
  Readings<Int> rs(thenLeft(sum, eof()), String(20000, '1'));
  EXPECT_EQ(rs.next()->first, 20000);
}

TEST(ReadPrec, PrecedenceGates) {
  namespace rp = strata::readprec;
  using rp::Prec;
  auto six = rp::prec(6, rp::lift(readp::char_('-')));
  EXPECT_EQ(rp::readPrec_to_S(six, 6)("-").size(), 1u);
  EXPECT_EQ(rp::readPrec_to_S(six, 7)("-").size(), 0u);
  // step raises the precedence by one, reset returns to rp::minPrec.
  EXPECT_EQ(rp::readPrec_to_S(rp::step(six), 5)("-").size(), 1u);
  EXPECT_EQ(rp::readPrec_to_S(rp::step(six), 6)("-").size(), 0u);
  EXPECT_EQ(rp::readPrec_to_S(rp::reset(six), 11)("-").size(), 1u);
  // The precedence a parser sees.
  auto seen = rp::readP_to_Prec([](Prec n) { return readp::pure(n); });
  EXPECT_EQ(rp::readPrec_to_S(rp::step(rp::step(seen)), 3)("")[0].first, 5);
  EXPECT_EQ(rp::readPrec_to_S(rp::prec(9, seen), 2)("")[0].first, 9);
  auto both = rp::plus(rp::pure(Int(1)), rp::lift(readp::then(readp::get(), readp::pure(Int(2)))));
  EXPECT_EQ(rp::readPrec_to_S(both, rp::minPrec)("a").size(), 2u);
  auto first = rp::leftBiased(rp::pure(Int(1)), rp::pure(Int(2)));
  EXPECT_EQ(rp::readPrec_to_S(first, rp::minPrec)("")[0].first, 1);
  EXPECT_EQ(rp::readPrec_to_S(first, rp::minPrec)("").size(), 1u);
  auto chosen = rp::choice<Int>({rp::pfail<Int>(), rp::pure(Int(4))});
  EXPECT_EQ(rp::readPrec_to_S(chosen, rp::minPrec)("")[0].first, 4);
  auto b = rp::bind(rp::get(), [](Char c) { return rp::pure(Int(c)); });
  EXPECT_EQ(rp::readPrec_to_S(b, rp::minPrec)("A")[0].first, 65);
  EXPECT_EQ(rp::readPrec_to_S(rp::look(), rp::minPrec)("ab")[0].first, "ab");
}
