// Implementations for platform types that older platform libraries lack:
// Functor of 5- to 7-tuples (over the last component), Enum of Down (the
// order reversed, numbers complemented), and Eq and Ord of Generically1
// through the one-argument representation.
//
//   auto t = fmap([](Int x) { return x + 1; }, std::tuple(1, 2, 3, 4, 5));   // (1,2,3,4,6)
//   Int n = Enum<Down<Int>>::fromEnum(Down(Int(0)));                        // -1
//   bool same = Generically1(xs) == Generically1(ys);
#pragma once

#include <compare>
#include <concepts>
#include <tuple>

#include "strata/Data/Enum.hpp"
#include "strata/Data/Functor.hpp"
#include "strata/Data/Semigroup.hpp"
#include "strata/Kiln/Generics/Generically1.hpp"

namespace strata {

namespace strayinstances::detail {
template <class Fn, class Tup, std::size_t... I>
auto mapLast(Fn& f, const Tup& t, std::index_sequence<I...>) {
  constexpr std::size_t last = sizeof...(I);
  return std::tuple<std::tuple_element_t<I, Tup>..., std::decay_t<std::invoke_result_t<Fn&, const std::tuple_element_t<last, Tup>&>>>(
      std::get<I>(t)..., std::invoke(f, std::get<last>(t)));
}
}  // namespace strayinstances::detail

template <class T1, class T2, class T3, class T4, class... Rest>
  requires(sizeof...(Rest) <= 2)
struct Functor<TyCon<std::tuple, T1, T2, T3, T4, Rest...>>
    : FunctorDefaults<Functor<TyCon<std::tuple, T1, T2, T3, T4, Rest...>>, TyCon<std::tuple, T1, T2, T3, T4, Rest...>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const std::tuple<T1, T2, T3, T4, Rest..., A>& t) {
    return strayinstances::detail::mapLast(f, t, std::make_index_sequence<4 + sizeof...(Rest)>{});
  }
};

template <class A>
  requires IsEnum<A> && IsBounded<A> && std::equality_comparable<A>
struct Enum<Down<A>> {
  static Int complement(Int n) { return ~n; }
  static Down<A> succ(const Down<A>& x) { return Down<A>(Enum<A>::pred(x.getDown)); }
  static Down<A> pred(const Down<A>& x) { return Down<A>(Enum<A>::succ(x.getDown)); }
  static Int fromEnum(const Down<A>& x) { return complement(Enum<A>::fromEnum(x.getDown)); }
  static Down<A> toEnum(Int n) { return Down<A>(Enum<A>::toEnum(complement(n))); }
  static List<Down<A>> enumFrom(const Down<A>& x) {
    // At the least value pred would fail, so the list stops there.
    if (x.getDown == Bounded<A>::minBound()) return List<Down<A>>{x};
    return wrap(Enum<A>::enumFromThen(x.getDown, Enum<A>::pred(x.getDown)));
  }
  static List<Down<A>> enumFromThen(const Down<A>& x1, const Down<A>& x2) {
    return wrap(Enum<A>::enumFromThen(x1.getDown, x2.getDown));
  }
  // Counted over the complemented numbers, which rise where these fall, so
  // neither end of the Int range overflows.
  static List<Down<A>> enumFromTo(const Down<A>& x, const Down<A>& y) {
    return fromCounts(Enum<Int>::enumFromTo(fromEnum(x), fromEnum(y)));
  }
  static List<Down<A>> enumFromThenTo(const Down<A>& x1, const Down<A>& x2, const Down<A>& y) {
    return fromCounts(Enum<Int>::enumFromThenTo(fromEnum(x1), fromEnum(x2), fromEnum(y)));
  }

 private:
  static List<Down<A>> wrap(List<A> xs) {
    return list::map([](const A& a) { return Down<A>(a); }, std::move(xs));
  }
  static List<Down<A>> fromCounts(List<Int> is) {
    return list::map([](Int i) { return toEnum(i); }, std::move(is));
  }
};

// The reversed order of the types the suite uses most, compiled once in
// libstrata-strayinstances.
extern template struct Enum<Down<Int>>;
extern template struct Enum<Down<Bool>>;

}  // namespace strata

namespace strata::generics {

}  // namespace strata::generics
namespace strata::strayinstances::detail {
using namespace strata::generics;
// F has a one-argument representation whose values at A compare.
template <class F, class A>
concept RepEq = IsGeneric1<F> && std::equality_comparable<Rep1<F, A>>;
template <class F, class A>
concept RepOrd = RepEq<F, A> && std::three_way_comparable<Rep1<F, A>>;
}  // namespace strata::strayinstances::detail
namespace strata::generics {

// Through the representation's own operators; != is its own, not the
// negation of ==, and max/min return the caller's values.
template <class F, class A>
  requires strayinstances::detail::RepEq<F, A>
Bool operator==(const Generically1<F, A>& x, const Generically1<F, A>& y) {
  return from1(x.value) == from1(y.value);
}
template <class F, class A>
  requires strayinstances::detail::RepEq<F, A>
Bool operator!=(const Generically1<F, A>& x, const Generically1<F, A>& y) {
  return from1(x.value) != from1(y.value);
}
template <class F, class A>
  requires strayinstances::detail::RepOrd<F, A>
Ordering compareGenerically1(const Generically1<F, A>& x, const Generically1<F, A>& y) {
  return strata::compare(from1(x.value), from1(y.value));
}
template <class F, class A>
  requires strayinstances::detail::RepOrd<F, A>
std::strong_ordering operator<=>(const Generically1<F, A>& x, const Generically1<F, A>& y) {
  return toStrongOrdering(compareGenerically1(x, y));
}
template <class F, class A>
  requires strayinstances::detail::RepOrd<F, A>
Bool operator<(const Generically1<F, A>& x, const Generically1<F, A>& y) {
  return compareGenerically1(x, y) == LT;
}
template <class F, class A>
  requires strayinstances::detail::RepOrd<F, A>
Bool operator<=(const Generically1<F, A>& x, const Generically1<F, A>& y) {
  return compareGenerically1(x, y) != GT;
}
template <class F, class A>
  requires strayinstances::detail::RepOrd<F, A>
Bool operator>(const Generically1<F, A>& x, const Generically1<F, A>& y) {
  return compareGenerically1(x, y) == GT;
}
template <class F, class A>
  requires strayinstances::detail::RepOrd<F, A>
Bool operator>=(const Generically1<F, A>& x, const Generically1<F, A>& y) {
  return compareGenerically1(x, y) != LT;
}
template <class F, class A>
  requires strayinstances::detail::RepOrd<F, A>
const Generically1<F, A>& max(const Generically1<F, A>& x, const Generically1<F, A>& y) {
  return compareGenerically1(x, y) == GT ? x : y;
}
template <class F, class A>
  requires strayinstances::detail::RepOrd<F, A>
const Generically1<F, A>& min(const Generically1<F, A>& x, const Generically1<F, A>& y) {
  return compareGenerically1(x, y) == GT ? y : x;
}

}  // namespace strata::generics
