// The seventeen unboxed element types (widths, zero values, overflow limits,
// bit patterns), the packed Booleans, and the mutable unboxed operations.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "strata/Data/Array/Base.hpp"
#include "test_arr_support.hpp"

using namespace strata;
namespace A = strata::array;

namespace test_arr_unboxed {

constexpr Int kMax = std::numeric_limits<Int>::max();

template <class E>
struct Case {
  const char* name;
  Int width;  // bytes; 0 for the packed Bool
  Int limit;  // largest accepted count; kMax when there is no test
  E sample;   // a value whose bits must survive a store and a load
};

template <class E>
std::vector<unsigned char> bitsOf(const E& x) {
  std::vector<unsigned char> v(sizeof(E));
  std::memcpy(v.data(), &x, sizeof(E));
  return v;
}

int dummy;
void dummyFn() {}

auto cases() {
  return std::tuple{
      Case<Bool>{"Bool", 0, kMax, true},
      Case<Char>{"Char", 4, 2305843009213693951LL, Char(0x10FFFF)},
      Case<Int>{"Int", 8, 1152921504606846975LL, std::numeric_limits<Int>::min()},
      Case<Word>{"Word", 8, 1152921504606846975LL, ~Word(0) - 1},
      Case<Ptr<int>>{"Ptr", 8, 1152921504606846975LL, Ptr<int>{&dummy}},
      Case<FunPtr<void()>>{"FunPtr", 8, 1152921504606846975LL,
                           FunPtr<void()>{reinterpret_cast<std::uintptr_t>(&dummyFn)}},
      Case<Float>{"Float", 4, 2305843009213693951LL, std::bit_cast<Float>(Word32(0x7fc00123))},  // NaN payload
      Case<Double>{"Double", 8, 1152921504606846975LL, -0.0},
      Case<StablePtr<int>>{"StablePtr", 8, 1152921504606846975LL, StablePtr<int>{0xdeadbeefcafeULL}},
      Case<Int8>{"Int8", 1, kMax, Int8(-1)},
      Case<Int16>{"Int16", 2, 4611686018427387903LL, Int16(-12345)},
      Case<Int32>{"Int32", 4, 2305843009213693951LL, Int32(-7)},
      Case<Int64>{"Int64", 8, 1152921504606846975LL, Int64(0x8000000000000001LL)},
      Case<Word8>{"Word8", 1, kMax, Word8(0xA5)},
      Case<Word16>{"Word16", 2, 4611686018427387903LL, Word16(0xBEEF)},
      Case<Word32>{"Word32", 4, 2305843009213693951LL, Word32(0xFFFFFFFE)},
      Case<Word64>{"Word64", 8, 1152921504606846975LL, Word64(0x0123456789ABCDEFULL)},
  };
}

template <class E>
using MU = A::STUArray<RealWorld, Int, E>;
template <class E>
using IU = A::UArray<Int, E>;

template <class E>
void checkCase(const Case<E>& c) {
  SCOPED_TRACE(c.name);
  using U = A::Unboxed<E>;
  // Width: bytes for 100 elements.
  EXPECT_EQ(U::byteCount(100), c.width == 0 ? 13 : 100 * c.width);
  // Zero value: a new array reads as all-bits-zero everywhere.
  auto z = A::newArray_<MU<E>>({0, 9});
  EXPECT_EQ(A::getNumElements(z), 10);
  for (Int k = 0; k < 10; ++k) EXPECT_EQ(bitsOf(A::readArray(z, k)), bitsOf(E{}));
  auto u = A::listArray<IU<E>>({0, 2}, {c.sample});
  EXPECT_EQ(bitsOf(A::at(u, Int(2))), bitsOf(E{}));  // unnamed cells hold zero
  // Bits survive a store and a load, through both kinds of array.
  EXPECT_EQ(bitsOf(A::at(u, Int(0))), bitsOf(c.sample));
  A::writeArray(z, Int(9), c.sample);
  EXPECT_EQ(bitsOf(A::readArray(z, Int(9))), bitsOf(c.sample));
  EXPECT_EQ(bitsOf(A::readArray(z, Int(8))), bitsOf(E{}));
  auto f = A::freezeSTUArray(z);
  EXPECT_EQ(bitsOf(A::at(f, Int(9))), bitsOf(c.sample));
  // Overflow limit: the limit passes, one more raises before allocating.
  if (c.limit != kMax) {
    EXPECT_EQ(U::byteCount(c.limit), c.limit * c.width);
    Int over = c.limit + 1;
    std::string msg =
        "Data.Array.Base.safe_scale: Overflow; scale: " + std::to_string(c.width) + ", n: " + std::to_string(over);
    arrtest::expectArrayError([over] { A::newArray_<MU<E>>({0, over - 1}); }, msg, 1361, 20, 25);
    arrtest::expectArrayError([over] { A::newArray<MU<E>>({1, over}, E{}); }, msg, 1361, 20, 25);
    arrtest::expectArrayError([over] { A::listArray<IU<E>>({0, over - 1}, {}); }, msg, 1361, 20, 25);
  } else {
    // No test: the byte count is the count itself (or its bit packing).
    EXPECT_EQ(U::byteCount(kMax - 7), c.width == 0 ? ((kMax - 7 + 7) >> 3) : kMax - 7);
  }
}

}  // namespace test_arr_unboxed
using namespace test_arr_unboxed;

TEST(ArrUnboxed, EveryElementType) {
  std::apply([](const auto&... c) { (checkCase(c), ...); }, cases());
  static_assert(std::tuple_size_v<decltype(cases())> == 17);
}

TEST(ArrUnboxed, SafeScale) {
  EXPECT_EQ(A::safe_scale(3, 10), 30);
  arrtest::expectArrayError([] { A::safe_scale(3, kMax / 3 + 1); },
                            "Data.Array.Base.safe_scale: Overflow; scale: 3, n: " + std::to_string(kMax / 3 + 1), 1361,
                            20, 25);
  EXPECT_EQ(A::fLOAT_SCALE(3), 12);
  EXPECT_EQ(A::dOUBLE_SCALE(3), 24);
  EXPECT_EQ(A::bOOL_SCALE(9), 2);
  EXPECT_EQ(A::bOOL_INDEX(70), 1);
  EXPECT_EQ(A::bOOL_BIT(70), Word(1) << 6);
  EXPECT_EQ(A::bOOL_NOT_BIT(70), ~(Word(1) << 6));
}

TEST(ArrUnboxed, ByteCountsOutsideTheIntRange) {
  arrtest::expectNegative([] { A::ByteBuffer::allocate(-1); });
  EXPECT_THROW(A::Unboxed<Bool>::byteCount(kMax - 3), std::bad_alloc);
}

TEST(ArrUnboxed, BoolPacking) {
  auto t = A::newArray<MU<Bool>>({0, 9}, true);
  ASSERT_EQ(t.payload->size(), 2);
  EXPECT_EQ(std::to_integer<int>(t.data()[0]), 0xFF);
  EXPECT_EQ(std::to_integer<int>(t.data()[1]), 0xFF);
  for (Int k = 0; k < 10; ++k) EXPECT_TRUE(A::readArray(t, k));

  auto h = A::newArray_<MU<Bool>>({0, 99});
  EXPECT_EQ(A::getNumElements(h), 100);
  EXPECT_EQ(h.payload->size(), 13);
  A::writeArray(h, Int(70), true);
  Word w1;
  std::memcpy(&w1, h.data() + 8, 8);
  EXPECT_EQ(w1, Word(1) << 6);  // bit 6 of word 1
  EXPECT_EQ(std::to_integer<int>(h.data()[8]), 0x40);
  for (Int k = 0; k < 100; ++k) EXPECT_EQ(A::readArray(h, k), k == 70) << k;
  A::writeArray(h, Int(70), false);
  for (Int k = 0; k < 100; ++k) EXPECT_FALSE(A::readArray(h, k));

  // Immutable Bool arrays: accumulation starts from a whole-byte fill.
  auto x = A::accumArray<IU<Bool>>([](Bool old, Bool v) { return old != v; }, true, {0, 69},
                                   std::vector<std::pair<Int, Bool>>{{3, true}, {64, true}, {64, true}});
  for (Int k = 0; k < 70; ++k) EXPECT_EQ(A::at(x, k), k != 3) << k;
  auto y = A::update(x, {{0, false}});
  EXPECT_FALSE(A::at(y, Int(0)));
  EXPECT_TRUE(A::at(x, Int(0)));
}

TEST(ArrUnboxed, FillValueEvaluation) {
  // An empty range: fixed-width builders never look at the fill value.
  auto e = A::newArray<MU<Word8>>({1, 0}, 7);
  EXPECT_EQ(A::getNumElements(e), 0);
  EXPECT_EQ(e.payload->size(), 0);
  auto acc = A::accumArray<IU<Int>>([](Int, Int) -> Int { error("applied"); }, Int(1), {1, 0},
                                    std::vector<std::pair<Int, Int>>{});
  EXPECT_EQ(A::numElements(acc), 0);
}

TEST(ArrUnboxed, SignedAndUnsignedShareBits) {
  auto m = A::newListArray<MU<Int8>>({0, 1}, {Int8(-1), Int8(-128)});
  auto w = A::castSTUArray<Word8>(m);
  EXPECT_EQ(A::readArray(w, Int(0)), 255);
  EXPECT_EQ(A::readArray(w, Int(1)), 128);
  A::writeArray(w, Int(0), Word8(0x7F));
  EXPECT_EQ(A::readArray(m, Int(0)), 127);  // one buffer, two views
}

TEST(ArrUnboxed, CastToWiderTypeChecksTheByteSize) {
  auto m = A::newListArray<MU<Word16>>({0, 4}, {0x1111, 0x2222, 0x3333, 0x4444, 0x5555});
  ASSERT_EQ(m.payload->size(), 10);
  auto w = A::castSTUArray<Word32>(m);
  EXPECT_EQ(A::getNumElements(w), 5);  // the count stays
  EXPECT_EQ(A::readArray(w, Int(0)), 0x22221111u);
  EXPECT_EQ(A::readArray(w, Int(1)), 0x44443333u);
  // Offset 2 would read bytes 8..11 of a 10-byte buffer.
  arrtest::expectIndexError([&] { A::readArray(w, Int(2)); }, 2, 2);
  arrtest::expectIndexError([&] { A::writeArray(w, Int(4), 1u); }, 4, 2);
  auto d = A::castSTUArray<Double>(m);
  arrtest::expectIndexError([&] { A::readArray(d, Int(1)); }, 1, 1);
}
