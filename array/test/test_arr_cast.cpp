// Arrays seen through a cast to a wider element type: the count stays while
// the buffer holds fewer whole elements, so every walk stops at the buffer's
// end and every checked index past it fails, in the mutable array and in the
// arrays frozen from it. Run under the sanitizers, a walk past the buffer is
// a reported overflow; the expected values catch it elsewhere.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "strata/Data/Array/Base.hpp"
#include "strata/Data/Array/IO.hpp"
#include "test_arr_support.hpp"

using namespace strata;
namespace A = strata::array;

namespace test_arr_cast {

using W16 = A::STUArray<RealWorld, Int, Word16>;
using W64 = A::STUArray<RealWorld, Int, Word64>;
using U64 = A::UArray<Int, Word64>;

// Five Word16 in a 10-byte buffer: one whole Word64 fits (bytes 0..7); the
// storage is rounded to 16 bytes, so offset 1 would even pass unnoticed by
// the sanitizers.
W64 widened() {
  auto m = A::newListArray<W16>({0, 4}, {0x1111, 0x2222, 0x3333, 0x4444, 0x5555});
  return A::castSTUArray<Word64>(m);
}
constexpr Word64 kFirst = 0x4444333322221111ULL;  // host order is little-endian

template <class T>
std::vector<T> vec(const List<T>& xs) {
  return std::vector<T>(xs.begin(), xs.end());
}

TEST(ArrCast, TheCountStaysAndTheCapacityIsWhatFits) {
  W64 w = widened();
  EXPECT_EQ(A::getNumElements(w), 5);
  EXPECT_EQ(w.capacity(), 1);
  EXPECT_EQ(A::readArray(w, Int(0)), kFirst);
  arrtest::expectIndexError([&] { A::readArray(w, Int(1)); }, 1, 1);
  // Fewer bytes than one element: nothing is inside.
  auto one = A::newListArray<A::IOUArray<Int, Word8>>({0, 0}, {7});
  auto none = A::castIOUArray<Word16>(one);
  EXPECT_TRUE(A::getElems(none).null());
  arrtest::expectIndexError([&] { A::readArray(none, Int(0)); }, 0, 0);
}

TEST(ArrCast, GetElemsStopsAtTheBuffer) {
  EXPECT_EQ(vec(A::getElems(widened())), std::vector<Word64>{kFirst});
}

TEST(ArrCast, GetAssocsStopsAtTheBuffer) {
  using P = std::pair<Int, Word64>;
  EXPECT_EQ(vec(A::getRegroups(widened())), std::vector<P>{P(0, kFirst)});
}

TEST(ArrCast, MapArrayReadsOnlyTheBuffer) {
  // The result has the full count; cells past the source's buffer stay zero.
  auto r = A::mapArray<W64>([](Word64 x) { return x + 1; }, widened());
  EXPECT_EQ(vec(A::getElems(r)), (std::vector<Word64>{kFirst + 1, 0, 0, 0, 0}));
}

TEST(ArrCast, GenericFreezeReadsOnlyTheBuffer) {
  W64 w = widened();
  auto u = A::freeze<U64>(w);
  EXPECT_EQ(A::numElements(u), 5);
  EXPECT_EQ(vec(A::elems(u)), (std::vector<Word64>{kFirst, 0, 0, 0, 0}));
  // Boxed: the cells the buffer does not hold were never named, so they
  // hold what unsafeArray leaves in unnamed cells.
  auto b = A::freeze<A::Array<Int, Word64>>(w);
  EXPECT_EQ(A::force(b, Int(0)), kFirst);
  arrtest::expectUndefinedCell([&] { A::force(b, Int(1)); });
}

TEST(ArrCast, GenericThawReadsOnlyTheBuffer) {
  // The shared freeze keeps the short buffer, so the thaw's source is short.
  auto shared = A::unsafeFreezeSTUArray(widened());
  auto m = A::thaw<W64>(shared);
  EXPECT_EQ(m.capacity(), 5);
  EXPECT_EQ(vec(A::getElems(m)), (std::vector<Word64>{kFirst, 0, 0, 0, 0}));
}

TEST(ArrCast, FrozenCopyIndexesWithinTheBuffer) {
  U64 f = A::freezeSTUArray(widened());
  EXPECT_EQ(A::numElements(f), 5);
  EXPECT_EQ(A::at(f, Int(0)), kFirst);
  for (Int i : {1, 4}) arrtest::expectIndexError([&] { A::at(f, i); }, i, 1);
  // Outside the bounds: the bounds' own error, as for any array.
  EXPECT_EQ(arrtest::raised([&] { A::at(f, Int(5)); }).message, "Ix{Int}.index: Index (5) out of range ((0,4))");
}

TEST(ArrCast, FrozenElemsStopAtTheBuffer) {
  U64 f = A::freezeSTUArray(widened());
  EXPECT_EQ(vec(A::elems(f)), std::vector<Word64>{kFirst});
  EXPECT_EQ(vec(A::regroups(f)), (std::vector<std::pair<Int, Word64>>{{0, kFirst}}));
}

TEST(ArrCast, FrozenShowStopsAtTheBuffer) {
  U64 f = A::freezeSTUArray(widened());
  EXPECT_EQ(show(f), "array (0,4) [(0," + std::to_string(kFirst) + ")]");
}

TEST(ArrCast, FrozenEqualityAndOrderCompareTheBuffer) {
  U64 f = A::freezeSTUArray(widened());
  U64 g = A::freezeSTUArray(widened());
  EXPECT_TRUE(f == g);
  EXPECT_EQ(A::cmpIntUArray(f, g), Ordering::EQ);
  // A whole array with the same bounds has more pairs: unequal, and greater.
  auto whole = A::listArray<U64>({0, 4}, {kFirst, 0, 0, 0, 0});
  EXPECT_FALSE(f == whole);
  EXPECT_FALSE(whole == f);
  EXPECT_TRUE(f < whole);
  EXPECT_EQ(A::cmpIntUArray(f, whole), Ordering::LT);
  EXPECT_EQ(A::cmpIntUArray(whole, f), Ordering::GT);
}

TEST(ArrCast, FrozenDerivedArraysStayWithinTheBuffer) {
  U64 f = A::freezeSTUArray(widened());
  auto plus1 = [](Word64 x) { return x + 1; };
  // amap reads the elements inside; the result's other cells are zero.
  EXPECT_EQ(vec(A::elems(A::amap<U64>(plus1, f))), (std::vector<Word64>{kFirst + 1, 0, 0, 0, 0}));
  // Copies with changes index like `!`.
  arrtest::expectIndexError([&] { A::update(f, {{3, Word64(1)}}); }, 3, 1);
  arrtest::expectIndexError(
      [&] { A::accum(std::plus<>{}, f, std::vector<std::pair<Int, Word64>>{{2, 1}}); }, 2, 1);
  EXPECT_EQ(A::at(A::update(f, {{0, Word64(9)}}), Int(0)), 9u);
  // A source index past the buffer fails the element built from it.
  auto same = A::ixmap<U64>({0, 0}, [](Int i) { return i; }, f);
  EXPECT_EQ(A::at(same, Int(0)), kFirst);
  arrtest::expectIndexError([&] { A::ixmap<U64>({0, 0}, [](Int) { return Int(2); }, f); }, 2, 1);
}

}  // namespace test_arr_cast
