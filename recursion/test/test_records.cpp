// What the three fixed points implement, over a layer that has every lifted
// interface, one that has none, and one comparable and showable but no
// functor (which Mu and Nu need to turn into Fix).
#include <gtest/gtest.h>

#include "strata/Data/Hashable.hpp"
#include "strata/Data/Recursion.hpp"

namespace recursion_records {
using namespace strata;
// One value, comparable and showable through its layer, but not mappable.
template <class A>
struct Box {
  A value;
};
struct TyBox {
  template <class A>
  using apply = Box<A>;
};
}  // namespace recursion_records

template <>
struct strata::Eq1<recursion_records::TyBox> {
  template <class Eq, class A, class B>
  static Bool liftEq(const Eq& eq, const recursion_records::Box<A>& a, const recursion_records::Box<B>& b) {
    return eq(a.value, b.value);
  }
};
template <>
struct strata::Ord1<recursion_records::TyBox> {
  template <class Cmp, class A, class B>
  static Ordering liftCompare(const Cmp& cmp, const recursion_records::Box<A>& a, const recursion_records::Box<B>& b) {
    return cmp(a.value, b.value);
  }
};
template <>
struct strata::Show1<recursion_records::TyBox> : Show1Defaults<Show1<recursion_records::TyBox>, recursion_records::TyBox> {
  template <class Sp, class Sl, class A>
  static void liftShowsPrec(const Sp& sp, const Sl&, Int d, const recursion_records::Box<A>& b, String& out) {
    sp(d, b.value, out);
  }
};

namespace strata::recursion {
namespace test_recursion_records {

using recursion_records::TyBox;
// A layer with nothing comparable, showable or readable in it.
using Opaque = TyCon<Either, Function<Int(Int)>>;

template <class T>
constexpr bool comparesAndShows() {
  return std::equality_comparable<T> && std::three_way_comparable<T> && IsShow<T> && IsRead<T>;
}

TEST(RecursionRecords, FixHasEveryImplementationItsLayerAllows) {
  using N = Fix<TyMaybe>;
  static_assert(comparesAndShows<N>() && hashable::IsHashable<N> && IsNFData<N> && generics::IsGeneric<N> &&
                IsData<N> && IsTypeable<N>);
  static_assert(comparesAndShows<Fix<TyCon<List>>>() && hashable::IsHashable<Fix<TyCon<List>>>);
  using O = Fix<Opaque>;
  static_assert(!std::equality_comparable<O> && !std::three_way_comparable<O> && !IsShow<O> && !IsRead<O> &&
                !hashable::IsHashable<O>);
  // The generic representation needs nothing of the layer.
  static_assert(generics::IsGeneric<O>);
  // Fix needs no functor to compare or show.
  static_assert(std::equality_comparable<Fix<TyBox>> && std::three_way_comparable<Fix<TyBox>> && IsShow<Fix<TyBox>>);
}

TEST(RecursionRecords, MuAndNuCompareShowAndReadOnly) {
  static_assert(comparesAndShows<Mu<TyMaybe>>() && comparesAndShows<Nu<TyMaybe>>());
  static_assert(!hashable::IsHashable<Mu<TyMaybe>> && !IsNFData<Mu<TyMaybe>> && !generics::IsGeneric<Mu<TyMaybe>> &&
                !IsData<Mu<TyMaybe>>);
  static_assert(!hashable::IsHashable<Nu<TyMaybe>> && !IsNFData<Nu<TyMaybe>> && !generics::IsGeneric<Nu<TyMaybe>> &&
                !IsData<Nu<TyMaybe>>);
  static_assert(!std::equality_comparable<Mu<Opaque>> && !IsShow<Nu<Opaque>>);
  // Both go through Fix with the layer's functor, so a layer without one
  // leaves them without comparison and text.
  static_assert(!std::equality_comparable<Mu<TyBox>> && !std::three_way_comparable<Nu<TyBox>> &&
                !IsShow<Mu<TyBox>> && !IsShow<Nu<TyBox>>);
}

}  // namespace test_recursion_records
}  // namespace strata::recursion
