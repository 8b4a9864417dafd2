// Contravariant functors: consumers of values, mapped by pre-composing a
// function on their input. contramap(f, p) feeds f's result to p.
//
//   Predicate<Int> even([](Int x) { return x % 2 == 0; });
//   Predicate<String> evenLength = contramap([](const String& s) { return Int(s.size()); }, even);
//
// Interface Contravariant<F>:
//   contramap(f, x)          required
//   contramapConst(b, x)     `>$`: x fed the constant b; default contramap
// Minimal complete definition: contramap.
// Laws: contramap(id, x) == x; contramap(f . g, x) == contramap(g, contramap(f, x)).
// Types here: Predicate, Comparison, Equivalence, Op<R, ·>; Const and Proxy
// too, and the combinators over consumers: Compose<F, G, ·> (a functor F of
// consumers G), functor::Product of two consumers, Alt of a consumer.
#pragma once

#include "strata/Data/Functor/Compose.hpp"
#include "strata/Data/Functor/Const.hpp"
#include "strata/Data/Functor/Product.hpp"
#include "strata/Data/Proxy.hpp"

namespace strata {

template <class F>
struct Contravariant;  // no primary: no implementation

template <class F>
concept IsContravariant = requires(const App<F, Bool>& x, platform::detail::ProbeFn f) {
  { Contravariant<F>::contramap(f, x) } -> std::same_as<App<F, Int>>;
};

// A property of values.
template <class A>
struct Predicate {
  Function<Bool(A)> getPredicate;
  explicit Predicate(Function<Bool(A)> f) : getPredicate(std::move(f)) {}
};
// A total order on values.
template <class A>
struct Comparison {
  Function<Ordering(A, A)> getComparison;
  explicit Comparison(Function<Ordering(A, A)> f) : getComparison(std::move(f)) {}
};
// An equivalence relation on values.
template <class A>
struct Equivalence {
  Function<Bool(A, A)> getEquivalence;
  explicit Equivalence(Function<Bool(A, A)> f) : getEquivalence(std::move(f)) {}
};
// A function seen from its argument: Op<R, A> wraps A -> R.
template <class R, class A>
struct Op {
  Function<R(A)> getOp;
  explicit Op(Function<R(A)> f) : getOp(std::move(f)) {}
};

template <class Fn, class FA>
  requires IsContravariant<TagOf<FA>>
auto contramap(Fn&& f, const FA& x) {
  return Contravariant<TagOf<FA>>::contramap(std::forward<Fn>(f), x);
}
// `>$`: every input replaced by b. The result consumes values of type In.
template <class In, class B, class FA>
  requires IsContravariant<TagOf<FA>>
auto contramapConst(const B& b, const FA& x) {
  return Contravariant<TagOf<FA>>::contramap([b](const In&) { return b; }, x);
}

namespace platform::detail {
// The input type of a contramapping function: its one parameter.
template <class Fn>
struct ParamOf : ParamOf<decltype(&Fn::operator())> {};
template <class C, class R, class P>
struct ParamOf<R (C::*)(P) const> {
  using type = std::remove_cvref_t<P>;
};
template <class R, class P>
struct ParamOf<R (*)(P)> {
  using type = std::remove_cvref_t<P>;
};
template <class Fn>
using ParamOf_t = typename ParamOf<std::decay_t<Fn>>::type;
}  // namespace platform::detail

// The contramapping functions need a known parameter type (no generic
// lambdas): it is the input type of the result.
template <>
struct Contravariant<TyCon<Predicate>> {
  template <class Fn, class A>
  static Predicate<platform::detail::ParamOf_t<Fn>> contramap(Fn&& f, const Predicate<A>& p) {
    using B = platform::detail::ParamOf_t<Fn>;
    return Predicate<B>([f = std::decay_t<Fn>(std::forward<Fn>(f)), p](B b) { return p.getPredicate(f(b)); });
  }
};
template <>
struct Contravariant<TyCon<Comparison>> {
  template <class Fn, class A>
  static Comparison<platform::detail::ParamOf_t<Fn>> contramap(Fn&& f, const Comparison<A>& c) {
    using B = platform::detail::ParamOf_t<Fn>;
    return Comparison<B>(
        [f = std::decay_t<Fn>(std::forward<Fn>(f)), c](B x, B y) { return c.getComparison(f(x), f(y)); });
  }
};
template <>
struct Contravariant<TyCon<Equivalence>> {
  template <class Fn, class A>
  static Equivalence<platform::detail::ParamOf_t<Fn>> contramap(Fn&& f, const Equivalence<A>& e) {
    using B = platform::detail::ParamOf_t<Fn>;
    return Equivalence<B>(
        [f = std::decay_t<Fn>(std::forward<Fn>(f)), e](B x, B y) { return e.getEquivalence(f(x), f(y)); });
  }
};
template <class R>
struct Contravariant<TyCon<Op, R>> {
  template <class Fn, class A>
  static Op<R, platform::detail::ParamOf_t<Fn>> contramap(Fn&& f, const Op<R, A>& o) {
    using B = platform::detail::ParamOf_t<Fn>;
    return Op<R, B>([f = std::decay_t<Fn>(std::forward<Fn>(f)), o](B b) { return o.getOp(f(b)); });
  }
};
namespace platform::detail {
// A constant functor W<C, ·> (Const, Constant) consumes nothing.
template <template <class...> class W, class C>
struct ConstContravariant {
  template <class Fn, class A>
  static W<C, ParamOf_t<Fn>> contramap(Fn&&, const W<C, A>& x) {
    return W<C, ParamOf_t<Fn>>(onlyField(x));
  }
};
}  // namespace platform::detail
template <class C>
struct Contravariant<TyCon<Const, C>> : platform::detail::ConstContravariant<Const, C> {};
template <>
struct Contravariant<TyProxy> {
  template <class Fn, class A>
  static Proxy<platform::detail::ParamOf_t<Fn>> contramap(Fn&&, Proxy<A>) {
    return {};
  }
};

// The consumers inside F each fed through f; F is a plain functor.
template <class F, class G>
  requires IsFunctor<F> && IsContravariant<G>
struct Contravariant<TyCon<Compose, F, G>> {
  template <class Fn, class A>
  static Compose<F, G, platform::detail::ParamOf_t<Fn>> contramap(Fn&& f, const Compose<F, G, A>& c) {
    return Compose<F, G, platform::detail::ParamOf_t<Fn>>(Functor<F>::fmap(
        [f = std::decay_t<Fn>(std::forward<Fn>(f))](const App<G, A>& g) { return Contravariant<G>::contramap(f, g); },
        c.getCompose));
  }
};
template <class F, class G>
  requires IsContravariant<F> && IsContravariant<G>
struct Contravariant<TyCon<functor::Product, F, G>> {
  template <class Fn, class A>
  static functor::Product<F, G, platform::detail::ParamOf_t<Fn>> contramap(Fn&& f, const functor::Product<F, G, A>& p) {
    return {Contravariant<F>::contramap(f, p.fst), Contravariant<G>::contramap(f, p.snd)};
  }
};

namespace platform::detail {
// A wrapper W<F, ·> of one consumer, fed as F is.
template <template <class...> class W, class F>
struct DelegateContravariant {
  template <class Fn, class A>
  static W<F, ParamOf_t<Fn>> contramap(Fn&& f, const W<F, A>& x) {
    return W<F, ParamOf_t<Fn>>(Contravariant<F>::contramap(std::forward<Fn>(f), onlyField(x)));
  }
};
}  // namespace platform::detail

template <class F>
  requires IsContravariant<F>
struct Contravariant<TyCon<Alt, F>> : platform::detail::DelegateContravariant<Alt, F> {};

}  // namespace strata

// Declared for the libraries whose records take a function's parameter type
// (accessor, contravariant, exceptions, recursion, reducible, semigroupoids).
namespace strata::kiln {
using strata::platform::detail::ParamOf_t;
}  // namespace strata::kiln
