// Arrays, fractions and complex numbers: the worked bytes, boxed and unboxed
// arrays alike, counts unlike the size of the bounds, and bounds no input
// backs, which fail without allocating for them.
#include <random>

#include "strata/Data/Binary/Class/Arrays.hpp"
#include "strata/Data/Binary/Class/Ratio.hpp"
#include "test_cont_support.hpp"

namespace strata::binary::test {
namespace test_cont_arrays {

using UA = array::UArray<Int, Word8>;
using BA = array::Array<Int, Word8>;

template <class A>
std::vector<Word8> cellsOf(const A& a) {
  std::vector<Word8> v;
  for (const auto& e : array::elems(a)) {
    if constexpr (requires { e.force(); }) v.push_back(e.force());
    else v.push_back(e);
  }
  return v;
}

// A boxed array of evaluated elements.
template <class I, class E>
array::Array<I, E> boxed(Bounds<I> b, const std::vector<E>& xs) {
  std::vector<Lazy<E>> ls;
  for (const E& x : xs) ls.push_back(Lazy<E>::ready(x));
  return array::listArray<array::Array<I, E>>(b, ls);
}

TEST(ContArrays, WorkedBytes) {
  Bytes b = cat({be64(0), be64(2), be64(3), {1, 2, 3}});
  EXPECT_EQ(b.size(), 27u);
  EXPECT_EQ(encodeBytes(array::listArray<UA>({0, 2}, {1, 2, 3})), b);
  EXPECT_EQ(encodeBytes(boxed<Int, Word8>({0, 2}, {1, 2, 3})), b);
  UA u = decodeAll<UA>(b);
  EXPECT_EQ(array::bounds(u), (Bounds<Int>{0, 2}));
  EXPECT_EQ(cellsOf(u), (std::vector<Word8>{1, 2, 3}));
  EXPECT_EQ(cellsOf(decodeAll<BA>(b)), (std::vector<Word8>{1, 2, 3}));
  Bytes empty = cat({be64(1), be64(0), be64(0)});
  EXPECT_EQ(encodeBytes(array::listArray<UA>({1, 0}, List<Word8>{})), empty);
  UA e = decodeAll<UA>(empty);
  EXPECT_EQ(array::bounds(e), (Bounds<Int>{1, 0}));
  EXPECT_EQ(array::numElements(e), 0);
}

TEST(ContArrays, RoundTripsOfBothKinds) {
  std::mt19937_64 rng(3);
  for (int round = 0; round < 30; ++round) {
    Int lo = Int(rng() % 100) - 50, n = Int(rng() % 300);
    std::vector<Double> xs(static_cast<size_t>(n));
    for (auto& x : xs) x = Double(Int(rng() % 1000000) - 500000) / 7.0;
    auto u = array::listArray<array::UArray<Int, Double>>({lo, lo + n - 1}, List<Double>(xs));
    auto b = boxed<Int, Double>({lo, lo + n - 1}, xs);
    Bytes bu = encodeBytes(u);
    EXPECT_EQ(bu, encodeBytes(b));
    auto u2 = decodeAll<array::UArray<Int, Double>>(bu);
    auto b2 = decodeAll<array::Array<Int, Double>>(bu);
    EXPECT_EQ(array::bounds(u2), array::bounds(u));
    EXPECT_EQ(array::elems(u2), List<Double>(xs));
    for (Int k = 0; k < n; ++k) EXPECT_EQ(array::unsafeAt(b2, k).force(), xs[static_cast<size_t>(k)]);
    EXPECT_TRUE((decodeEveryChunking<array::UArray<Int, Double>>(bu).ok));
  }
  // Pairs as indices, Bool elements packed one bit each.
  using PI = std::pair<Int8, Int8>;
  auto grid = array::listArray<array::UArray<PI, Bool>>({{0, 0}, {2, 3}},
                                                         List<Bool>{true, false, true, true, false, false,
                                                                    true, false, false, true, true, true});
  auto g2 = decodeAll<array::UArray<PI, Bool>>(encodeBytes(grid));
  EXPECT_EQ(array::elems(g2), array::elems(grid));
  EXPECT_EQ(encodeBytes(grid).size(), 2 + 2 + 8 + 12u);
  expectEveryTruncationFails<UA>(encodeBytes(array::listArray<UA>({0, 2}, {1, 2, 3})));
}

// The count is not compared with the bounds: a short one leaves zero cells
// in an unboxed array and undefined ones in a boxed array, a long one's
// extra elements are read and dropped.
TEST(ContArrays, CountUnlikeTheBoundsDecodes) {
  struct Case {
    const char* what;
    Bytes in;
    Bounds<Int> bounds;
    std::vector<Word8> stored;  // the cells that hold an element; zero or undefined after
  };
  const Case cases[] = {
      {"count below the size", cat({be64(0), be64(2), be64(2), {7, 8}}), {0, 2}, {7, 8}},
      {"count above the size", cat({be64(0), be64(1), be64(3), {7, 8, 9}}), {0, 1}, {7, 8}},
      {"empty bounds, a count", cat({be64(1), be64(0), be64(1), {5}}), {1, 0}, {}},
      {"4098 cells, one element", cat({be64(0), be64(4097), be64(1), {6}}), {0, 4097}, {6}},
  };
  for (const auto& c : cases) {
    for (bool isBoxed : {false, true}) {
      Outcome o = isBoxed ? decodeEveryChunking<BA>(c.in) : decodeEveryChunking<UA>(c.in);
      EXPECT_TRUE(o.ok) << c.what << ": " << o.message;
      EXPECT_EQ(o.offset, Int64(c.in.size())) << c.what;
    }
    UA u = decodeAll<UA>(c.in);
    BA b = decodeAll<BA>(c.in);
    EXPECT_EQ(array::bounds(u), c.bounds) << c.what;
    EXPECT_EQ(array::bounds(b), c.bounds) << c.what;
    std::vector<Word8> want = c.stored;
    want.resize(size_t(std::max<Int>(0, c.bounds.second - c.bounds.first + 1)), 0);
    EXPECT_EQ(cellsOf(u), want) << c.what;
    ASSERT_EQ(array::numElements(b), Int(want.size())) << c.what;
    for (size_t k = 0; k < want.size(); ++k) {
      const Lazy<Word8>& cell = array::unsafeAt(b, Int(k));
      if (k < c.stored.size()) {
        EXPECT_EQ(cell.force(), want[k]) << c.what;
        continue;
      }
      try {
        cell.force();
        ADD_FAILURE() << c.what << ": cell " << k << " is defined";
      } catch (const ErrorCall& e) {
        EXPECT_EQ(e.message(), "MArray: undefined array element");
      }
    }
  }
}

// What no array can stand for fails once the elements are read, and bounds
// that no input backs allocate nothing for their cells.
TEST(ContArrays, BoundsNoInputBacksFail) {
  struct Case {
    const char* what;
    Bytes in;
    Int64 offset;
    String message;
  };
  const Int64 big = Int64(1) << 62;
  const Case cases[] = {
      {"negative count", cat({be64(0), be64(1), be64(-1)}), 24, "negative count: -1"},
      {"4099 cells, one element", cat({be64(0), be64(4098), be64(1), {6}}), 25,
       "array bounds of 4099 cells exceed the 1 elements read"},
      {"2^62 cells, no elements", cat({be64(0), be64(big - 1), be64(0)}), 24,
       "array bounds of 4611686018427387904 cells exceed the 0 elements read"},
      {"2^62 cells claimed and counted", cat({be64(0), be64(big - 1), be64(big), {1, 2}}), 26, "not enough bytes"},
      {"bounds beyond an Int", cat({be64(std::numeric_limits<Int64>::min()), be64(std::numeric_limits<Int64>::max()),
                                    be64(0)}),
       24, "array bounds of more cells exceed the 0 elements read"},
      {"the whole non-negative range", cat({be64(0), be64(std::numeric_limits<Int64>::max()), be64(-1)}), 24,
       "negative count: -1"},
  };
  AllocationWatch::install();
  for (const auto& c : cases) {
    for (bool isBoxed : {false, true}) {
      Outcome o;
      size_t largest = AllocationWatch::largestDuring(
          [&] { o = isBoxed ? decodeEveryChunking<BA>(c.in) : decodeEveryChunking<UA>(c.in); });
      EXPECT_FALSE(o.ok) << c.what;
      EXPECT_EQ(o.offset, c.offset) << c.what;
      EXPECT_EQ(o.message, c.message) << c.what;
      EXPECT_LT(largest, size_t(1) << 16) << c.what;
    }
  }
  // Elements of no bytes cannot be bounded by the input: a huge count fails
  // rather than filling memory.
  Outcome units = decodeOutcome<array::Array<Int, Unit>>(cat({be64(0), be64(big - 1), be64(big)}));
  EXPECT_FALSE(units.ok);
  auto few = decodeAll<array::Array<Int, Unit>>(cat({be64(0), be64(1), be64(2)}));
  EXPECT_EQ(array::numElements(few), 2);
}

TEST(ContArrays, ArrayFrozenFromAWideningCastFailsLikeItsMissingElement) {
  // Five Word16 seen as Word64: the bounds name five cells, the 10-byte
  // buffer holds one. Writing the count with fewer elements would give bytes
  // no reader takes; the first missing element fails as `!` would.
  auto m = array::newListArray<array::STUArray<RealWorld, Int, Word16>>({0, 4}, {1, 2, 3, 4, 5});
  auto u = array::freezeSTUArray(array::castSTUArray<Word64>(m));
  try {
    encodeBytes(u);
    ADD_FAILURE() << "encoded";
  } catch (const ErrorCall& e) {
    EXPECT_EQ(e.message(), "Error in array index; 1 not in range [0..1)");
  }
}

TEST(ContRatio, WorkedBytesAndRebuilding) {
  EXPECT_EQ(encodeBytes(Ratio<Int8>(3, 4)), (Bytes{0x03, 0x04}));
  EXPECT_EQ(encodeBytes(Complex<Int8>(1, -2)), (Bytes{0x01, 0xFE}));
  EXPECT_EQ(decodeAll<Ratio<Int8>>(Bytes{0x02, 0x04}), Ratio<Int8>(1, 2));
  Ratio<Int8> neg = decodeAll<Ratio<Int8>>(Bytes{0x01, 0xFF});
  EXPECT_EQ(neg.numerator(), -1);
  EXPECT_EQ(neg.denominator(), 1);
  Outcome zero = decodeOutcome<Ratio<Int8>>(Bytes{0x01, 0x00});
  EXPECT_FALSE(zero.ok);
  EXPECT_EQ(zero.offset, 2);
  EXPECT_EQ(zero.message, "Ratio has zero denominator");
  EXPECT_EQ(decodeAll<Complex<Int8>>(Bytes{0x01, 0xFE}), Complex<Int8>(1, -2));
  EXPECT_EQ(decodeAll<List<Complex<Int16>>>(encodeBytes(List<Complex<Int16>>{{1, 2}, {-3, 4}})),
            (List<Complex<Int16>>{{1, 2}, {-3, 4}}));
  EXPECT_EQ(show(Complex<Int>(1, -2)), "1 :+ (-2)");
  expectEveryTruncationFails<Ratio<Int>>(encodeBytes(Ratio<Int>(-5, 3)));
  if constexpr (IsBinary<Integer>) {
    EXPECT_EQ(encodeBytes(Rational(1, 2)), (Bytes{0, 0, 0, 0, 1, 0, 0, 0, 0, 2}));
    EXPECT_EQ(decodeAll<Rational>(encodeBytes(Rational(-7, 21))), Rational(-1, 3));
  }
}

}  // namespace test_cont_arrays
}  // namespace strata::binary::test
