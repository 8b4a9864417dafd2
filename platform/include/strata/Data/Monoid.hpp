// Monoids: semigroups with a unit. mempty<T>() is the unit, mappend the
// monoid's own combination (by default the semigroup's sappend), mconcat
// folds a list with them. Three wrappers pick a combination: WrappedMonoid<M>
// combines with M's mappend, Alt<F, A> (holding an F of A) with F's choice
// `<|>` (its unit F's empty), Ap<F, A> with A's `<>` inside F's effects
// (its unit pure of A's mempty). Alt and Ap are functors, applicatives,
// monads, ... as F is (Data/Functor.hpp and the other interface headers).
//
//   String s = mconcat(List<String>{"a", "b", "c"});   // "abc"
//   Sum<Int> z = mempty<Sum<Int>>();                   // Sum 0
//   auto a = sappend(Alt<TyMaybe, Int>(Nothing), Alt<TyMaybe, Int>(Just(Int(2))));   // Alt (Just 2)
//
// Interface Monoid<T> (keyed by the type; requires Semigroup<T>):
//   mempty()        required
//   mappend(a, b)   default: Semigroup<T>::sappend
//   mconcat(xs)     default: the fold of a finite list with mappend from
//                   mempty (left to right; equal to the right fold by the laws)
// Minimal complete definition: mempty.
// Laws: mappend(mempty, x) == x == mappend(x, mempty); mappend is sappend.
#pragma once

#include <limits>

#include "strata/Data/Semigroup.hpp"
#include "strata/TyCon.hpp"

namespace strata {

template <class F>
struct Applicative;  // Control/Applicative.hpp
template <class F>
struct Alternative;  // Control/Applicative.hpp

// The interface itself (Monoid<T>, IsMonoid, MonoidDefaults and the free
// functions) is in Fwd/Semigroup.hpp.

template <>
struct Monoid<Unit> : MonoidDefaults<Monoid<Unit>, Unit> {
  static Unit mempty() { return unit; }
};
template <>
struct Monoid<Ordering> : MonoidDefaults<Monoid<Ordering>, Ordering> {
  static Ordering mempty() { return EQ; }
};
template <>
struct Monoid<String> : MonoidDefaults<Monoid<String>, String> {
  static String mempty() { return String(); }
  static String mconcat(const List<String>& xs) {
    String out;
    for (const String& x : xs) out += x;
    return out;
  }
};
template <class A>
struct Monoid<List<A>> : MonoidDefaults<Monoid<List<A>>, List<A>> {
  static List<A> mempty() { return List<A>(); }
  static List<A> mconcat(const List<List<A>>& xss) { return concat(xss); }
};
template <class A>
  requires IsSemigroup<A>
struct Monoid<Maybe<A>> : MonoidDefaults<Monoid<Maybe<A>>, Maybe<A>> {
  static Maybe<A> mempty() { return Nothing; }
};
template <class A, class B>
  requires IsMonoid<A> && IsMonoid<B>
struct Monoid<std::pair<A, B>> : MonoidDefaults<Monoid<std::pair<A, B>>, std::pair<A, B>> {
  static std::pair<A, B> mempty() { return {Monoid<A>::mempty(), Monoid<B>::mempty()}; }
};
template <class... As>
  requires(IsMonoid<As> && ...)
struct Monoid<std::tuple<As...>> : MonoidDefaults<Monoid<std::tuple<As...>>, std::tuple<As...>> {
  static std::tuple<As...> mempty() { return std::tuple<As...>(Monoid<As>::mempty()...); }
};
template <class B, class A>
  requires IsMonoid<B>
struct Monoid<Function<B(A)>> : MonoidDefaults<Monoid<Function<B(A)>>, Function<B(A)>> {
  static Function<B(A)> mempty() {
    return Function<B(A)>([](A) { return Monoid<B>::mempty(); });
  }
};

template <class A>
struct Monoid<Sum<A>> : MonoidDefaults<Monoid<Sum<A>>, Sum<A>> {
  static Sum<A> mempty() { return Sum<A>(A(0)); }
};
template <class A>
struct Monoid<Product<A>> : MonoidDefaults<Monoid<Product<A>>, Product<A>> {
  static Product<A> mempty() { return Product<A>(A(1)); }
};
// Min and Max have a unit only for bounded element types.
template <class A>
  requires std::numeric_limits<A>::is_bounded
struct Monoid<Min<A>> : MonoidDefaults<Monoid<Min<A>>, Min<A>> {
  static Min<A> mempty() { return Min<A>(std::numeric_limits<A>::max()); }
};
template <class A>
  requires std::numeric_limits<A>::is_bounded
struct Monoid<Max<A>> : MonoidDefaults<Monoid<Max<A>>, Max<A>> {
  static Max<A> mempty() { return Max<A>(std::numeric_limits<A>::lowest()); }
};
template <class A>
  requires IsMonoid<A>
struct Monoid<Dual<A>> : MonoidDefaults<Monoid<Dual<A>>, Dual<A>> {
  static Dual<A> mempty() { return Dual<A>(Monoid<A>::mempty()); }
};
template <>
struct Monoid<All> : MonoidDefaults<Monoid<All>, All> {
  static All mempty() { return All(true); }
};
template <>
struct Monoid<Any> : MonoidDefaults<Monoid<Any>, Any> {
  static Any mempty() { return Any(false); }
};
template <class A>
struct Monoid<Endo<A>> : MonoidDefaults<Monoid<Endo<A>>, Endo<A>> {
  static Endo<A> mempty() { return Endo<A>(identityFunction<A>()); }
};
template <class A>
  requires IsMonoid<A>
struct Monoid<Down<A>> : MonoidDefaults<Monoid<Down<A>>, Down<A>> {
  static Down<A> mempty() { return Down<A>(Monoid<A>::mempty()); }
};
template <class A>
struct Monoid<monoid::First<A>> : MonoidDefaults<Monoid<monoid::First<A>>, monoid::First<A>> {
  static monoid::First<A> mempty() { return monoid::First<A>(Nothing); }
};
template <class A>
struct Monoid<monoid::Last<A>> : MonoidDefaults<Monoid<monoid::Last<A>>, monoid::Last<A>> {
  static monoid::Last<A> mempty() { return monoid::Last<A>(Nothing); }
};

// A monoid seen only as its mappend and mempty (whatever its own semigroup).
template <class M>
struct WrappedMonoid {
  M unwrapMonoid;
  constexpr explicit WrappedMonoid(M m) : unwrapMonoid(std::move(m)) {}
  friend bool operator==(const WrappedMonoid&, const WrappedMonoid&) = default;
  friend auto operator<=>(const WrappedMonoid&, const WrappedMonoid&) = default;
};
template <class M>
WrappedMonoid(M) -> WrappedMonoid<M>;
template <class M>
WrappedMonoid<M> WrapMonoid(M m) {
  return WrappedMonoid<M>(std::move(m));
}
template <class M>
  requires IsMonoid<M>
struct Semigroup<WrappedMonoid<M>> : SemigroupDefaults<Semigroup<WrappedMonoid<M>>, WrappedMonoid<M>> {
  static WrappedMonoid<M> sappend(const WrappedMonoid<M>& a, const WrappedMonoid<M>& b) {
    return WrappedMonoid<M>(Monoid<M>::mappend(a.unwrapMonoid, b.unwrapMonoid));
  }
};
template <class M>
  requires IsMonoid<M>
struct Monoid<WrappedMonoid<M>> : MonoidDefaults<Monoid<WrappedMonoid<M>>, WrappedMonoid<M>> {
  static WrappedMonoid<M> mempty() { return WrappedMonoid<M>(Monoid<M>::mempty()); }
};

// The monoid of an Alternative functor F (a tag) over A: alt, unit empty.
// Its implementations need Alternative<F>, which Control/Applicative.hpp gives.
template <class F, class A>
struct Alt {
  App<F, A> getAlt;
  explicit Alt(App<F, A> x) : getAlt(std::move(x)) {}
  friend bool operator==(const Alt&, const Alt&) = default;
  friend auto operator<=>(const Alt&, const Alt&) = default;
};
template <class F, class A>
  requires requires(const App<F, A>& x) {
    { Alternative<F>::alt(x, x) } -> std::convertible_to<App<F, A>>;
  }
struct Semigroup<Alt<F, A>> : SemigroupDefaults<Semigroup<Alt<F, A>>, Alt<F, A>> {
  static Alt<F, A> sappend(const Alt<F, A>& a, const Alt<F, A>& b) {
    return Alt<F, A>(Alternative<F>::alt(a.getAlt, b.getAlt));
  }
};
template <class F, class A>
  requires IsSemigroup<Alt<F, A>>
struct Monoid<Alt<F, A>> : MonoidDefaults<Monoid<Alt<F, A>>, Alt<F, A>> {
  static Alt<F, A> mempty() { return Alt<F, A>(Alternative<F>::template empty<A>()); }
};

// The monoid of A lifted into the applicative F (a tag): the effects of both
// operands, the left first, their results combined with A's `<>`.
template <class F, class A>
struct Ap {
  App<F, A> getAp;
  explicit Ap(App<F, A> x) : getAp(std::move(x)) {}
  friend bool operator==(const Ap&, const Ap&) = default;
  friend auto operator<=>(const Ap&, const Ap&) = default;
};
template <class F, class A>
  requires IsSemigroup<A> && requires(const App<F, A>& x) {
    { Applicative<F>::template pure<A>(std::declval<A>()) } -> std::convertible_to<App<F, A>>;
  }
struct Semigroup<Ap<F, A>> : SemigroupDefaults<Semigroup<Ap<F, A>>, Ap<F, A>> {
  static Ap<F, A> sappend(const Ap<F, A>& a, const Ap<F, A>& b) {
    return Ap<F, A>(Applicative<F>::liftA2([](const A& x, const A& y) { return Semigroup<A>::sappend(x, y); },
                                           a.getAp, b.getAp));
  }
};
template <class F, class A>
  requires IsMonoid<A> && IsSemigroup<Ap<F, A>>
struct Monoid<Ap<F, A>> : MonoidDefaults<Monoid<Ap<F, A>>, Ap<F, A>> {
  static Ap<F, A> mempty() { return Ap<F, A>(Applicative<F>::template pure<A>(Monoid<A>::mempty())); }
};

}  // namespace strata
