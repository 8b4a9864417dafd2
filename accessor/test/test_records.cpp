// Which variables can be read, written and updated, and what the two
// accessor types implement besides.
#include <gtest/gtest.h>

#include "strata/Data/Accessor.hpp"
#include "strata/Text/Show.hpp"

namespace strata::accessor {
namespace test_accessor_records {

// Whether T can be read, written and updated.
template <class T>
constexpr bool reads(bool r, bool w, bool u) {
  return IsGettable<T> == r && IsSettable<T> == w && IsUpdatable<T> == u;
}

TEST(AccessorRecords, WhatEachVariableDoes) {
  static_assert(reads<IORef<Int>>(true, true, true) && reads<IORef<String>>(true, true, true));
  static_assert(reads<TVar<Int>>(true, true, true));
  static_assert(reads<STM<Int>>(true, false, false) && reads<IO<Int>>(true, false, false));
  static_assert(reads<Ptr<Int>>(true, true, true) && reads<ForeignPtr<Double>>(true, true, true));
  static_assert(reads<Accessor<String>>(true, true, true));
  static_assert(reads<SettableAccessor<Int>>(false, true, false));
  // The value types read and written.
  static_assert(std::same_as<HasGetter<Ptr<Word8>>::value_type, Word8> &&
                std::same_as<HasSetter<Accessor<String>>::value_type, String>);
}

TEST(AccessorRecords, WhatNoVariableDoes) {
  // A pointer needs a storable element.
  static_assert(reads<Ptr<String>>(false, false, false) && reads<ForeignPtr<List<Int>>>(false, false, false));
  // Plain values, deferred values and functions are not variables.
  static_assert(reads<Int>(false, false, false) && reads<Lazy<Int>>(false, false, false));
  static_assert(reads<Function<Int(Int)>>(false, false, false));
}

TEST(AccessorRecords, TheAccessorTypesImplementNothingElse) {
  static_assert(!std::equality_comparable<Accessor<Int>> && !std::totally_ordered<Accessor<Int>> &&
                !IsShow<Accessor<Int>>);
  static_assert(!std::equality_comparable<SettableAccessor<Int>> && !IsShow<SettableAccessor<Int>>);
  // A settable accessor consumes the values stored; neither is a functor.
  static_assert(IsContravariant<TyCon<SettableAccessor>> && !IsFunctor<TyCon<SettableAccessor>>);
  static_assert(!IsContravariant<TyCon<Accessor>> && !IsFunctor<TyCon<Accessor>>);
}

}  // namespace test_accessor_records
}  // namespace strata::accessor
