// The combinators over These: views, filters, predicates and maps.
#include <gtest/gtest.h>

#include "strata/Data/These/Combinators.hpp"

namespace strata::these {
namespace test_these_combinators {

using T = These<Int, Char>;

TEST(TheseCombinators, Views) {
  const T both(Int(1), Char('x'));
  EXPECT_EQ(justHere(both), Maybe<Int>(1));
  EXPECT_EQ(justThere(both), Maybe<Char>('x'));
  // The value has a first field, yet justThis is empty because These is a different constructor;
  // justHere above accepts it.
  EXPECT_EQ(justThis(both), Maybe<Int>());
  EXPECT_EQ(justThat(both), Maybe<Char>());
  EXPECT_EQ(justThese(both), (Maybe<std::pair<Int, Char>>(std::pair(Int(1), Char('x')))));
  EXPECT_EQ(justHere(T(That(Char('a')))), Maybe<Int>());
  EXPECT_EQ(justThere(T(This(Int(1)))), Maybe<Char>());
  // Each predicate over the three constructors: This, That, These.
  struct Row {
    // Giving the template arguments explicitly in the rows below selects one function each, so all
    // five predicates fit this pointer type.
    bool (*p)(const T&);
    std::array<bool, 3> expected;
  };
  // The order here must match the columns of expected: This, That, These.
  const std::vector<T> shapes{This(Int(1)), That(Char('a')), both};
  for (const Row& r : {Row{hasHere<Int, Char>, {true, false, true}}, Row{hasThere<Int, Char>, {false, true, true}},
                       Row{isThis<Int, Char>, {true, false, false}}, Row{isThat<Int, Char>, {false, true, false}},
                       Row{isThese<Int, Char>, {false, false, true}}})
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(r.p(shapes[i]), r.expected[i]) << i;
}

TEST(TheseCombinators, Filters) {
  List<T> ts{This(Int(1)), That(Char('a')), T(Int(2), Char('b'))};
  // The 1 comes from a This and the 2 from a These, in list order; catThis below drops the 2.
  EXPECT_EQ(catHere(ts), (List<Int>{1, 2}));
  EXPECT_EQ(catThere(ts), (List<Char>{'a', 'b'}));
  EXPECT_EQ(catThis(ts), (List<Int>{1}));
  EXPECT_EQ(catThat(ts), (List<Char>{'a'}));
  EXPECT_EQ(catThese(ts), (List<std::pair<Int, Char>>{{2, 'b'}}));
  using TI = These<Int, Int>;
  // The seed is a These and the step builds another, so here() and there() are valid on every
  // element of this unending list.
  List<TI> endless = strata::iterate([](const TI& t) { return TI(t.here() + 1, t.there()); }, TI(Int(0), Int(0)));
  // Taking just the head finishes only if the filter works on demand; collecting all matches first
  // would never return.
  EXPECT_EQ(catThese(endless).head(), std::pair(Int(0), Int(0)));
}

TEST(TheseCombinators, Maps) {
  auto inc = [](Int x) { return x + 1; };
  EXPECT_EQ(mapThis(inc, T(This(Int(1)))), T(This(Int(2))));
  // inc does not apply to a That, so the value comes back unchanged.
  EXPECT_EQ(mapThis(inc, T(That(Char('a')))), T(That(Char('a'))));
  EXPECT_EQ(mapThat([](Char c) { return Char(c + 1); }, T(That(Char('a')))), T(That(Char('b'))));
  using TI = These<Int, Int>;
  auto flip = [](const std::pair<Int, Int>& p) { return std::pair(p.second, p.first); };
  EXPECT_EQ(mapThese(flip, TI(Int(1), Int(2))), TI(Int(2), Int(1)));
  // flip needs both fields, so a This passes through without calling it.
  EXPECT_EQ(mapThese(flip, TI(This(Int(1)))), TI(This(Int(1))));
  EXPECT_EQ(bimapThese(inc, [](Char c) { return Char(c + 1); }, T(Int(1), Char('a'))), T(Int(2), Char('b')));
  EXPECT_EQ(mapHere(inc, T(Int(1), Char('a'))), T(Int(2), Char('a')));
  // The second field turns from Char into Int, so the expected value is a TI and not a T.
  EXPECT_EQ(mapThere([](Char) { return Int(5); }, T(Int(1), Char('a'))), TI(Int(1), Int(5)));
  EXPECT_EQ(swapThese(T(Int(1), Char('a'))), (These<Char, Int>(Char('a'), Int(1))));
  using N = These<T, Bool>;
  // The inner That leaves no Int anywhere, so regrouping has to give a That holding 'b' and true,
  // and the way back must restore the nested That.
  const N n(T(That(Char('b'))), true);
  EXPECT_EQ(unregroupThese(regroupThese(n)), n);
  // Both functions succeed, so the rebuilt value arrives inside one Maybe.
  EXPECT_EQ(bitraverseThese([](Int x) { return Maybe<Int>(x); }, [](Char c) { return Maybe<Char>(c); }, T(Int(1), Char('a'))),
            Maybe<T>(T(Int(1), Char('a'))));
}

}  // namespace test_these_combinators
}  // namespace strata::these
