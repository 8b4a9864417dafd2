// Generic parsing over the sample types.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "sample_values.hpp"

namespace test_generic_read {

using namespace samples;
using namespace sample_values;

// Checks the generic reader from text to value. Table rows go through readBack, which returns the
// single complete reading shown again, while other tests inspect the list of readings and their
// rests directly. Further tests pass in element readers to see which precedence they are asked
// for, and the round trip feeds shown text back to the reader and compares values. The tests share
// no state.
struct ReadCase {
  Int prec;
  std::string_view text;
  Maybe<String> want;  // the reading shown back; Nothing: no reading
};

TEST(GenericRead, MiscAndRecordTexts) {
  // Spacing between tokens is free, so "Foo #" reads like "Foo#", but the tokens themselves are
  // required: "Foo" without its mark and "1 Plus 2" without backquotes have no reading.
  const std::vector<ReadCase> misc{
      {11, "Foo#", "Foo#"},
      {11, "Foo #", "Foo#"},
      {0, "Foo", Nothing},
      {10, "(1,2)", "(1,2)"},
      {11, "(1,2)", Nothing},
      {11, "((1,2))", "(1,2)"},
      {10, "(:%) 1 2", "(:%) 1 2"},
      {11, "(:%) 1 2", Nothing},
      {11, " ( (:%)   1 2 ) ", "(:%) 1 2"},
      {9, "1 `Plus` 2", "1 `Plus` 2"},
      {10, "1 `Plus` 2", Nothing},
      {0, "1 Plus 2", Nothing},
      {10, "M (-1) [1,2] (Just [3])", "M (-1) [1,2] (Just [3])"},
      {0, "M 1 [] Nothing", "M 1 [] Nothing"},
      {0, "M -1 [] Nothing", Nothing},
  };
  for (const auto& c : misc) EXPECT_EQ(readBack<M>(c.prec, c.text), c.want) << c.text << " at " << c.prec;
  // A positional "R 1 2" is refused, as are swapped fields; redundant parentheses around the whole
  // record are accepted.
  const std::vector<ReadCase> records{
      {11, "R {f = 1, (%%) = 2}", "R {f = 1, (%%) = 2}"},
      {11, "R{f=1,(%%)=2}", "R {f = 1, (%%) = 2}"},
      {0, "R {(%%) = 2, f = 1}", Nothing},
      {0, "R {f = 1, %% = 2}", Nothing},
      {0, "R 1 2", Nothing},
      {0, "((R {f = 1, (%%) = 2}))", "R {f = 1, (%%) = 2}"},
  };
  for (const auto& c : records) EXPECT_EQ(readBack<R>(c.prec, c.text), c.want) << c.text << " at " << c.prec;
}

TEST(GenericRead, InfixAndTrailingText) {
  // The bound for :+ is 6: at 7 the bare form has no reading, but parentheses make it readable
  // again. The prefix form C 1 2 stays readable up to 10, so it can stand as an operand without
  // them.
  const std::vector<ReadCase> exprs{
      {6, "N :+ C 1 2", "N :+ C 1 2"},
      {7, "N :+ N", Nothing},
      {7, "(N :+ N)", "N :+ N"},
      {0, "(N :+ N) :+ N", "(N :+ N) :+ N"},
      {0, "N :+ (N :+ N)", "N :+ (N :+ N)"},
      {0, "C (-1) 2", "C (-1) 2"},
      {11, "C 1 2", Nothing},
      {11, "(C 1 2)", "C 1 2"},
  };
  for (const auto& c : exprs) EXPECT_EQ(readBack<E>(c.prec, c.text), c.want) << c.text << " at " << c.prec;
  // Operands are read above the operator's precedence, so a chain has no
  // reading as a whole; every shorter reading is given with its rest.
  auto rs = readAt<E>(0, "N :+ N :+ N rest");
  std::vector<std::pair<String, String>> got;
  // Keeps the order of the readings, so the check below also requires the shorter one first. The
  // rest is kept as it is, with its leading blank.
  for (auto& [x, rest] : rs) got.emplace_back(showAt(0, x), rest);
  EXPECT_EQ(got, (std::vector<std::pair<String, String>>{{"N", " :+ N :+ N rest"}, {"N :+ N", " :+ N rest"}}));
  EXPECT_TRUE((ls::readsPrecDefault<Tag<EmptyRT>, Int>(0, "")).empty());
  EXPECT_TRUE((ls::readsPrecDefault<Tag<EmptyRT>, Int>(0, "E")).empty());
}

TEST(GenericRead, LiftedReadersAndOptions) {
  auto rp = [](Int d, const String& s) { return readsPrec<Int>(d, s); };
  // A list field has no precedence of its own, so the list reader asks at 0.
  auto rl = [](const String& s) { return readsPrec<std::vector<Int>>(0, s); };
  // The text has no unboxed field, so both option sets must give the same single reading.
  for (const ls::Options& o : {ls::defaultOptions, ls::Options{false}}) {
    auto rs = ls::liftReadsPrecOptions<Tag<MiscRT>, Int>(o, rp, rl, 0, "M 4 [5] (Just [])");
    ASSERT_EQ(rs.size(), 1u);
    EXPECT_EQ(showAt(0, rs[0].first), "M 4 [5] (Just [])");
  }
  // The element reader is given the field's precedence.
  std::vector<Int> seen;
  // Records the precedence and then reads as usual, so the parse itself is unchanged.
  auto spy = [&](Int d, const String& s) {
    seen.push_back(d);
    return readsPrec<Int>(d, s);
  };
  auto asked = [&](auto run) {
    seen.clear();
    run();
    return seen;
  };
  EXPECT_EQ(asked([&] { ls::liftReadsPrecDefault<Tag<RecordRT>, Int>(spy, rl, 0, "R {f = 1, (%%) = 9}"); }),
            std::vector<Int>{0});
  auto tupleAsks = asked([&] { ls::liftReadsPrecDefault<Tag<MiscRT>, Int>(spy, rl, 0, "(7,8)"); });
  EXPECT_NE(std::find(tupleAsks.begin(), tupleAsks.end(), 1), tupleAsks.end());
  auto prefixAsks = asked([&] { ls::liftReadsPrecDefault<Tag<MiscRT>, Int>(spy, rl, 0, "M 3 [] Nothing"); });
  // Prefix arguments are asked for at 11, the level at which a negative number needs parentheses.
  EXPECT_NE(std::find(prefixAsks.begin(), prefixAsks.end(), 11), prefixAsks.end());
  using W = ls::FunctorClassesDefault<Tag<MiscRT>, Int>;
  // Blanks around and inside the parentheses do not prevent a complete reading.
  auto w = readMaybe<W>(" ( 1 `Plus` 2 ) ");
  ASSERT_TRUE(w.has_value());
  EXPECT_EQ(show(*w), "1 `Plus` 2");
}

// Generated values without unboxed fields read back at 0, 10 and 11.
TEST(GenericRead, RoundTrip) {
  // A tuple shows bare at 11 but reads only up to 10: it is left out here
  // and its readings are in the table above.
  std::vector<M> ms{foo(), preOp(0, -1), plus(-7, 8)};
  std::vector<R> rsv;
  std::vector<E> es{nExpr<Int>()};
  for (Int i = -2; i <= 2; ++i) {
    ms.push_back(many(i, List<Int>(std::vector<Int>(static_cast<std::size_t>(i + 2), i)),
                      i % 2 ? Maybe<List<Int>>(List<Int>{i}) : Nothing));
    rsv.push_back(rec(i, -i * 3));
    es.push_back(cExpr<Int>(i, -i));
    es.push_back(plusExpr(es[es.size() - 2], es.back()));
  }
  // At 0 the forms stand bare, at 10 infix values gain parentheses, and at 11 prefix forms and
  // records do too, so bare and bracketed texts are both read.
  for (Int p : {0, 10, 11}) {
    auto check = [p](const auto& x) {
      using X = std::decay_t<decltype(x)>;
      String text = showAt(p, x);
      // Shorter readings are expected for infix text, so only those with nothing left are
      // collected, and exactly one must remain.
      std::vector<X> whole;
      for (auto& [y, rest] : readAt<X>(p, text))
        if (rest.empty()) whole.push_back(y);
      ASSERT_EQ(whole.size(), 1u) << text << " at " << p;
      // Compares values rather than texts, so two different values that print alike would not
      // pass.
      EXPECT_TRUE((ls::eqDefault<TagOf<X>, Int>(whole[0], x))) << text;
    };
    for (const auto& x : ms) check(x);
    for (const auto& x : rsv) check(x);
    for (const auto& x : es) check(x);
  }
}

// An operand re-enters the type's own parser at every pair of parentheses.
TEST(GenericRead, DeepParenthesesAroundAnInfixValue) {
  String text = String(200, '(') + "N :+ C 1 2" + String(200, ')');
  auto rs = readAt<E>(0, text);
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_EQ(showAt(0, rs[0].first), "N :+ C 1 2");
  // All 200 closing parentheses must be consumed; a leftover one would appear in the rest.
  EXPECT_EQ(rs[0].second, "");
}

}  // namespace test_generic_read
