// Apply for the comonad types: comonadic arrows read the same whole value;
// the environment and store transformers combine their environments and
// positions with a Semigroup, the first operand's on the left; the traced
// transformer gives both traced functions the same trace. None has Bind.
//
//   namespace sg = strata::semigroupoids;
//   auto e = sg::apply(comonad::EnvT<String, TyIdentity, IntFn>("a", f), comonad::EnvT<String, TyIdentity, Int>("b", x));
//   // environment "ab"
#pragma once

#include "strata/Control/Comonad.hpp"
#include "strata/Control/Comonad/Trans/Env.hpp"
#include "strata/Control/Comonad/Trans/Store.hpp"
#include "strata/Control/Comonad/Trans/Traced.hpp"
#include "strata/Data/Functor/Bind/Class.hpp"

namespace strata::semigroupoids {

// W is unconstrained here because none of its operations are used: the methods only hand the
// App<W, A> on by const reference. The input type A is fixed by the instance, so arrows combine
// only when they read the same kind of value.
template <class W, class A>
struct Apply<TyCon<comonad::Cokleisli, W, A>>
    : ApplyDefaults<Apply<TyCon<comonad::Cokleisli, W, A>>, TyCon<comonad::Cokleisli, W, A>> {
  template <class G, class B>
  static comonad::Cokleisli<W, A, ResultOf<const G&, const B&>> apply(const comonad::Cokleisli<W, A, G>& f,
                                                                      const comonad::Cokleisli<W, A, B>& a) {
    // Both arrows are captured by copy, so the result does not depend on f and a outliving this
    // call. The first yields a function, the second its argument, both from the same s. The two
    // calls are arguments of one invoke, so their relative order is unspecified.
    return {[f, a](const App<W, A>& s) { return std::invoke(f(s), a(s)); }};
  }
  // The first arrow is never called.
  template <class B, class C>
  static comonad::Cokleisli<W, A, C> applyRight(const comonad::Cokleisli<W, A, B>&, const comonad::Cokleisli<W, A, C>& a) {
    return a;
  }
  template <class B, class C>
  static comonad::Cokleisli<W, A, B> applyLeft(const comonad::Cokleisli<W, A, B>& f, const comonad::Cokleisli<W, A, C>&) {
    // Nothing from the second arrow could reach the result, so it is dropped unread and f is
    // returned as it is.
    return f;
  }
  template <class Fn, class B, class C>
  static comonad::Cokleisli<W, A, ResultOf<Fn&, const B&, const C&>> liftF2(Fn g, const comonad::Cokleisli<W, A, B>& f,
                                                                            const comonad::Cokleisli<W, A, C>& a) {
    // The closure is not mutable, so g is called as const and must allow that.
    return {[g, f, a](const App<W, A>& s) { return std::invoke(g, f(s), a(s)); }};
  }
};

// The inner values combine through W's own operations; the environment
// only when it is used.
template <class E, class W>
  requires IsSemigroup<E> && IsApply<W>
struct Apply<TyCon<comonad::EnvT, E, W>> : ApplyDefaults<Apply<TyCon<comonad::EnvT, E, W>>, TyCon<comonad::EnvT, E, W>> {
  template <class G, class A>
  static comonad::EnvT<E, W, ResultOf<const G&, const A&>> apply(const comonad::EnvT<E, W, G>& f, const comonad::EnvT<E, W, A>& x) {
    // The environment is deferred by both(), while W's apply is called here, when the result is
    // built.
    return {both(f, x), Apply<W>::apply(f.inner, x.inner)};
  }
  template <class A, class B>
  static comonad::EnvT<E, W, B> applyRight(const comonad::EnvT<E, W, A>& a, const comonad::EnvT<E, W, B>& b) {
    // Returning b.inner directly would lose what a.inner contributes to W's combination. Its
    // values are therefore replaced by identity functions and applied. For a W that pairs each
    // function with each value, 2 elements in a and 3 in b give 6 results, not 3.
    auto ids = Functor<W>::fmap([](const A&) { return Function<B(B)>([](const B& y) { return y; }); }, a.inner);
    return {both(a, b), Apply<W>::apply(ids, b.inner)};
  }
  template <class A, class B>
  static comonad::EnvT<E, W, A> applyLeft(const comonad::EnvT<E, W, A>& a, const comonad::EnvT<E, W, B>& b) {
    // Mirror of applyRight: each value of a becomes a function that ignores its argument. x is
    // captured by copy because the function may outlive a.inner.
    auto consts = Functor<W>::fmap([](const A& x) { return Function<A(B)>([x](const B&) { return x; }); }, a.inner);
    return {both(a, b), Apply<W>::apply(consts, b.inner)};
  }
  template <class Fn, class A, class B>
  static comonad::EnvT<E, W, ResultOf<Fn&, const A&, const B&>> liftF2(Fn g, const comonad::EnvT<E, W, A>& a,
                                                                        const comonad::EnvT<E, W, B>& b) {
    using C = ResultOf<Fn&, const A&, const B&>;
    // W's apply passes one argument, so g is first given its left one. With g as subtraction, 7
    // from a becomes a function that turns 2 from b into 5.
    auto part = Functor<W>::fmap([g](const A& x) { return Function<C(B)>([g, x](const B& y) { return std::invoke(g, x, y); }); }, a.inner);
    return {both(a, b), Apply<W>::apply(part, b.inner)};
  }

 private:
  template <class X, class Y>
  static Lazy<E> both(const X& a, const Y& b) {
    // The closure below may run after a and b are gone, so it holds copies of the two Lazy values
    // and no reference to the operands.
    Lazy<E> e1 = a.environment, e2 = b.environment;
    // Argument order matters: sappend need not be commutative, and swapping the two would turn
    // "ab" into "ba".
    return lazy([e1, e2] { return E(Semigroup<E>::sappend(e1.force(), e2.force())); });
  }
};

// Accessors combine pointwise at the same position; the positions combine.
template <class S, class W>
  requires IsApply<W> && IsSemigroup<S>
struct Apply<TyCon<comonad::StoreT, S, W>> : ApplyDefaults<Apply<TyCon<comonad::StoreT, S, W>>, TyCon<comonad::StoreT, S, W>> {
  template <class G, class A>
  static comonad::StoreT<S, W, ResultOf<const G&, const A&>> apply(const comonad::StoreT<S, W, G>& f, const comonad::StoreT<S, W, A>& x) {
    using B = ResultOf<const G&, const A&>;
    return pointwise<B>(f, x, [](const G& g, const A& a) { return std::invoke(g, a); });
  }
  template <class A, class B>
  static comonad::StoreT<S, W, B> applyRight(const comonad::StoreT<S, W, A>& a, const comonad::StoreT<S, W, B>& b) {
    // Unlike the Cokleisli version, the first accessor is still called and its result dropped; W's
    // structure and the positions of both operands still combine.
    return pointwise<B>(a, b, [](const A&, const B& y) { return y; });
  }
  template <class A, class B>
  static comonad::StoreT<S, W, A> applyLeft(const comonad::StoreT<S, W, A>& a, const comonad::StoreT<S, W, B>& b) {
    return pointwise<A>(a, b, [](const A& x, const B&) { return x; });
  }
  template <class Fn, class A, class B>
  static comonad::StoreT<S, W, ResultOf<Fn&, const A&, const B&>> liftF2(Fn g, const comonad::StoreT<S, W, A>& a,
                                                                          const comonad::StoreT<S, W, B>& b) {
    // The result type is spelled out because pointwise cannot deduce C from its arguments.
    return pointwise<ResultOf<Fn&, const A&, const B&>>(a, b, g);
  }

 private:
  // The first's accessors mapped to take the second's, then W's <.>.
  template <class C, class A, class B, class Fn>
  static comonad::StoreT<S, W, C> pointwise(const comonad::StoreT<S, W, A>& a, const comonad::StoreT<S, W, B>& b, Fn g) {
    using FA = Function<A(S)>;
    using FB = Function<B(S)>;
    using FC = Function<C(S)>;
    // These copies let the lazy blocks below outlive a and b. Nothing is forced while the result
    // is being built.
    Lazy<App<W, FA>> wa = a.accessors;
    Lazy<App<W, FB>> wb = b.accessors;
    Lazy<S> p1 = a.position, p2 = b.position;
    // Accessors and position are separate lazies, so forcing one does not force the other here.
    // With p(s) = s * 2, q(s) = s + 1 and g as addition, position 3 gives 6 + 4 = 10. Pass s to
    // both by copy: moving it into one call could leave the other a moved-from value.
    return {lazy([wa, wb, g] {
              auto mapped = Functor<W>::fmap([g](const FA& p) { return Function<FC(FB)>([g, p](const FB& q) { return FC([g, p, q](S s) { return std::invoke(g, p(s), q(s)); }); }); },
                                             wa.force());
              return Apply<W>::apply(mapped, wb.force());
            }),
            lazy([p1, p2] { return S(Semigroup<S>::sappend(p1.force(), p2.force())); })};
  }
};

// Both traced functions read the same trace; no monoid of it is used.
template <class M, class W>
  requires IsApply<W>
struct Apply<TyCon<comonad::TracedT, M, W>> : ApplyDefaults<Apply<TyCon<comonad::TracedT, M, W>>, TyCon<comonad::TracedT, M, W>> {
  template <class G, class A>
  static comonad::TracedT<M, W, ResultOf<const G&, const A&>> apply(const comonad::TracedT<M, W, G>& f, const comonad::TracedT<M, W, A>& x) {
    using B = ResultOf<const G&, const A&>;
    return pointwise<B>(f, x, [](const G& g, const A& a) { return std::invoke(g, a); });
  }
  template <class A, class B>
  static comonad::TracedT<M, W, B> applyRight(const comonad::TracedT<M, W, A>& a, const comonad::TracedT<M, W, B>& b) {
    // The first traced function still runs on the trace before its result is discarded.
    return pointwise<B>(a, b, [](const A&, const B& y) { return y; });
  }
  template <class A, class B>
  static comonad::TracedT<M, W, A> applyLeft(const comonad::TracedT<M, W, A>& a, const comonad::TracedT<M, W, B>& b) {
    return pointwise<A>(a, b, [](const A& x, const B&) { return x; });
  }
  template <class Fn, class A, class B>
  static comonad::TracedT<M, W, ResultOf<Fn&, const A&, const B&>> liftF2(Fn g, const comonad::TracedT<M, W, A>& a,
                                                                           const comonad::TracedT<M, W, B>& b) {
    return pointwise<ResultOf<Fn&, const A&, const B&>>(a, b, g);
  }

 private:
  // Same scheme as for StoreT, but with no position to combine and nothing deferred through Lazy:
  // W's fmap and apply are called at once. The traced functions themselves wait until the result
  // receives a trace.
  template <class C, class A, class B, class Fn>
  static comonad::TracedT<M, W, C> pointwise(const comonad::TracedT<M, W, A>& a, const comonad::TracedT<M, W, B>& b, Fn g) {
    using FA = Function<A(M)>;
    using FB = Function<B(M)>;
    using FC = Function<C(M)>;
    // Currying in two steps lets W's apply supply q after fmap has supplied p. With p(m) = m + 1,
    // q(m) = m * 10 and g as addition, trace 4 gives 5 + 40 = 45.
    auto mapped = Functor<W>::fmap([g](const FA& p) { return Function<FC(FB)>([g, p](const FB& q) { return FC([g, p, q](M m) { return std::invoke(g, p(m), q(m)); }); }); },
                                   a.runTracedT);
    // The mapped functions come from a, so a stays W's left operand, as in the other instances.
    return {Apply<W>::apply(mapped, b.runTracedT)};
  }
};

}  // namespace strata::semigroupoids
