// Reading arrays back from their text form: round trips through show, extra
// parentheses and white space, the precedence rule, and texts with no parse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "strata/Data/Array/Base.hpp"
#include "test_arr_support.hpp"

using namespace strata;
namespace A = strata::array;

namespace test_arr_read {

using UI = A::UArray<Int, Int>;

template <class T>
std::string showAt(Int d, const T& x) {
  String out;
  showsPrec(d, x, out);
  return out;
}

TEST(ArrRead, ReadOfShowGivesTheArrayBack) {
  std::vector<UI> ints = {A::listArray<UI>({1, 0}, {}), A::listArray<UI>({0, 1}, {5, 7}),
                          A::listArray<UI>({-3, 2}, {-1, 0, 4, -9, 12, 7})};
  for (const auto& a : ints) {
    auto r = readMaybe<UI>(show(a));
    ASSERT_TRUE(r.has_value()) << show(a);
    EXPECT_EQ(*r, a);
    EXPECT_EQ(r->lower, a.lower);
    EXPECT_EQ(r->upper, a.upper);
  }

  using UB = A::UArray<Char, Bool>;
  auto b = A::listArray<UB>({U'a', U'e'}, {true, false, false, true, true});
  EXPECT_EQ(read<UB>(show(b)), b);

  using UD = A::UArray<std::pair<Int, Int>, Double>;
  auto d = A::listArray<UD>({{0, 0}, {1, 1}}, {0.5, -2.25, 1e10, 0.0});
  EXPECT_EQ(read<UD>(show(d)), d);

  // Boxed arrays read plain elements and hold them as values.
  using BA = A::Array<Int, String>;
  auto s = read<BA>(R"(array (2,3) [(3,"x y"),(2,"")])");
  EXPECT_EQ(show(s), R"(array (2,3) [(2,""),(3,"x y")])");
  EXPECT_EQ(A::force(s, Int(3)), "x y");
}

TEST(ArrRead, PairsApplyInTextOrderOverZeroFill) {
  // Pairs need not be in index order, may repeat (the last wins) and may
  // leave cells out (the element type's zero).
  auto a = read<UI>("array (0,3) [(2,9),(0,1),(2,4)]");
  EXPECT_EQ(show(a), "array (0,3) [(0,1),(1,0),(2,4),(3,0)]");
}

TEST(ArrRead, ParenthesesAndWhiteSpace) {
  auto want = A::listArray<UI>({0, 1}, {5, 7});
  for (const char* txt : {"array (0,1) [(0,5),(1,7)]", "(array (0,1) [(0,5),(1,7)])",
                          "((( array (0,1) [(0,5),(1,7)] )))",
                          "  array\t( 0 , 1 )\n[ ( 0 , 5 ) , ( 1 , 7 ) ]  ",
                          "array ((0,1)) [((0),(5)),(1,7)]", "array (0,1) ([(0,5),(1,7)])",
                          "array(0,1)[(0,5),(1,7)]"}) {
    auto r = readMaybe<UI>(txt);
    ASSERT_TRUE(r.has_value()) << txt;
    EXPECT_EQ(*r, want) << txt;
  }
}

TEST(ArrRead, PrecedenceAboveTenNeedsParentheses) {
  auto a = A::listArray<UI>({0, 1}, {5, -7});
  for (Int d : {0, 10, 11}) {
    auto rs = readsPrec<UI>(d, showAt(d, a) + " rest");
    ASSERT_EQ(rs.size(), 1u) << d;
    EXPECT_EQ(rs[0].first, a);
    EXPECT_EQ(rs[0].second, " rest");
  }
  EXPECT_EQ(readsPrec<UI>(10, "array (0,0) [(0,1)]").size(), 1u);
  EXPECT_TRUE(readsPrec<UI>(11, "array (0,0) [(0,1)]").empty());

  // As a constructor argument the array must be parenthesised.
  using MU = Maybe<UI>;
  EXPECT_EQ(read<MU>("Just (array (0,0) [(0,3)])"), MU(A::listArray<UI>({0, 0}, {3})));
  EXPECT_FALSE(readMaybe<MU>("Just array (0,0) [(0,3)]").has_value());

  // Lists of arrays use the list syntax, each array at precedence 0.
  std::vector<UI> v = {A::listArray<UI>({1, 0}, {}), A::listArray<UI>({0, 0}, {2})};
  EXPECT_EQ(read<std::vector<UI>>(show(v)), v);
}

TEST(ArrRead, TextsWithNoParse) {
  for (const char* txt : {"", "array", "arrays (0,1) [(0,5),(1,7)]", "listArray (0,1) [5,7]",
                          "Array (0,1) [(0,5),(1,7)]", "array (0,1)", "array (0,1) [(0,5),(1,7)",
                          "array (0,1) [0,5]", "array 0 1 []", "array (0,1) [(0,5),(1,7)] extra",
                          "(array (0,1) [(0,5),(1,7)]", "array (0,1) [(0,5.5)]", "array (0,1,2) []"}) {
    EXPECT_FALSE(readMaybe<UI>(txt).has_value()) << txt;
    auto e = readEither<UI>(txt);
    ASSERT_TRUE(e.isLeft()) << txt;
    EXPECT_EQ(e.left(), "Prelude.read: no parse");
  }
}

TEST(ArrRead, IndexOutsideTheBoundsIsAnIndexErrorNotNoParse) {
  // The text parses; building the array from it raises the index error.
  arrtest::Raised r = arrtest::raised([] { (void)read<UI>("array (0,1) [(0,5),(2,7)]"); });
  EXPECT_EQ(r.message, "Ix{Int}.index: Index (2) out of range ((0,1))");
}

}  // namespace test_arr_read
