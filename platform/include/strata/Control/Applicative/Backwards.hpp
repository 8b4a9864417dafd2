// Backwards<F, A> holds an F of A whose applicative effects run in the
// opposite order: in liftA2(f, a, b) b's effects come first, while the
// values still combine as f(a's, b's). Everything else (mapping, choice,
// folds, traversals, consumers) is F's own, in F's order.
//
//   using W = Backwards<TyCon<std::pair, String>, Int>;   // a writer of String
//   seqRight(W({"a", 1}), W({"b", 2})).forwards;         // ("ba", 2)
//   traverse(f, Backwards<TyCon<List>, Int>(xs));         // xs's effects in order
#pragma once

#include "strata/Control/Monad.hpp"
#include "strata/Data/Functor/Contravariant.hpp"
#include "strata/Data/Traversable.hpp"

namespace strata {

template <class F, class A>
struct Backwards {
  App<F, A> forwards;
  explicit Backwards(App<F, A> x) : forwards(std::move(x)) {}
  friend bool operator==(const Backwards&, const Backwards&) = default;
};

template <class F>
struct Functor<TyCon<Backwards, F>> : platform::detail::DelegateFunctor<Functor<TyCon<Backwards, F>>, Backwards, F> {};

// Each combination runs the right operand first through F's liftA2 with
// the arguments swapped.
template <class F>
  requires IsApplicative<F>
struct Applicative<TyCon<Backwards, F>>
    : ApplicativeDefaults<Applicative<TyCon<Backwards, F>>, TyCon<Backwards, F>> {
  template <class A>
  static Backwards<F, A> pure(A x) {
    return Backwards<F, A>(Applicative<F>::template pure<A>(std::move(x)));
  }
  template <class Fn, class A, class B>
  static Backwards<F, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const Backwards<F, A>& a,
                                                                const Backwards<F, B>& b) {
    return Backwards<F, ResultOf<Fn&, const A&, const B&>>(Applicative<F>::liftA2(
        [f = std::decay_t<Fn>(std::forward<Fn>(f))](const B& y, const A& x) { return std::invoke(f, x, y); },
        b.forwards, a.forwards));
  }
  template <class A, class B>
  static Backwards<F, B> seqRight(const Backwards<F, A>& a, const Backwards<F, B>& b) {
    return Backwards<F, B>(Applicative<F>::seqLeft(b.forwards, a.forwards));
  }
  template <class A, class B>
  static Backwards<F, A> seqLeft(const Backwards<F, A>& a, const Backwards<F, B>& b) {
    return Backwards<F, A>(Applicative<F>::seqRight(b.forwards, a.forwards));
  }
};
template <class F>
  requires IsDeferrable<F>
struct Defer<TyCon<Backwards, F>> : platform::detail::DeferInner<F> {};
template <class F>
  requires IsAlternative<F>
struct Alternative<TyCon<Backwards, F>>
    : AlternativeDefaults<Alternative<TyCon<Backwards, F>>, TyCon<Backwards, F>> {
  template <class A>
  static Backwards<F, A> empty() {
    return Backwards<F, A>(Alternative<F>::template empty<A>());
  }
  template <class A>
  static Backwards<F, A> alt(const Backwards<F, A>& a, const Backwards<F, A>& b) {
    return Backwards<F, A>(Alternative<F>::alt(a.forwards, b.forwards));
  }
  template <class A>
    requires platform::detail::HasStops<Alternative<F>, App<F, A>>
  static bool stops(const Backwards<F, A>& v) {
    return Alternative<F>::stops(v.forwards);
  }
};
template <class F>
  requires IsFoldable<F>
struct Foldable<TyCon<Backwards, F>> : platform::detail::DelegateFoldable<Foldable<TyCon<Backwards, F>>, Backwards, F> {};
template <class F>
  requires IsTraversable<F>
struct Traversable<TyCon<Backwards, F>>
    : platform::detail::DelegateTraversable<Traversable<TyCon<Backwards, F>>, Backwards, F> {};
template <class F>
  requires IsContravariant<F>
struct Contravariant<TyCon<Backwards, F>> : platform::detail::DelegateContravariant<Backwards, F> {};

}  // namespace strata
