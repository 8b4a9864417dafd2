// The interface records of the array types, as generic code finds them, and
// a few each type must not have.
#include <gtest/gtest.h>

#include <compare>
#include <concepts>

#include "strata/Data/Array/Base.hpp"
#include "strata/Data/Array/IO.hpp"
#include "strata/Data/Array/Storable.hpp"

namespace test_arr_records {

using namespace strata;
using namespace strata::array;

// An immutable unboxed array of each of the seventeen element types: IArray,
// equality, ordering, text form and reader; never a mutable array.
template <class E>
constexpr bool unboxedRecords() {
  using A = UArray<Int, E>;
  return IsIArray<A> && !IsMArray<A> && std::equality_comparable<A> && std::three_way_comparable<A> &&
         IsShow<A> && IsRead<A>;
}
static_assert(unboxedRecords<Bool>() && unboxedRecords<Char>() && unboxedRecords<Int>() && unboxedRecords<Word>());
static_assert(unboxedRecords<Int8>() && unboxedRecords<Int16>() && unboxedRecords<Int32>() &&
              unboxedRecords<Int64>());
static_assert(unboxedRecords<Word8>() && unboxedRecords<Word16>() && unboxedRecords<Word32>() &&
              unboxedRecords<Word64>());
static_assert(unboxedRecords<Float>() && unboxedRecords<Double>());
static_assert(IsIArray<UArray<Int, Ptr<Int>>> && IsIArray<UArray<Int, FunPtr<Int>>> &&
              IsIArray<UArray<Int, StablePtr<Int>>>);
static_assert(IsIArray<UArray<std::pair<Int, Int>, Double>> && IsIArray<UArray<Char, Bool>>);
// Elements that are not stored unboxed have no unboxed array.
static_assert(!IsIArray<UArray<Int, String>> && !IsIArray<UArray<Int, Integer>> && !IsMArray<STUArray<RealWorld, Int, String>>);

// The mutable unboxed array (and IOUArray, the same record): MArray and
// equality by identity, no ordering, no text form.
using SU = STUArray<RealWorld, Int, Word16>;
static_assert(IsMArray<SU> && !IsIArray<SU> && std::equality_comparable<SU>);
static_assert(!std::three_way_comparable<SU> && !IsShow<SU> && !IsRead<SU>);
static_assert(IsMArray<IOUArray<Int, Bool>> && IsMArray<STUArray<RealWorld, Int, Double>>);

// The boxed arrays: Array immutable with a text form and reader; STArray and
// IOArray mutable, equal by identity.
static_assert(IsIArray<Array<Int, String>> && !IsMArray<Array<Int, String>> && IsShow<Array<Int, Int>> &&
              IsRead<Array<Int, Int>>);
static_assert(IsMArray<STArray<RealWorld, Int, String>> && IsMArray<IOArray<Int, Integer>> &&
              !IsIArray<IOArray<Int, Int>> && std::equality_comparable<IOArray<Int, Int>> &&
              !IsShow<IOArray<Int, Int>>);

// The storable array: MArray of IO actions for a Storable element only.
static_assert(IsMArray<StorableArray<Int, Double>> && !IsIArray<StorableArray<Int, Double>> &&
              !IsShow<StorableArray<Int, Double>>);
static_assert(!IsMArray<StorableArray<Int, String>>);

}  // namespace test_arr_records
