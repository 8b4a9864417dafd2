// Semigroups: types with an associative combination, `<>`, spelled sappend,
// and the wrappers that pick one combination for a type (Sum, Product, Min,
// Max, First, Last, All, Any, Dual, Endo) plus Down (reversed order) and Arg
// (a value ordered by a key alone).
//
//   String s = sappend(String("ab"), String("cd"));    // "abcd"
//   Sum<Int> t = stimes(3, Sum<Int>(5));               // Sum 15
//   auto f = sappend(First(1), First(2));              // First 1
//
// Interface Semigroup<T> (keyed by the type):
//   sappend(a, b)   `<>`, required
//   sconcat(ne)     default: x1 <> (x2 <> (... <> xn)) over a NonEmpty
//   stimes(n, x)    default: repetition by squaring; raises "stimes: positive
//                   multiplier expected" for n <= 0
// Minimal complete definition: sappend.
// Law: sappend(sappend(a, b), c) == sappend(a, sappend(b, c)); sconcat and
// stimes agree with repeated sappend.
//
// Two kinds of First/Last: strata::First/Last are the semigroups that keep
// the left/right operand; strata::monoid::First/Last wrap a Maybe and keep
// the leftmost/rightmost present value (a monoid, mempty is Nothing).
#pragma once

#include <concepts>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Data/Either.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Function.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Data/List/NonEmpty.hpp"
#include "strata/Fwd/Semigroup.hpp"

namespace strata {

// The interface itself (Semigroup<T>, IsSemigroup, SemigroupDefaults and the
// free functions) is in Fwd/Semigroup.hpp.

// --- Implementations for the platform's types -------------------------------

template <>
struct Semigroup<Unit> : SemigroupDefaults<Semigroup<Unit>, Unit> {
  static Unit sappend(Unit, Unit) { return unit; }
  template <std::integral N>
  static Unit stimes(N, Unit) { return unit; }
};

// The first non-EQ, left to right (lexicographic ordering).
template <>
struct Semigroup<Ordering> : SemigroupDefaults<Semigroup<Ordering>, Ordering> {
  static Ordering sappend(Ordering a, Ordering b) { return a == EQ ? b : a; }
};

template <>
struct Semigroup<String> : SemigroupDefaults<Semigroup<String>, String> {
  static String sappend(const String& a, const String& b) { return a + b; }
};

// Concatenation, produced on demand (an endless left operand is fine).
template <class A>
struct Semigroup<List<A>> : SemigroupDefaults<Semigroup<List<A>>, List<A>> {
  static List<A> sappend(const List<A>& a, const List<A>& b) { return append(a, b); }
};

template <class A>
struct Semigroup<NonEmpty<A>> : SemigroupDefaults<Semigroup<NonEmpty<A>>, NonEmpty<A>> {
  static NonEmpty<A> sappend(const NonEmpty<A>& a, const NonEmpty<A>& b) {
    return NonEmpty<A>(a.head(), append(a.tail(), cons(b.head(), b.tail())));
  }
};

// Nothing is the unit; two Justs combine their contents.
template <class A>
  requires IsSemigroup<A>
struct Semigroup<Maybe<A>> : SemigroupDefaults<Semigroup<Maybe<A>>, Maybe<A>> {
  static Maybe<A> sappend(const Maybe<A>& a, const Maybe<A>& b) {
    if (!a) return b;
    if (!b) return a;
    return Maybe<A>(Semigroup<A>::sappend(*a, *b));
  }
};

// The first Right, else the last Left.
template <class E, class A>
struct Semigroup<Either<E, A>> : SemigroupDefaults<Semigroup<Either<E, A>>, Either<E, A>> {
  static Either<E, A> sappend(const Either<E, A>& a, const Either<E, A>& b) {
    return a.isLeft() ? b : a;
  }
};

template <class A, class B>
  requires IsSemigroup<A> && IsSemigroup<B>
struct Semigroup<std::pair<A, B>> : SemigroupDefaults<Semigroup<std::pair<A, B>>, std::pair<A, B>> {
  static std::pair<A, B> sappend(const std::pair<A, B>& x, const std::pair<A, B>& y) {
    return {Semigroup<A>::sappend(x.first, y.first), Semigroup<B>::sappend(x.second, y.second)};
  }
};

template <class... As>
  requires(IsSemigroup<As> && ...)
struct Semigroup<std::tuple<As...>> : SemigroupDefaults<Semigroup<std::tuple<As...>>, std::tuple<As...>> {
  static std::tuple<As...> sappend(const std::tuple<As...>& x, const std::tuple<As...>& y) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return std::tuple<As...>(Semigroup<As>::sappend(std::get<I>(x), std::get<I>(y))...);
    }(std::index_sequence_for<As...>{});
  }
};

// Pointwise: (f <> g)(x) = f(x) <> g(x).
template <class B, class A>
  requires IsSemigroup<B>
struct Semigroup<Function<B(A)>> : SemigroupDefaults<Semigroup<Function<B(A)>>, Function<B(A)>> {
  static Function<B(A)> sappend(const Function<B(A)>& f, const Function<B(A)>& g) {
    return Function<B(A)>([f, g](A x) { return Semigroup<B>::sappend(f(x), g(std::move(x))); });
  }
};

// --- Wrappers -----------------------------------------------------------------

#define STRATA_WRAPPER_(Name, field)                                            \
  template <class A>                                                            \
  struct Name {                                                                 \
    A field;                                                                    \
    constexpr explicit Name(A x) : field(std::move(x)) {}                       \
    friend bool operator==(const Name&, const Name&) = default;       \
    friend auto operator<=>(const Name&, const Name&) = default;      \
  };                                                                            \
  template <class A>                                                            \
  Name(A) -> Name<A>;

// Addition; stimes multiplies (any count, zero and negative included).
STRATA_WRAPPER_(Sum, getSum)
// Multiplication; stimes raises to the power (count >= 0).
STRATA_WRAPPER_(Product, getProduct)
// The lesser (greater) of the two by the element order.
STRATA_WRAPPER_(Min, getMin)
STRATA_WRAPPER_(Max, getMax)
// The left (right) operand; the other is not looked at.
STRATA_WRAPPER_(First, getFirst)
STRATA_WRAPPER_(Last, getLast)
// The operands swapped.
STRATA_WRAPPER_(Dual, getDual)

#undef STRATA_WRAPPER_

// Conjunction and disjunction of Bool.
struct All {
  Bool getAll;
  constexpr explicit All(Bool b) : getAll(b) {}
  friend bool operator==(const All&, const All&) = default;
  friend auto operator<=>(const All&, const All&) = default;
};
struct Any {
  Bool getAny;
  constexpr explicit Any(Bool b) : getAny(b) {}
  friend bool operator==(const Any&, const Any&) = default;
  friend auto operator<=>(const Any&, const Any&) = default;
};

// Functions from A to A under composition: Endo(f) <> Endo(g) is f after g.
template <class A>
struct Endo {
  Function<A(A)> appEndo;
  explicit Endo(Function<A(A)> f) : appEndo(std::move(f)) {}
};

// The element order reversed.
template <class A>
struct Down {
  A getDown;
  constexpr explicit Down(A x) : getDown(std::move(x)) {}
  friend bool operator==(const Down&, const Down&) = default;
  friend constexpr auto operator<=>(const Down& a, const Down& b)
    requires std::three_way_comparable<A>
  {
    return b.getDown <=> a.getDown;
  }
};
template <class A>
Down(A) -> Down<A>;

// A value b tagged with a key a; equality and order look at the key alone,
// so Min/Max of Args pick the value with the least/greatest key.
template <class A, class B>
struct Arg {
  A arg;
  B val;
  constexpr Arg(A a, B b) : arg(std::move(a)), val(std::move(b)) {}
  friend constexpr bool operator==(const Arg& x, const Arg& y) { return x.arg == y.arg; }
  friend constexpr auto operator<=>(const Arg& x, const Arg& y) { return x.arg <=> y.arg; }
};
template <class A, class B>
Arg(A, B) -> Arg<A, B>;

template <class A>
struct Semigroup<Sum<A>> : SemigroupDefaults<Semigroup<Sum<A>>, Sum<A>> {
  static Sum<A> sappend(const Sum<A>& a, const Sum<A>& b) { return Sum<A>(a.getSum + b.getSum); }
  template <std::integral N>
  static Sum<A> stimes(N n, const Sum<A>& x) {
    return Sum<A>(A(n) * x.getSum);
  }
};
template <class A>
struct Semigroup<Product<A>> : SemigroupDefaults<Semigroup<Product<A>>, Product<A>> {
  static Product<A> sappend(const Product<A>& a, const Product<A>& b) {
    return Product<A>(a.getProduct * b.getProduct);
  }
};
template <class A>
struct Semigroup<Min<A>> : SemigroupDefaults<Semigroup<Min<A>>, Min<A>> {
  // The left one on a tie.
  static Min<A> sappend(const Min<A>& a, const Min<A>& b) { return b.getMin < a.getMin ? b : a; }
  template <std::integral N>
  static Min<A> stimes(N n, const Min<A>& x) {
    if (n <= 0) stimesNonPositive();
    return x;
  }
};
template <class A>
struct Semigroup<Max<A>> : SemigroupDefaults<Semigroup<Max<A>>, Max<A>> {
  // The right one on a tie.
  static Max<A> sappend(const Max<A>& a, const Max<A>& b) { return a.getMax <= b.getMax ? b : a; }
  template <std::integral N>
  static Max<A> stimes(N n, const Max<A>& x) {
    if (n <= 0) stimesNonPositive();
    return x;
  }
};
template <class A>
struct Semigroup<First<A>> : SemigroupDefaults<Semigroup<First<A>>, First<A>> {
  static First<A> sappend(const First<A>& a, const First<A>&) { return a; }
  static First<A> sconcat(const NonEmpty<First<A>>& ne) { return ne.head(); }
  template <std::integral N>
  static First<A> stimes(N n, const First<A>& x) {
    if (n <= 0) stimesNonPositive();
    return x;
  }
};
template <class A>
struct Semigroup<Last<A>> : SemigroupDefaults<Semigroup<Last<A>>, Last<A>> {
  static Last<A> sappend(const Last<A>&, const Last<A>& b) { return b; }
  template <std::integral N>
  static Last<A> stimes(N n, const Last<A>& x) {
    if (n <= 0) stimesNonPositive();
    return x;
  }
};
template <class A>
  requires IsSemigroup<A>
struct Semigroup<Dual<A>> : SemigroupDefaults<Semigroup<Dual<A>>, Dual<A>> {
  static Dual<A> sappend(const Dual<A>& a, const Dual<A>& b) {
    return Dual<A>(Semigroup<A>::sappend(b.getDual, a.getDual));
  }
  template <std::integral N>
  static Dual<A> stimes(N n, const Dual<A>& x) {
    return Dual<A>(Semigroup<A>::stimes(n, x.getDual));
  }
};
template <>
struct Semigroup<All> : SemigroupDefaults<Semigroup<All>, All> {
  static All sappend(All a, All b) { return All(a.getAll && b.getAll); }
};
template <>
struct Semigroup<Any> : SemigroupDefaults<Semigroup<Any>, Any> {
  static Any sappend(Any a, Any b) { return Any(a.getAny || b.getAny); }
};
template <class A>
struct Semigroup<Endo<A>> : SemigroupDefaults<Semigroup<Endo<A>>, Endo<A>> {
  static Endo<A> sappend(const Endo<A>& f, const Endo<A>& g) { return Endo<A>(compose(f.appEndo, g.appEndo)); }
};
template <class A>
  requires IsSemigroup<A>
struct Semigroup<Down<A>> : SemigroupDefaults<Semigroup<Down<A>>, Down<A>> {
  static Down<A> sappend(const Down<A>& a, const Down<A>& b) {
    return Down<A>(Semigroup<A>::sappend(a.getDown, b.getDown));
  }
};

namespace monoid {

// The leftmost (rightmost) present value; Nothing when there is none.
template <class A>
struct First {
  Maybe<A> getFirst;
  constexpr explicit First(Maybe<A> m) : getFirst(std::move(m)) {}
  friend bool operator==(const First&, const First&) = default;
  friend auto operator<=>(const First&, const First&) = default;
};
template <class A>
struct Last {
  Maybe<A> getLast;
  constexpr explicit Last(Maybe<A> m) : getLast(std::move(m)) {}
  friend bool operator==(const Last&, const Last&) = default;
  friend auto operator<=>(const Last&, const Last&) = default;
};
template <class A>
First(Maybe<A>) -> First<A>;
template <class A>
Last(Maybe<A>) -> Last<A>;

}  // namespace monoid

template <class A>
struct Semigroup<monoid::First<A>> : SemigroupDefaults<Semigroup<monoid::First<A>>, monoid::First<A>> {
  static monoid::First<A> sappend(const monoid::First<A>& a, const monoid::First<A>& b) {
    return a.getFirst ? a : b;
  }
};
template <class A>
struct Semigroup<monoid::Last<A>> : SemigroupDefaults<Semigroup<monoid::Last<A>>, monoid::Last<A>> {
  static monoid::Last<A> sappend(const monoid::Last<A>& a, const monoid::Last<A>& b) {
    return b.getLast ? b : a;
  }
};

}  // namespace strata
