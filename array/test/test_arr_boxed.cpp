// Boxed arrays keep their elements unevaluated; mutable boxed arrays hold
// the undefined element until written.
#include <gtest/gtest.h>

#include <vector>

#include "strata/Data/Array/Base.hpp"
#include "test_arr_support.hpp"

using namespace strata;
namespace A = strata::array;
using BA = A::Array<Int, Int>;
using MB = A::IOArray<Int, Int>;

namespace test_arr_boxed {
Lazy<Int> boom() {
  return lazy([]() -> Int { error("boom"); });
}
}  // namespace test_arr_boxed
using namespace test_arr_boxed;

TEST(ArrBoxed, UndefinedElementOnlyFailsWhenUsed) {
  List<Lazy<Int>> xs{Lazy<Int>::ready(1), boom(), Lazy<Int>::ready(3)};
  auto a = A::listArray<BA>({0, 2}, xs);
  EXPECT_EQ(A::force(a, Int(0)), 1);
  EXPECT_EQ(A::force(a, Int(2)), 3);
  EXPECT_EQ(arrtest::raised([&] { A::force(a, Int(1)); }).message, "boom");
  // Pairs built with array, a missing index holds the undefined element.
  auto b = A::array<BA>({0, 2}, {{2, boom()}, {0, Lazy<Int>::ready(5)}});
  EXPECT_EQ(A::force(b, Int(0)), 5);
  arrtest::expectArrayError([&] { A::force(b, Int(1)); }, "MArray: undefined array element", 812, 16, 21);
  // Replacing keeps the other slots unevaluated.
  auto c = A::update(b, {{1, Lazy<Int>::ready(9)}});
  EXPECT_EQ(A::force(c, Int(1)), 9);
  EXPECT_THROW(A::force(c, Int(2)), ErrorCall);
  // Listing the elements does not force them.
  EXPECT_EQ(length(A::elems(c)), 3);
}

TEST(ArrBoxed, IxmapFailsOnlyTheBadElement) {
  auto a = A::listArray<BA>({0, 2}, {Lazy<Int>::ready(1), Lazy<Int>::ready(2), Lazy<Int>::ready(3)});
  auto r = A::ixmap<BA>({0, 3}, [](Int i) { return i; }, a);
  EXPECT_EQ(A::force(r, Int(2)), 3);
  EXPECT_EQ(arrtest::raised([&] { A::force(r, Int(3)); }).message, "Ix{Int}.index: Index (3) out of range ((0,2))");
}

TEST(ArrBoxed, AccumArrayCombinesInOrder) {
  std::vector<std::pair<Int, Int>> ps{{1, 2}, {1, 3}, {0, 4}};
  auto a = A::accumArray<BA>([](Int old, Int v) { return old * 10 + v; }, Int(1), {0, 1}, ps);
  EXPECT_EQ(A::force(a, Int(1)), 123);
  EXPECT_EQ(A::force(a, Int(0)), 14);
}

TEST(ArrBoxed, MutableSlots) {
  auto m = A::newArray_<MB>({1, 3});
  arrtest::expectArrayError([&] { A::readArray(m, Int(2)); }, "MArray: undefined array element", 812, 16, 21);
  A::writeArray(m, Int(2), Int(8));
  EXPECT_EQ(A::readArray(m, Int(2)), 8);
  // Freezing copies the slots without forcing them.
  auto f = A::freeze<BA>(m);
  EXPECT_EQ(A::force(f, Int(2)), 8);
  EXPECT_THROW(A::force(f, Int(1)), ErrorCall);
  A::writeArray(m, Int(2), Int(0));
  EXPECT_EQ(A::force(f, Int(2)), 8);  // a copy
  auto s = A::unsafeFreezeIOArray(m);
  A::writeArray(m, Int(3), Int(4));
  EXPECT_EQ(A::force(s, Int(3)), 4);  // shared
  auto t = A::thawIOArray(f);
  EXPECT_FALSE(t == m);
  EXPECT_TRUE(m == m);
  auto l = A::newListArray<MB>({0, 3}, {1, 2});
  EXPECT_EQ(A::readArray(l, Int(1)), 2);
  EXPECT_THROW(A::readArray(l, Int(2)), ErrorCall);
  arrtest::expectIndexError([&] { A::readArray(A::STArray<RealWorld, Int, Int>(0, 9, 5, l.slots), Int(7)); }, 7, 5);
}

// The generic thaw hands each element over unevaluated: an element that
// fails fails where the new array's cell is read, whatever the index type
// or the mutable boxed target; a target of raw values reads it at the thaw.
TEST(ArrBoxed, GenericThawLeavesElementsUnevaluated) {
  auto a = A::array<BA>({0, 2}, {{0, Lazy<Int>::ready(5)}, {2, boom()}});  // 1 left undefined
  auto check = [&](auto m) {
    EXPECT_EQ(A::readArray(m, Int(0)), 5);
    EXPECT_EQ(arrtest::raised([&] { A::readArray(m, Int(2)); }).message, "boom");
    arrtest::expectArrayError([&] { A::readArray(m, Int(1)); }, "MArray: undefined array element", 812, 16, 21);
    A::writeArray(m, Int(2), Int(7));  // the cell is the new array's own
    EXPECT_EQ(A::readArray(m, Int(2)), 7);
    EXPECT_THROW(A::force(a, Int(2)), ErrorCall);
  };
  check(A::thaw<MB>(a));
  check(A::thaw<A::STArray<RealWorld, Int, Int>>(a));
  check(A::unsafeThaw<MB>(a));
  using BC = A::Array<Char, Int>;
  auto c = A::array<BC>({U'a', U'c'}, {{U'a', Lazy<Int>::ready(1)}, {U'b', boom()}});
  auto mc = A::thaw<A::IOArray<Char, Int>>(c);
  EXPECT_EQ(A::readArray(mc, U'a'), 1);
  EXPECT_EQ(arrtest::raised([&] { A::readArray(mc, U'b'); }).message, "boom");
  EXPECT_THROW(A::readArray(mc, U'c'), ErrorCall);
  EXPECT_EQ(arrtest::raised([&] { A::thaw<A::STUArray<RealWorld, Int, Int>>(a); }).message, "MArray: undefined array element");
}

TEST(ArrBoxed, RunSTArray) {
  auto a = A::runSTArray([](auto) {
    auto m = A::newArray<A::STArray<RealWorld, Int, Int>>({0, 4}, 0);
    for (Int i = 0; i <= 4; ++i) A::writeArray(m, i, i * i);
    return m;
  });
  EXPECT_EQ(A::force(a, Int(4)), 16);
  String txt;
  showsPrec(0, A::listArray<BA>({0, 1}, {Lazy<Int>::ready(5), Lazy<Int>::ready(7)}), txt);
  EXPECT_EQ(txt, "array (0,1) [(0,5),(1,7)]");
}
