// Range-size and index checks, the undefined element, and the generic
// immutable operations over unboxed and boxed arrays.
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "strata/Data/Array/Base.hpp"
#include "strata/Data/Array/Storable.hpp"
#include "test_arr_support.hpp"

using namespace strata;
namespace A = strata::array;
using arrtest::expectIndexError;
using arrtest::expectNegative;

// An index type whose index and rangeSize are whatever the test sets.
struct Odd {
  Int v;
};
namespace test_arr_checks {
Int oddIndex = 0;
Int oddSize = 0;
}  // namespace test_arr_checks
using namespace test_arr_checks;
template <>
struct strata::Ix<Odd> {
  static List<Odd> range(const Bounds<Odd>&) { return {}; }
  static Int index(const Bounds<Odd>&, const Odd&) { return oddIndex; }
  static Int unsafeIndex(const Bounds<Odd>&, const Odd&) { return oddIndex; }
  static Bool inRange(const Bounds<Odd>&, const Odd&) { return true; }
  static Int rangeSize(const Bounds<Odd>&) { return oddSize; }
  static Int unsafeRangeSize(const Bounds<Odd>&) { return oddSize; }
};

using UI = A::UArray<Int, Int>;
using BI = A::Array<Int, Int>;

TEST(ArrChecks, SafeRangeSize) {
  EXPECT_EQ(A::safeRangeSize(Bounds<Int>{5, 4}), 0);
  EXPECT_EQ(A::safeRangeSize(Bounds<Int>{-2, 2}), 5);
  oddSize = -3;
  expectNegative([] { A::safeRangeSize(Bounds<Odd>{{0}, {0}}); });
  // Every builder that sizes a range raises it, before allocating.
  expectNegative([] { A::newArray<A::STUArray<RealWorld, Odd, Word16>>({{0}, {0}}, 1); });
  expectNegative([] { A::newArray_<A::STUArray<RealWorld, Odd, Bool>>({{0}, {0}}); });
  expectNegative([] { A::listArray<A::UArray<Odd, Int8>>({{0}, {0}}, {1}); });
  expectNegative([] { A::array<A::Array<Odd, Int>>({{0}, {0}}, {{Odd{0}, Lazy<Int>::ready(1)}}); });
  expectNegative([] {
    A::accumArray<A::UArray<Odd, Double>>(std::plus<>{}, 0.0, {{0}, {0}}, std::vector<std::pair<Odd, Double>>{});
  });
  // A storable array's block is sized in bytes: a negative size is the
  // allocator's error, before anything is made.
  for (auto make : {+[] { A::newArray_<A::StorableArray<Odd, Int32>>({{0}, {0}}); },
                    +[] { A::unsafeNewArray_<A::StorableArray<Odd, Int32>>({{0}, {0}}); },
                    +[] { A::newArray<A::StorableArray<Odd, Int32>>({{0}, {0}}, 1); }})
    EXPECT_THROW(make(), std::bad_array_new_length);
  expectNegative([] { A::newArray<A::IOArray<Odd, Int>>({{0}, {0}}, 1); });
  // Over foreign memory the count, and its failure, wait until needed.
  static Int32 block[1];
  auto fa = A::unsafeForeignPtrToStorableArray(newForeignPtr_(Ptr<Int32>{block}), Bounds<Odd>{{0}, {0}});
  oddSize = 1;
  EXPECT_EQ(A::getNumElements(fa), 1);
  oddSize = 0;
}

TEST(ArrChecks, SafeIndexShowsOffsetAndCount) {
  expectIndexError([] { A::safeIndex(Bounds<Int>{0, 9}, 5, Int(7)); }, 7, 5);
  for (Int i : {0, 3, 9}) expectIndexError([i] { A::safeIndex(Bounds<Int>{0, 9}, 0, i); }, i, 0);
  oddIndex = -1;
  expectIndexError([] { A::safeIndex(Bounds<Odd>{{0}, {0}}, 4, Odd{0}); }, -1, 4);
  EXPECT_EQ(A::safeIndex(Bounds<Int>{10, 20}, 11, Int(20)), 10);
}

TEST(ArrChecks, OutsideTheBoundsIsTheIndexTypesError) {
  auto a = A::listArray<UI>({1, 3}, {1, 2, 3});
  arrtest::Raised r = arrtest::raised([&] { A::at(a, Int(4)); });
  EXPECT_EQ(r.message, "Ix{Int}.index: Index (4) out of range ((1,3))");
}

TEST(ArrChecks, UndefinedElementIsOneSharedValue) {
  const Lazy<Int>& b1 = A::arrEleBottom<Int>();
  const Lazy<Int>& b2 = A::arrEleBottom<Int>();
  EXPECT_EQ(&b1, &b2);
  for (int k = 0; k < 2; ++k)
    arrtest::expectArrayError([&] { b1.force(); }, "MArray: undefined array element", 812, 16, 21);
}

TEST(ArrImmutable, ListArrayCutsAndNeverLooksPast) {
  auto a = A::listArray<UI>({0, 4}, rangeFrom(Int(10)));  // endless list
  EXPECT_EQ(A::numElements(a), 5);
  EXPECT_EQ(A::elems(a).toVector(), (std::vector<Int>{10, 11, 12, 13, 14}));
  // An empty range never looks at the list, even an undefined one.
  List<Int> bad = consLazy(Int(1), []() -> List<Int> { error("looked"); });
  auto e = A::listArray<UI>({1, 0}, List<Int>::lazy([]() -> List<Int> { error("looked"); }));
  EXPECT_EQ(A::numElements(e), 0);
  // Exactly n cells: the failing tail after the first is not forced.
  auto one = A::listArray<UI>({0, 0}, bad);
  EXPECT_EQ(A::at(one, Int(0)), 1);
  // A shorter list leaves zeros.
  auto s = A::listArray<UI>({0, 3}, {7});
  EXPECT_EQ(A::elems(s).toVector(), (std::vector<Int>{7, 0, 0, 0}));
}

TEST(ArrImmutable, BuildUpdateAccum) {
  auto a = A::array<UI>({1, 3}, {{1, 10}, {3, 30}, {1, 11}});
  EXPECT_EQ(A::elems(a).toVector(), (std::vector<Int>{11, 0, 30}));
  auto r = A::regroups(a).toVector();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0], (std::pair<Int, Int>{1, 11}));
  EXPECT_EQ(r[2], (std::pair<Int, Int>{3, 30}));
  EXPECT_EQ(A::indices(a).toVector(), (std::vector<Int>{1, 2, 3}));

  auto b = A::update(a, {{2, 20}, {2, 21}});
  EXPECT_EQ(A::elems(b).toVector(), (std::vector<Int>{11, 21, 30}));
  EXPECT_EQ(A::elems(a).toVector(), (std::vector<Int>{11, 0, 30}));  // source unchanged
  auto same = A::update(a, std::vector<std::pair<Int, Int>>{});
  EXPECT_EQ(A::elems(same).toVector(), A::elems(a).toVector());

  // The old element is f's first argument; pairs combine in list order.
  auto minus = [](Int old, Int v) { return old * 10 - v; };
  auto c = A::accum(minus, a, std::vector<std::pair<Int, Int>>{{1, 1}, {1, 2}});
  EXPECT_EQ(A::at(c, Int(1)), (11 * 10 - 1) * 10 - 2);
  auto h = A::accumArray<UI>(minus, Int(1), {0, 2}, std::vector<std::pair<Int, Int>>{{2, 3}, {2, 4}});
  EXPECT_EQ(A::elems(h).toVector(), (std::vector<Int>{1, 1, (10 - 3) * 10 - 4}));

  EXPECT_EQ(arrtest::raised([&] { A::update(a, {{5, 1}}); }).message,
            "Ix{Int}.index: Index (5) out of range ((1,3))");
}

TEST(ArrImmutable, CountSmallerThanRange) {
  // A record whose count is below its range size: the offset check fires.
  auto a = A::listArray<UI>({0, 9}, rangeFrom(Int(0)));
  UI shrunk(a.lower, a.upper, 5, a.payload);
  expectIndexError([&] { A::at(shrunk, Int(7)); }, 7, 5);
  EXPECT_EQ(A::at(shrunk, Int(4)), 4);
}

TEST(ArrImmutable, AmapIxmapEmpty) {
  auto a = A::listArray<UI>({0, 3}, {1, 2, 3, 4});
  auto d = A::amap<A::UArray<Int, Double>>([](Int x) { return x * 0.5; }, a);
  EXPECT_EQ(A::at(d, Int(3)), 2.0);
  auto rev = A::ixmap<UI>({0, 3}, [](Int i) { return 3 - i; }, a);
  EXPECT_EQ(A::elems(rev).toVector(), (std::vector<Int>{4, 3, 2, 1}));
  auto e = A::listArray<UI>({5, 4}, {});
  EXPECT_TRUE(null(A::elems(e)));
  auto em = A::amap<A::UArray<Int, Bool>>([](Int x) { return x > 0; }, e);
  EXPECT_EQ(A::bounds(em), (Bounds<Int>{5, 4}));
  EXPECT_EQ(A::numElements(em), 0);
  // Unboxed ixmap stores every element, so a bad source index fails it whole.
  EXPECT_THROW(A::ixmap<UI>({0, 4}, [](Int i) { return i; }, a), ErrorCall);
}
