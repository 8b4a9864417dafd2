// Million-element arrays on a host thread's 8 MiB stack: building, listing,
// updating, showing, reading and comparing are loops, and a boxed array
// whose cells each demand the one before forces a million-long chain.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "strata/Data/Array/Base.hpp"
#include "strata/Data/Array/IO.hpp"
#include "strata_test/DeepCases.hpp"

using namespace strata;
namespace A = strata::array;

namespace test_arr_deep {
// Sums built from this, such as kN * (kN - 1) / 2 = 499999500000, do not fit in 32 bits, so Int
// has to be wider than that.
constexpr Int kN = 1000000;
// Reading goes through the text reader's combinators, a few microseconds a
// pair under the sanitizers.
constexpr Int kRead = 100000;
// Each demanded cell forces the one before it from inside its own forcing:
// a nested chain, some 2 KB a level under the sanitizers.
constexpr Int kChain = 100000;
using UI = A::UArray<Int, Int>;
using BA = A::Array<Int, Int>;

// A value nested through the one cell of a boxed array, immutable or mutable.
template <template <class> class Arr>
struct Nest {
  Int depth;
  // Empty only in the innermost value, which is what ends the walks below.
  std::optional<Arr<Nest>> inner;
};
// Fixes the index type, because Nest takes a template with a single type parameter.
template <class E>
using Boxed = A::Array<Int, E>;
template <class E>
using Mutable = A::IOArray<Int, E>;

// Lists 0 to n - 1 from a filled vector. n must not be negative, since it is cast to an unsigned
// size.
List<Int> upTo(Int n) {
  std::vector<Int> v(static_cast<std::size_t>(n));
  for (Int i = 0; i < n; ++i) v[std::size_t(i)] = i;
  return List<Int>(std::move(v));
}
Int sumOf(const List<Int>& xs) {
  return foldlStrict([](Int a, Int x) { return a + x; }, Int(0), xs);
}
// Boxed elements come as lazy cells, so each is forced before it is added.
Int sumForced(const List<Lazy<Int>>& xs) {
  Int s = 0;
  for (const Lazy<Int>& x : xs) s += x.force();
  return s;
}
}  // namespace test_arr_deep
using namespace test_arr_deep;

// Each case owns its arrays inside its lambda, so destroying them happens on the same stack as the
// work and is tested along with it.
TEST(ArrDeep, EachFinishesOnAHostStackWithItsResult) {
  strata_test::onHostStackEach({
      {"listArray and elems of an unboxed array",
       [] {
         auto a = A::listArray<UI>({0, kN - 1}, upTo(kN));
         EXPECT_EQ(A::numElements(a), kN);
         EXPECT_EQ(sumOf(A::elems(a)), kN * (kN - 1) / 2);
         EXPECT_EQ(A::at(a, kN - 1), kN - 1);
       }},
      {"boxed cells each demanding the one before",
       [] {
         // The cells refer to the array that will hold them, so they capture this still empty
         // optional by reference. No cell may be forced before the emplace below fills it.
         std::optional<BA> self;
         std::vector<Lazy<Int>> cells;
         cells.reserve(std::size_t(kChain));
         cells.push_back(Lazy<Int>::ready(0));
         for (Int i = 1; i < kChain; ++i) cells.push_back(lazy([&self, i] { return A::force(*self, i - 1) + 1; }));
         self.emplace(A::listArray<BA>({0, kChain - 1}, List<Lazy<Int>>(std::move(cells))));
         // The last cell is demanded first, which makes the chain nest to its full depth. Forcing
         // upward from index 0 would find each predecessor already demanded.
         EXPECT_EQ(A::force(*self, kChain - 1), kChain - 1);
         EXPECT_EQ(sumForced(A::elems(*self)), kChain * (kChain - 1) / 2);
       }},
      {"a value nested a million deep through boxed arrays, walked and dropped",
       [] {
         using N = Nest<Boxed>;
         N x{0, std::nullopt};
         for (Int i = 1; i < kN; ++i) {
           // Moving x into the new cell keeps a single owner per level and avoids copying the nest
           // built so far.
           N y{i, A::listArray<Boxed<N>>({0, 0}, List<Lazy<N>>{Lazy<N>::ready(std::move(x))})};
           x = std::move(y);
         }
         Int d = 0;
         // Walks by pointer from the outermost value, whose depth is kN - 1 = 999999, down to
         // depth 0. That one has no inner array, so d ends at kN - 1.
         for (const N* p = &x; p->inner; p = &A::force(*p->inner, Int(0))) ASSERT_EQ(p->depth, kN - 1 - d++);
         EXPECT_EQ(d, kN - 1);
       }},
      {"a value nested deep through mutable boxed arrays, dropped",
       [] {
         using N = Nest<Mutable>;
         N x{0, std::nullopt};
         for (Int i = 1; i < kChain; ++i) {
           // The cell starts out undefined, so it is written before anything reads it.
           auto m = A::newArray_<Mutable<N>>({0, 0});
           A::writeArray(m, Int(0), std::move(x));
           x = N{i, std::move(m)};
         }
         Int d = 0;
         // p is a copy that steps inward, while x keeps the whole chain alive until the lambda
         // ends and drops it.
         for (N p = x; p.inner; p = A::readArray(*p.inner, Int(0))) ++d;
         EXPECT_EQ(d, kChain - 1);
       }},
      {"accumArray of a million pairs into ten cells",
       [] {
         std::vector<std::pair<Int, Int>> ps;
         ps.reserve(std::size_t(kN));
         // The keys cycle through 0 to 9, so each of the ten cells receives kN / 10 = 100000 ones.
         for (Int i = 0; i < kN; ++i) ps.emplace_back(i % 10, 1);
         auto u = A::accumArray<UI>([](Int a, Int v) { return a + v; }, Int(0), {0, 9}, ps);
         auto b = A::accumArray<BA>([](Int a, Int v) { return a + v; }, Int(0), {0, 9}, ps);
         for (Int k = 0; k < 10; ++k) {
           EXPECT_EQ(A::at(u, k), kN / 10);
           EXPECT_EQ(A::force(b, k), kN / 10);
         }
       }},
      {"a state-thread accumulation into one slot, combined when forced",
       [] {
         std::vector<std::pair<Int, Int>> ps(std::size_t(kChain), {0, 1});
         auto m = A::unsafeAccumArrayST([](Int a, Int v) { return a + v; }, Int(0), Bounds<Int>{0, 0}, ps);
         EXPECT_EQ(A::readArray(m, Int(0)), kChain);
         // Never read, so the array is destroyed with its combinations still unforced.
         auto dropped = A::unsafeAccumArrayST([](Int a, Int v) { return a + v; }, Int(0), Bounds<Int>{0, 0}, ps);
       }},
      {"update of every cell, amap and ixmap",
       [] {
         auto a = A::listArray<UI>({0, kN - 1}, upTo(kN));
         std::vector<std::pair<Int, Int>> ps;
         ps.reserve(std::size_t(kN));
         for (Int i = 0; i < kN; ++i) ps.emplace_back(i, 2 * i);
         auto d = A::update(a, ps);
         // The new values are 2 * i, so their sum is twice kN * (kN - 1) / 2.
         EXPECT_EQ(sumOf(A::elems(d)), kN * (kN - 1));
         auto m = A::amap<UI>([](Int x) { return x + 1; }, a);
         EXPECT_EQ(sumOf(A::elems(m)), kN * (kN + 1) / 2);
         // The function maps a result index to a source index, so this reverses the array: result
         // cell 0 reads source cell kN - 1.
         auto r = A::ixmap<UI>({0, kN - 1}, [](Int i) { return kN - 1 - i; }, a);
         EXPECT_EQ(A::at(r, 0), kN - 1);
         EXPECT_EQ(A::at(r, kN - 1), 0);
       }},
      {"equality and order of two long arrays differing last",
       [] {
         auto a = A::listArray<UI>({0, kN - 1}, upTo(kN));
         // Only the last cell differs, 0 against 999999, so the comparison has to pass every equal
         // element before it can decide, and b comes out smaller.
         auto b = A::update(a, {{kN - 1, Int(0)}});
         EXPECT_TRUE(a == a);
         EXPECT_FALSE(a == b);
         EXPECT_TRUE(b < a);
       }},
      {"mutable array: a million writes, then its elements and a freeze",
       [] {
         auto m = A::newArray<A::IOUArray<Int, Int>>({0, kN - 1}, Int(0));
         for (Int i = 0; i < kN; ++i) A::writeArray(m, i, i);
         EXPECT_EQ(sumOf(A::getElems(m)), kN * (kN - 1) / 2);
         auto f = A::freeze<UI>(m);
         EXPECT_EQ(A::at(f, kN / 2), kN / 2);
         auto bm = A::newArray<A::IOArray<Int, Int>>({0, kN - 1}, Int(1));
         // Every cell holds 1, so the sum equals the number of cells.
         EXPECT_EQ(sumOf(A::getElems(bm)), kN);
       }},
      {"show of a long array, read back",
       [] {
         auto a = A::listArray<UI>({0, kRead - 1}, upTo(kRead));
         String s = show(a);
         EXPECT_EQ(s.substr(0, 25), "array (0,99999) [(0,0),(1");
         // The tail is 14 characters long: the last pair and the closing bracket.
         EXPECT_EQ(s.substr(s.size() - 14), "(99999,99999)]");
         EXPECT_EQ(read<UI>(s), a);
       }},
  });
}
