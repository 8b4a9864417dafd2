// Results on demand: prefixes of splitting endless lists, pieces read element
// by element, failures only where an element is examined, and no recursion
// over millions of pieces.
#include <gtest/gtest.h>

#include <memory>

#include "split_support.hpp"
#include "strata_test/SmallStack.hpp"

namespace test_split_lazy {

using namespace strata::split;
using namespace split_test;

// An endless list of c whose cells count themselves as they are produced.
List<Char> counted(std::shared_ptr<Int> produced, Char c) {
  return List<Char>::lazy([produced, c] {
    ++*produced;
    return strata::cons(c, counted(produced, c));
  });
}

TEST(SplitLazy, PrefixOfSplittingAnEndlessList) {
  for (List<Char> xs : {strata::cycle(S(U"ab;c;;")), strata::cycle(cells(U"ab;c;;"))}) {
    EXPECT_EQ(text(strata::take(5, splitOn(S(U";"), xs))), R"(["ab","c","","ab","c"])");
    EXPECT_EQ(text(strata::take(4, endBy(S(U";"), xs))), R"(["ab","c","","ab"])");
    EXPECT_EQ(text(strata::take(3, wordsBy([](Char c) { return c == U';'; }, xs))), R"(["ab","c","ab"])");
    EXPECT_EQ(text(strata::take(3, split(condense(onSublist(S(U";"))), xs))), R"(["ab",";","c"])");
    EXPECT_EQ(text(strata::take(3, split(startsWith(S(U";")), xs))), R"(["ab",";c",";"])");
    EXPECT_EQ(text(strata::take(3, split(endsWith(S(U";;")), xs))), R"(["ab;c;;","ab;c;;","ab;c;;"])");
    EXPECT_EQ(text(strata::take(3, chunksOf(4, xs))), R"(["ab;c",";;ab",";c;;"])");
    EXPECT_EQ(text(strata::take(2, divvy(3, 5, xs))), R"(["ab;",";ab"])");
    EXPECT_EQ(text(strata::take(2, splitPlaces(List<Int>{1, 2, 3}, xs))), R"(["a","b;"])");
  }
}

// Without a delimiter in sight the first piece still comes element by
// element, reading only the cells it needs (and the one that rules out a
// two-element delimiter starting at the last).
TEST(SplitLazy, FirstPieceOfAnEndlessListComesElementByElement) {
  struct Way {
    const char* name;
    std::function<List<List<Char>>(List<Char>)> split;
    Int lookahead;
  };
  const Way ways[] = {
      {"splitOn ,", [](List<Char> xs) { return splitOn(S(U","), xs); }, 0},
      {"splitOn ab", [](List<Char> xs) { return splitOn(S(U"ab"), xs); }, 1},
      {"linesBy", [](List<Char> xs) { return linesBy([](Char c) { return c == U'\n'; }, xs); }, 0},
      {"wordsBy", [](List<Char> xs) { return wordsBy([](Char c) { return c == U' '; }, xs); }, 0},
      {"endsWith .", [](List<Char> xs) { return split(endsWith(S(U".")), xs); }, 0},
      {"startsWith .", [](List<Char> xs) { return split(startsWith(S(U".")), xs); }, 0},
      {"condense oneOf .,", [](List<Char> xs) { return split(condense(oneOf(S(U".,"))), xs); }, 0},
      {"chunksOf 1000000", [](List<Char> xs) { return chunksOf(1000000, xs); }, 0},
  };
  for (const Way& w : ways) {
    auto produced = std::make_shared<Int>(0);
    List<Char> first = w.split(counted(produced, U'a')).head();
    Int k = 0;
    for (auto it = first.begin(); k < 1000; ++it, ++k) {
      ASSERT_EQ(*it, U'a') << w.name;
      ASSERT_LE(*produced, k + 1 + w.lookahead) << w.name;
    }
  }
  // An endless repetition of one packed segment: the first piece, and a
  // prefix of the pieces when the delimiter comes round.
  EXPECT_EQ(text(strata::take(5, splitOn(S(U","), strata::cycle(S(U"aaa"))).head())), R"("aaaaa")");
}

// A predicate that fails on one element fails only when that element is
// examined: everything before it comes out first, in packed segments and in
// cells alike.
TEST(SplitLazy, FailingPredicateFailsOnlyWhereItIsExamined) {
  auto p = [](Int x) -> bool {
    if (x == 7) strata::error("examined 7");
    return x == 20;
  };
  List<Int> packed = List<Int>(strata::rangeFromTo(Int(0), Int(30)).toVector());
  List<Int> lazy = strata::rangeFromTo(Int(0), Int(30));
  for (const List<Int>& xs : {packed, lazy}) {
    List<List<Int>> r = splitWhen(p, xs);
    List<Int> first = r.head();
    EXPECT_EQ(text(strata::take(7, first)), "[0,1,2,3,4,5,6]");
    EXPECT_THROW((void)strata::length(first), strata::ErrorCall);
    EXPECT_THROW((void)r.tail().null(), strata::ErrorCall);
  }
  // A comparison of the elements that raises likewise.
  struct Touchy {
    Int v;
    bool operator==(const Touchy& o) const {
      if (v == 3 || o.v == 3) strata::error("compared 3");
      return v == o.v;
    }
  };
  List<Touchy> ts = List<Touchy>(std::vector<Touchy>{{0}, {1}, {2}, {3}, {9}});
  List<Touchy> first = splitOn(List<Touchy>{{9}}, ts).head();
  EXPECT_EQ(strata::length(strata::take(3, first)), 3);
  EXPECT_THROW((void)strata::length(first), strata::ErrorCall);
  // The pieces a made run holds come out without examining what follows it.
  List<Char> rest = List<Char>::lazy([]() -> List<Char> { strata::error("examined the rest"); });
  List<List<Char>> r = splitOn(S(U","), strata::append(S(U",a,bc,"), rest));
  EXPECT_EQ(text(strata::take(3, r)), R"(["","a","bc"])");
  EXPECT_THROW((void)strata::drop(3, r).null(), strata::ErrorCall);
}

// Producing and dropping millions of pieces, forced and unforced, on a
// small stack.
TEST(SplitLazy, MillionsOfPiecesWithoutRecursion) {
  strata_test::onSmallStack([] {
    List<Char> commas(std::vector<Char>(3'000'000, U','));
    EXPECT_EQ(strata::length(splitOn(S(U","), commas)), 3'000'001);
    {
      // Held whole, then dropped.
      List<List<Char>> r = splitOn(S(U","), strata::take(1'000'000, commas));
      EXPECT_EQ(strata::length(r), 1'000'001);
    }
    {
      List<List<Char>> r = split(keepDelimsR(onSublist(S(U","))), commas);
      EXPECT_EQ(strata::length(strata::drop(1'000'000, r).head()), 1);
    }
    EXPECT_EQ(strata::length(chunksOf(1, commas)), 3'000'000);
  });
}

}  // namespace test_split_lazy
