// readMaybe first walks the reader over the text without the parser
// machine, committing where only one alternative reads, and keeps the
// machine for texts with several readings or too deep or costly a walk.
// Wherever the walk settles a text it must read as the machine reads it:
// checked against the complete readings of readsPrec (the machine alone) on
// shown values and on their damaged, spaced and parenthesised variants.
#include <gtest/gtest.h>

#include <exception>
#include <random>
#include <string>
#include <vector>

#include "strata/Describe.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"
#include "strata_test/SmallStack.hpp"

namespace test_read_once {
using namespace strata;
struct Probe {
  Int count;
  Maybe<Int> limit;
  std::vector<Bool> flags;
  friend bool operator==(const Probe&, const Probe&) = default;
};
STRATA_DATA_RECORD(Probe, "kiln-test", "ReadOnce.Probe", "Probe", (count, limit, flags))

enum class Hue { Red, Green, Blue };
STRATA_DESCRIBE_ENUM(Hue, "kiln-test", "ReadOnce.Hue", Red, Green, Blue)

// Every reading of the whole text by the machine: Nothing unless exactly one.
template <class T>
Maybe<T> machineReading(const std::string& s) {
  Maybe<T> out;
  int n = 0;
  for (auto& [v, rest] : readsPrec<T>(0, s)) {
    if (lex::spaceBytes(rest) != rest.size()) continue;
    out = v;
    ++n;
  }
  return n == 1 ? out : Maybe<T>();
}

// A reading, or the message of what reading raised (a zero denominator,
// say): the walk must raise where the machine does.
template <class T>
struct Reading {
  Maybe<T> value;
  std::string raised;
};

template <class T, class F>
Reading<T> attempt(F f) {
  try {
    return {f(), {}};
  } catch (const std::exception& e) {
    return {Maybe<T>(), e.what()};
  }
}

template <class T>
void expectAsMachine(const std::string& s) {
  Reading<T> walked = attempt<T>([&] { return readMaybe<T>(s); });
  Reading<T> machine = attempt<T>([&] { return machineReading<T>(s); });
  ASSERT_EQ(walked.raised, machine.raised) << '"' << s << '"';
  ASSERT_EQ(bool(walked.value), bool(machine.value)) << '"' << s << '"';
  if (walked.value) {
    EXPECT_EQ(*walked.value, *machine.value) << '"' << s << '"';
  }
}

// The text and variants of it: white space and parentheses around tokens,
// a byte dropped, doubled or replaced by one that often matters.
std::vector<std::string> variants(const std::string& s, std::mt19937& rng) {
  std::vector<std::string> out{s, " " + s + " ", "(" + s + ")", " ( (" + s + ") ) "};
  const char damage[] = {' ', '(', ')', '-', ',', '[', ']', 'x', '0', '.', '\'', '"', '{'};
  for (int k = 0; k < 12 && !s.empty(); ++k) {
    std::string t = s;
    const std::size_t i = rng() % t.size();
    switch (rng() % 4) {
      case 0: t.erase(i, 1); break;
      case 1: t.insert(i, 1, t[i]); break;
      case 2: t[i] = damage[rng() % sizeof damage]; break;
      default: t.insert(i, 1, ' '); break;
    }
    out.push_back(std::move(t));
  }
  return out;
}

template <class T, class Make>
void checkShown(Make make, int count) {
  std::mt19937 rng(17);
  for (int k = 0; k < count; ++k) {
    const std::string shown = show(make(rng));
    for (const std::string& t : variants(shown, rng)) expectAsMachine<T>(t);
  }
}

Int smallInt(std::mt19937& rng) { return static_cast<Int>(rng() % 2001) - 1000; }

TEST(ReadOnce, SettledTextsReadAsTheMachineReadsThem) {
  checkShown<List<Int>>([](std::mt19937& rng) {
    std::vector<Int> v(rng() % 6);
    for (auto& x : v) x = smallInt(rng);
    return List<Int>(v);
  }, 60);
  checkShown<Maybe<Maybe<Int>>>([](std::mt19937& rng) {
    if (rng() % 4 == 0) return Maybe<Maybe<Int>>();
    return Maybe<Maybe<Int>>(rng() % 3 ? Maybe<Int>(smallInt(rng)) : Maybe<Int>());
  }, 60);
  checkShown<std::pair<Int, Either<Bool, String>>>([](std::mt19937& rng) {
    using E = Either<Bool, String>;
    return std::pair<Int, E>(smallInt(rng), rng() % 2 ? E(Left(rng() % 2 == 0)) : E(Right(String("a\"b\\c"))));
  }, 60);
  checkShown<std::vector<Probe>>([](std::mt19937& rng) {
    std::vector<Probe> v(rng() % 3);
    for (auto& p : v) p = Probe{smallInt(rng), rng() % 2 ? Maybe<Int>(smallInt(rng)) : Maybe<Int>(), {true, false}};
    return v;
  }, 60);
  checkShown<std::vector<Hue>>([](std::mt19937& rng) { return std::vector<Hue>{Hue(rng() % 3), Hue(rng() % 3)}; }, 40);
  checkShown<std::vector<Ratio<Int>>>([](std::mt19937& rng) {
    return std::vector<Ratio<Int>>{Ratio<Int>(smallInt(rng), 1 + static_cast<Int>(rng() % 9))};
  }, 40);
  checkShown<std::tuple<Char, String, Double>>([](std::mt19937& rng) {
    return std::tuple<Char, String, Double>(Char('a' + rng() % 26), String("x y"),
                                            static_cast<Double>(smallInt(rng)) / 8);
  }, 40);
}

// Texts written by hand: numbers in their other forms, precedences, names
// that only begin like a constructor's, tokens without white space.
TEST(ReadOnce, LexemesAndPrecedences) {
  const char* const ints[] = {"[0x1F,0o17,-3]", "[- 3, (-4), ((5))]", "[1.5]", "[1e3]", "[1e]", "[1.]",
                              "[ 1 , 2 ]", "[1,,2]", "[1,2,]", "[]", "[ ]", "(([]))", "[--1]", "[-(1)]",
                              "[18446744073709551617]", "[1]x", "[1] ", "[-]", "[(-)1]", "[1 2]"};
  for (const char* t : ints) expectAsMachine<std::vector<Int>>(t);
  const char* const maybes[] = {"Just 5", "Just -5", "Just (-5)", "Just(5)", "Justice 5", "Just5", "(Just 5)",
                                "Just (Just 5)", "Nothing", "Nothing'", "Nothing_", "(Nothing)", "Just"};
  for (const char* t : maybes) expectAsMachine<Maybe<Int>>(t);
  const char* const probes[] = {"Probe {count = 1, limit = Nothing, flags = []}",
                                "Probe{count=1,limit=Just (-2),flags=[True]}",
                                "(Probe {count = -1, limit = Just 3, flags = [False,True]})",
                                "Probe {limit = Nothing, count = 1, flags = []}",
                                "Probe {count = 1, limit = Nothing, flags = [] }x", "Probe {count = 1}"};
  for (const char* t : probes) expectAsMachine<Probe>(t);
  const char* const ratios[] = {"3 % 4", "-3 % 4", "(-3) % 4", "3 % -4", "3 % (-4)", "(3 % 4)", "3%4"};
  for (const char* t : ratios) expectAsMachine<Ratio<Int>>(t);
}

// A zero denominator raises while the value is made: the walk leaves the
// text to the machine, which raises as it always did.
TEST(ReadOnce, ValuesThatRaiseGoToTheMachine) {
  EXPECT_THROW(readMaybe<Ratio<Int>>("1 % 0"), ArithException);
  EXPECT_EQ(readMaybe<std::vector<Ratio<Int>>>("[1 % 2]"), (Maybe<std::vector<Ratio<Int>>>(
                                                               std::vector<Ratio<Int>>{Ratio<Int>(1, 2)})));
}

// Texts that make the walk branch at every level, deeper than its stack,
// or longer than its budget: still the machine's answers.
TEST(ReadOnce, DeepAndBranchingTextsStillRead) {
  strata_test::onHostStack([] {
    String pairs;
    for (int i = 0; i < 2000; ++i) pairs += "(";
    pairs += "([1,2],True)";
    for (int i = 0; i < 2000; ++i) pairs += ")";
    auto v = readMaybe<std::pair<std::vector<Int>, Bool>>(pairs);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->first, (std::vector<Int>{1, 2}));
    String lists = String(100000, '[') + String(100000, ']');
    EXPECT_EQ(readMaybe<std::vector<Int>>(lists), Nothing);
    std::vector<std::vector<std::vector<Int>>> deep{{{1, 2}, {}}, {{3}}};
    EXPECT_EQ(readMaybe<decltype(deep)>(show(deep)), Maybe<decltype(deep)>(deep));
    std::vector<Int> big(200000);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<Int>(i) - 100000;
    EXPECT_EQ(readMaybe<std::vector<Int>>(show(big)), Maybe<std::vector<Int>>(big));
  });
}

}  // namespace test_read_once
