// Freezing and thawing between STUArray and UArray, block copies, and the
// comparison and text form of unboxed arrays.
#include <gtest/gtest.h>

#include <vector>

#include "strata/Data/Array/Base.hpp"
#include "test_arr_support.hpp"

using namespace strata;
namespace A = strata::array;
using UI = A::UArray<Int, Int>;
using MI = A::STUArray<RealWorld, Int, Int>;

TEST(ArrFreeze, CopyingAndSharing) {
  auto m = A::newListArray<MI>({0, 2}, {1, 2, 3});
  auto copy = A::freezeSTUArray(m);
  auto shared = A::unsafeFreezeSTUArray(m);
  // Writing after both freezes tells them apart: the copy keeps 1, while the shared one sees 9
  // through the common buffer.
  A::writeArray(m, Int(0), Int(9));
  EXPECT_EQ(A::at(copy, Int(0)), 1);
  EXPECT_EQ(A::at(shared, Int(0)), 9);
  // Thawing copies again, so the write through t must not show up in the frozen source.
  auto t = A::thawSTUArray<RealWorld>(copy);
  A::writeArray(t, Int(1), Int(7));
  EXPECT_EQ(A::at(copy, Int(1)), 2);
  auto g = A::freeze<UI>(m);  // generic: element by element
  EXPECT_EQ(A::elems(g).toVector(), (std::vector<Int>{9, 2, 3}));
  auto gt = A::thaw<MI>(g);
  // Mutable arrays with the same contents still compare unequal when they are separate arrays, so
  // the elements are compared on the next line.
  EXPECT_FALSE(gt == m);
  EXPECT_EQ(A::getElems(gt).toVector(), (std::vector<Int>{9, 2, 3}));
  // The elements are converted one at a time, Int 9 to Double 9.0, which a copy of raw bytes could
  // not do.
  auto b = A::thaw<A::STUArray<RealWorld, Int, Double>>(g);  // another element type
  EXPECT_EQ(A::readArray(b, Int(0)), 9.0);
}

TEST(ArrFreeze, RunSTUArray) {
  auto a = A::runSTUArray([](auto) {
    auto m = A::newArray<A::STUArray<RealWorld, Int, Word16>>({1, 4}, Word16(3));
    // Index 4 is the upper bound of 1 to 4, so it lands in the last of the four cells.
    A::writeArray(m, Int(4), Word16(0xFFFF));
    return m;
  });
  EXPECT_EQ(A::elems(a).toVector(), (std::vector<Word16>{3, 3, 3, 0xFFFF}));
}

TEST(ArrFreeze, BlockCopiesCheckBothBuffers) {
  auto big = A::ByteBuffer::allocate(16), small = A::ByteBuffer::allocate(4);
  std::memset(big->data(), 0xAB, 16);
  // The destination comes first, and four bytes fill it exactly.
  A::memcpy_thaw(*small, *big, 4);
  EXPECT_EQ(std::to_integer<int>(small->data()[3]), 0xAB);
  // Five bytes overrun the 4-byte destination here and the 4-byte source in the next call; either
  // one must be refused.
  EXPECT_THROW(A::memcpy_freeze(*small, *big, 5), ErrorCall);
  EXPECT_THROW(A::memcpy_thaw(*big, *small, 5), ErrorCall);
  // A count of zero copies nothing and still returns the destination's address.
  EXPECT_EQ(A::memcpy_freeze(*big, *small, 0), big->data());
}

TEST(ArrFreeze, NewBuffersAreCleared) {
  // Allocate and drop dirty buffers, then check fresh ones read zero.
  for (int r = 0; r < 4; ++r) {
    // Each buffer is released at the end of its round. The array below needs the same 4096 bytes,
    // so it may well be given this dirty memory again.
    auto d = A::ByteBuffer::allocate(4096);
    std::memset(d->data(), 0xCD, 4096);
  }
  auto m = A::unsafeNewArray_<A::STUArray<RealWorld, Int, Word8>>({0, 4095});
  for (Int k = 0; k < 4096; ++k) ASSERT_EQ(A::readArray(m, k), 0);
}

TEST(ArrCompare, Equality) {
  // Empty arrays are equal whatever their bounds, whereas for arrays with elements the same values
  // under shifted bounds are unequal.
  auto e1 = A::listArray<UI>({1, 0}, {}), e2 = A::listArray<UI>({5, 2}, {});
  auto a = A::listArray<UI>({0, 2}, {1, 2, 3});
  EXPECT_TRUE(e1 == e2);
  EXPECT_FALSE(e1 == a);
  EXPECT_FALSE(a == e1);
  EXPECT_FALSE(a == A::listArray<UI>({1, 3}, {1, 2, 3}));
  EXPECT_TRUE(a == A::listArray<UI>({0, 2}, {1, 2, 3}));
  // A record whose count is larger than the other's buffer: the counts decide
  // before any element of the shorter is read.
  UI shorter(0, 2, 1, a.payload);
  EXPECT_FALSE(a == shorter);
  EXPECT_FALSE(shorter == a);
}

// Arrays are ordered as lists of index and element pairs. For a02 and a13 the first pairs are
// (0,9) and (1,0), so the smaller index wins despite the larger element. A proper prefix comes
// first, as p12 does before p120.
TEST(ArrCompare, Ordering) {
  auto a02 = A::listArray<UI>({0, 2}, {9, 9, 9}), a13 = A::listArray<UI>({1, 3}, {0, 0, 0});
  auto p12 = A::listArray<UI>({0, 1}, {1, 2}), p120 = A::listArray<UI>({0, 2}, {1, 2, 0});
  auto e = A::listArray<UI>({1, 0}, {});
  struct C {
    // These are references, and the brace initialization below keeps the temporary empty array in
    // the fourth case alive as long as the cases themselves.
    const UI &x, &y;
    Ordering want;
  } cases[] = {{a02, a13, LT}, {p12, p120, LT}, {p120, p12, GT}, {e, A::listArray<UI>({4, 3}, {}), EQ},
               {e, p12, LT},   {p12, e, GT},    {p12, p12, EQ}};
  for (const auto& c : cases) {
    EXPECT_EQ(A::cmpUArray(c.x, c.y), c.want);
    EXPECT_EQ(A::cmpIntUArray(c.x, c.y), c.want);
  }
  EXPECT_TRUE(a02 < a13);
  // Of two equal arrays (here in two buffers) max is the second, min the
  // first; otherwise each picks by the order.
  auto q12 = A::listArray<UI>({0, 1}, {1, 2});
  // Addresses are compared because equal values could not show which argument was returned.
  EXPECT_EQ(&max(p12, q12), &q12);
  EXPECT_EQ(&min(p12, q12), &p12);
  EXPECT_EQ(&max(p12, p120), &p120);
  EXPECT_EQ(&min(p120, p12), &p12);
}

TEST(ArrCompare, TextForm) {
  struct {
    UI a;
    // The precedence passed to showsPrec: parentheses appear at 11 but not at 10.
    Int d;
    const char* want;
  } cases[] = {{A::listArray<UI>({1, 0}, {}), 0, "array (1,0) []"},
               {A::listArray<UI>({0, 1}, {5, 7}), 10, "array (0,1) [(0,5),(1,7)]"},
               {A::listArray<UI>({0, 1}, {5, -7}), 11, "(array (0,1) [(0,5),(1,-7)])"}};
  for (const auto& c : cases) {
    String out;
    showsPrec(c.d, c.a, out);
    EXPECT_EQ(out, c.want);
  }
}

TEST(ArrBuilders, PrivateBuffers) {
  // Index 1 is given twice and the later 6 wins; cells not named keep the initial 9.
  auto a = A::unsafeArrayUArray<Int>(Bounds<Int>{0, 3}, std::vector<std::pair<Int, Int>>{{1, 5}, {1, 6}}, Int(9));
  EXPECT_EQ(A::elems(a).toVector(), (std::vector<Int>{9, 6, 9, 9}));
  auto r = A::unsafeReplaceUArray(a, std::vector<std::pair<Int, Int>>{});
  EXPECT_TRUE(r == a);
  EXPECT_NE(r.payload, a.payload);  // a new buffer
  // A short list leaves zeros in the remaining cells, and the endless list below is cut after
  // five.
  auto m = A::listUArrayST<Int>(Bounds<Int>{0, 4}, List<Int>{1, 2});
  EXPECT_EQ(A::getElems(m).toVector(), (std::vector<Int>{1, 2, 0, 0, 0}));
  auto e = A::listUArrayST<Word8>(Bounds<Int>{0, 4}, rangeFrom(Word8(7)));
  EXPECT_EQ(A::getElems(e).toVector(), (std::vector<Word8>{7, 8, 9, 10, 11}));
  // The function turns an element count into a byte count, so 3 elements give 6 bytes.
  auto u = A::unsafeNewArraySTUArray_<RealWorld, Word16>(Bounds<Int>{0, 2}, [](Int n) { return 2 * n; });
  EXPECT_EQ(u.payload->size(), 6);
  // The old element is the first argument: 9 - 1 = 8.
  auto acc = A::unsafeAccumUArray([](Int o, Int v) { return o - v; }, a, std::vector<std::pair<Int, Int>>{{0, 1}});
  EXPECT_EQ(A::at(acc, Int(0)), 8);
}
