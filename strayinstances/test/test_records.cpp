// Which tuples are functors, which Down values enumerate, and when a
// Generically1 value compares: each implementation against what it needs.
#include <gtest/gtest.h>

#include "strata/Data/Orphans.hpp"
#include "strata/Data/Foldable.hpp"
#include "strata/Data/Traversable.hpp"
#include "strata/Kiln/Num/Integer.hpp"

namespace strayinstances_records {
// Representations that compare, that only test equality, and that do neither.
template <class A>
struct Ordered {
  A x;
};
template <class A>
struct EqOnly {
  A x;
};
template <class A>
struct Opaque {
  A x;
};
struct EqRep {
  strata::Int n;
  friend bool operator==(const EqRep&, const EqRep&) = default;
};
struct NoRep {};
template <class A>
struct Bare {
  A x;
};
}  // namespace strayinstances_records

namespace strata::generics {
template <>
struct Generic1<TyCon<strayinstances_records::Ordered>> {
  template <class P>
  using Rep1 = K1<P>;
  template <class P>
  static Rep1<P> from1(const strayinstances_records::Ordered<P>& x) {
    return {x.x};
  }
};
template <>
struct Generic1<TyCon<strayinstances_records::EqOnly>> {
  template <class P>
  using Rep1 = strayinstances_records::EqRep;
  template <class P>
  static Rep1<P> from1(const strayinstances_records::EqOnly<P>&) {
    return {0};
  }
};
template <>
struct Generic1<TyCon<strayinstances_records::Opaque>> {
  template <class P>
  using Rep1 = strayinstances_records::NoRep;
  template <class P>
  static Rep1<P> from1(const strayinstances_records::Opaque<P>&) {
    return {};
  }
};
}  // namespace strata::generics

namespace strata {
namespace test_strayinstances_records {

using generics::Generically1;

template <class... Ts>
using Tup = TyCon<std::tuple, Ts...>;

TEST(StrayRecords, TuplesOfFiveToSevenAreFunctorsOnly) {
  static_assert(IsFunctor<Tup<Int, Int, Int, Int>> && IsFunctor<Tup<Int, Int, Int, Int, Int>> &&
                IsFunctor<Tup<Int, Int, Int, Int, Int, Int>>);
  static_assert(!IsFunctor<Tup<Int, Int, Int, Int, Int, Int, Int>>);
  // No applicative or traversal comes with them.
  static_assert(!IsApplicative<Tup<String, String, String, String>> && !IsFoldable<Tup<Int, Int, Int, Int>> &&
                !IsTraversable<Tup<Int, Int, Int, Int>>);
}

TEST(StrayRecords, DownEnumeratesABoundedEnumeration) {
  static_assert(IsEnum<Down<Int>> && IsEnum<Down<Bool>> && IsEnum<Down<Char>> && IsEnum<Down<Word8>>);
  // An enumeration without bounds does not reverse.
  static_assert(IsEnum<Integer> && !IsEnum<Down<Integer>>);
  static_assert(!IsEnum<Down<String>>);
}

TEST(StrayRecords, Generically1ComparesAsItsRepresentation) {
  using Ord = Generically1<TyCon<strayinstances_records::Ordered>, Int>;
  static_assert(std::equality_comparable<Ord> && std::totally_ordered<Ord> && std::three_way_comparable<Ord>);
  // The representation at the element must compare: K1 of a function does not.
  static_assert(!std::equality_comparable<Generically1<TyCon<strayinstances_records::Ordered>, Function<Int(Int)>>>);
  using Eq = Generically1<TyCon<strayinstances_records::EqOnly>, Int>;
  static_assert(std::equality_comparable<Eq> && !std::three_way_comparable<Eq> && !std::totally_ordered<Eq>);
  using None = Generically1<TyCon<strayinstances_records::Opaque>, Int>;
  static_assert(!std::equality_comparable<None> && !std::three_way_comparable<None>);
  // Without a one-argument representation, nothing.
  static_assert(!std::equality_comparable<Generically1<TyCon<strayinstances_records::Bare>, Int>> &&
                !std::three_way_comparable<Generically1<TyCon<strayinstances_records::Bare>, Int>>);
}

}  // namespace test_strayinstances_records
}  // namespace strata
