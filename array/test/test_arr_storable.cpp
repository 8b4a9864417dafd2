// Storable arrays: cleared, aligned blocks, shared through copies, and
// arrays over caller-owned foreign memory.
#include <gtest/gtest.h>

#include <cstdint>

#include "strata/Data/Array/Storable.hpp"
#include "test_arr_support.hpp"

using namespace strata;
namespace A = strata::array;

// The 64-byte alignment is stricter than any other element type here needs, so the address check
// below tests that a block follows its element's own alignment.
struct alignas(64) Wide {
  double v[8];
};
// This must stand before the first use of a StorableArray of Wide, since a specialization may not
// follow an implicit instantiation.
template <>
struct strata::Storable<Wide> : strata::platform::detail::StorableBits<Wide> {};

TEST(ArrStorable, NewArrays) {
  auto e = A::newArray<A::StorableArray<Int, Int32>>({1, 0}, 5);
  EXPECT_EQ(A::getNumElements(e), 0);
  EXPECT_EQ(A::getBounds(e), (Bounds<Int>{1, 0}));
  bool called = false;
  // The callback runs even when the block has no elements; it leaves the pointer alone.
  A::withStorableArray(e, [&](Ptr<Int32>) { called = true; });
  EXPECT_TRUE(called);

  auto a = A::newArray<A::StorableArray<Int, Int32>>({0, 3}, -2);
  A::writeArray(a, Int(3), 7);
  // The copy shares the block, so the 9 written through it appears in a.
  auto copy = a;
  A::writeArray(copy, Int(0), 9);
  EXPECT_EQ(A::getElems(a).toVector(), (std::vector<Int32>{9, -2, -2, 7}));
  // Elements 0 and 3 hold 9 and 7, hence 16.
  Int32 sum = A::withStorableArray(a, [](Ptr<Int32> p) { return p.get()[0] + p.get()[3]; });
  EXPECT_EQ(sum, 16);
  A::touchStorableArray(a);
  EXPECT_EQ(arrtest::raised([&] { A::readArray(a, Int(4)); }).message,
            "Ix{Int}.index: Index (4) out of range ((0,3))");
}

TEST(ArrStorable, ClearedAlignedAndCounted) {
  auto z = A::newArray_<A::StorableArray<Int, Double>>({0, 1023});
  for (Int k = 0; k < 1024; ++k) ASSERT_EQ(A::readArray(z, k), 0.0);
  auto w = A::newArray_<A::StorableArray<Int, Wide>>({0, 2});
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(w.data()) % 64, 0u);
  // Inclusive bounds 0 to 2^61 make 2^61 + 1 elements; at 8 bytes each that exceeds Int.
  arrtest::expectArrayError([] { A::newArray_<A::StorableArray<Int, Int64>>({0, (Int(1) << 61)}); },
                            "Data.Array.Base.safe_scale: Overflow; scale: 8, n: " + std::to_string((Int(1) << 61) + 1),
                            1361, 20, 25);
}

TEST(ArrStorable, ForeignBlocks) {
  // Static storage outlives each array over it.
  static Word16 block[4] = {1, 2, 3, 4};
  auto fp = newForeignPtr_(Ptr<Word16>{block});
  auto a = A::unsafeForeignPtrToStorableArray(fp, Bounds<Int>{10, 13});
  // Index 12 lies at offset 12 - 10 = 2, which holds 3.
  EXPECT_EQ(A::readArray(a, Int(12)), 3);
  A::writeArray(a, Int(10), Word16(8));
  EXPECT_EQ(block[0], 8);
}
