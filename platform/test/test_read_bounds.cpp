// What readers cost on hostile text: memory per level of parentheses and
// per repeated item stays a small constant, whatever the reader, balanced
// or not, and a run of items is not copied once per count.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "strata/Text/Read.hpp"
#include "strata_test/HeapPeak.hpp"
#include "strata_test/ReadLevels.hpp"
#include "strata_test/SmallStack.hpp"

using namespace strata;

namespace test_read_bounds {

using strata_test::expectPerLevel;
using strata_test::nested;

TEST(ReadBounds, ParenthesesCostLittleMemoryPerLevel) {
  struct Case {
    const char* name;
    std::function<void(std::size_t)> read;
  };
  const std::vector<Case> cases{
      {"Int", [](std::size_t n) { EXPECT_EQ(readMaybe<Int>(nested(n, "-5", true)), Maybe<Int>(-5)); }},
      {"Maybe, unbalanced",
       [](std::size_t n) { EXPECT_EQ(readMaybe<Maybe<Int>>(nested(n, "Just 1", false)), Nothing); }},
      {"Either",
       [](std::size_t n) {
         using E = Either<Int, Bool>;
         EXPECT_EQ(readMaybe<E>(nested(n, "Right True", true)), Maybe<E>(E(Right(true))));
       }},
      {"pair of lists",
       [](std::size_t n) {
         auto v = readMaybe<std::pair<std::vector<Int>, Bool>>(nested(n, "([1,2],False)", true));
         ASSERT_TRUE(v);
         EXPECT_EQ(v->first, (std::vector<Int>{1, 2}));
       }},
  };
  for (const auto& c : cases) expectPerLevel(c.name, 1000, 1024, c.read);
}

// 64 KB of hostile text: far under tens of MB, and no exception.
TEST(ReadBounds, HostileTextOf64KB) {
  const std::size_t n = std::size_t(64) << 10;
  const std::vector<String> texts{String(n, '('), nested(n / 2 - 4, "Left 1", false), String(n / 2, '[') + "1",
                                  "[" + [&] {
                                    String s;
                                    while (s.size() < n) s += "(1,";
                                    return s;
                                  }()};
  for (const auto& t : texts) {
    std::size_t peak = strata_test::heapPeakDuring([&] {
      using E = Either<Int, Int>;
      using L = std::vector<std::pair<Int, Int>>;
      EXPECT_TRUE(readsPrec<E>(0, t).empty());
      EXPECT_TRUE(readsPrec<L>(0, t).empty());
    });
    if (strata_test::heapCounted()) EXPECT_LE(peak, std::size_t(40) << 20) << t.substr(0, 16);
  }
}

bool isDigitC(Char c) { return c >= '0' && c <= '9'; }

// Every count of a repetition is offered to what follows; a follower that
// fails at once must not make the run cost a vector per count.
TEST(ReadBounds, RepetitionsAreLinear) {
  auto digit = readp::satisfy(isDigitC);
  auto comma = readp::char_(',');
  struct Case {
    const char* name;
    std::function<std::size_t(const String&)> items;  // items of the one whole reading
    std::function<String(std::size_t)> text;
  };
  auto digits = [](std::size_t n) { return String(n, '7'); };
  auto list = [](std::size_t n) {
    String s = "7";
    for (std::size_t i = 1; i < n; ++i) s += ",7";
    return s;
  };
  auto terminated = [](std::size_t n) {
    String s;
    for (std::size_t i = 0; i < n; ++i) s += "7,";
    return s;
  };
  auto whole = [](auto p) {
    return [p](const String& s) -> std::size_t {
      auto r = readp::readP_to_S(readp::thenLeft(p, readp::eof()), s);
      return r.size() == 1 ? std::size_t(std::size(r[0].first)) : 0;
    };
  };
  auto listLength = [](const List<Char>& l) { return std::vector<Char>(l.begin(), l.end()).size(); };
  const std::vector<Case> cases{
      {"many", whole(readp::many(digit)), digits},
      {"many1", whole(readp::many1(digit)), digits},
      {"sepBy", whole(readp::sepBy(digit, comma)), list},
      {"endBy", whole(readp::endBy(digit, comma)), terminated},
      {"some as a List", [&](const String& s) -> std::size_t {
         auto r = readp::readP_to_S(readp::thenLeft(Alternative<TyReadP>::some(digit), readp::eof()), s);
         return r.size() == 1 ? listLength(r[0].first) : 0;
       }, digits},
  };
  for (const auto& c : cases) {
    for (std::size_t n : {std::size_t(4000), std::size_t(16000), std::size_t(64000)}) {
      const String t = c.text(n);
      std::size_t got = 0;
      std::size_t peak = strata_test::heapPeakDuring([&] { got = c.items(t); });
      EXPECT_EQ(got, n) << c.name;
      if (strata_test::heapCounted()) EXPECT_LE(peak, 400 * n + (std::size_t(512) << 10)) << c.name << " at " << n;
    }
  }
  // The shorter counts are still there for a follower that wants them.
  auto r = readp::readP_to_S(readp::liftA2([](const std::vector<Char>& a, String&& b) { return a.size() * 10 + b.size(); },
                                           readp::many(digit), readp::thenLeft(readp::string("77"), readp::eof())),
                             "77777");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].first, 32u);
}

// Parentheses read in the run's own loop, not in C++ frames.
TEST(ReadBounds, DeepParenthesesOnAHostStack) {
  strata_test::onHostStack([] {
    EXPECT_EQ(readMaybe<Maybe<Int>>(nested(100000, "Just 3", true)), Maybe<Maybe<Int>>(Maybe<Int>(3)));
    EXPECT_EQ(readMaybe<Int>(nested(100000, "3", false)), Nothing);
  });
}

}  // namespace test_read_bounds
