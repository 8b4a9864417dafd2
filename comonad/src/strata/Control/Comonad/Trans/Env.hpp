// The environment comonad transformer: EnvT<E, W, A> pairs an inner comonad
// value with an environment that travels unchanged through every comonadic
// operation. The environment is deferred: it is computed only when read.
//
//   auto x = comonad::env(Int(1), Int(5));
//   comonad::ask(x);       // 1
//   comonad::extract(x);   // 5
#pragma once

#include "strata/Control/Comonad/Hoist/Class.hpp"
#include "strata/Control/Comonad/Trans/Class.hpp"
#include "strata/Data/Data.hpp"
#include "strata/Data/Foldable.hpp"
#include "strata/Data/Traversable.hpp"
#include "strata/Data/Typeable.hpp"

namespace strata::comonad {

// W is a comonad's tag, not a type of values: App<W, A> gives the value type, so with TyIdentity
// inner is an Identity<A>. Handing x.environment on as a Lazy, without *, is what lets the
// operations below leave it unread.
template <class E, class W, class A>
struct EnvT {
  using value_type = A;
  Lazy<E> environment;
  App<W, A> inner;
  // An environment already in hand becomes a ready Lazy; the overload below takes a deferred one
  // as it is.
  EnvT(E e, App<W, A> w) : environment(Lazy<E>::ready(std::move(e))), inner(std::move(w)) {}
  EnvT(Lazy<E> e, App<W, A> w) : environment(std::move(e)), inner(std::move(w)) {}
};

template <class E, class W, class A>
struct TransOf<EnvT<E, W, A>> {
  using type = TyTrans<EnvT, E>;
};

// E and A are deduced from the arguments exactly as passed, hence Int(1) and Int(5) in the example
// above.
template <class E, class A>
EnvT<E, TyIdentity, A> env(E e, A a) {
  return {std::move(e), Identity<A>(std::move(a))};
}
// Building the pair needs a plain E, so this forces the environment, as runEnvT does.
template <class E, class A>
std::pair<E, A> runEnv(const EnvT<E, TyIdentity, A>& x) {
  return {*x.environment, x.inner.runIdentity};
}
template <class E, class W, class A>
std::pair<E, App<W, A>> runEnvT(const EnvT<E, W, A>& x) {
  return {*x.environment, x.inner};
}
// The reference points into x, so x must outlive its use.
template <class E, class W, class A>
const App<W, A>& lowerEnvT(const EnvT<E, W, A>& x) {
  return x.inner;
}
// Forces the environment and returns a reference, so keep x alive while using it. For an EnvT this
// overload is more specialised than the capability's ask(const WA&), which returns a copy, and is
// chosen when both are visible.
template <class E, class W, class A>
const E& ask(const EnvT<E, W, A>& x) {
  return *x.environment;
}
// The auto return type makes the result a value even when f returns a reference into the
// environment.
template <class Fn, class E, class W, class A>
auto asks(Fn&& f, const EnvT<E, W, A>& x) {
  return std::invoke(f, *x.environment);
}
// The new environment is computed when read.
template <class Fn, class E, class W, class A>
auto local(Fn f, const EnvT<E, W, A>& x) {
  using E2 = ResultOf<Fn&, const E&>;
  // The delayed function may run after x is gone, so it captures its own Lazy and f, not x. With f
  // adding 1, local(f, env(1, 5)) asks as 2 and still extracts 5.
  Lazy<E> e = x.environment;
  return EnvT<E2, W, A>(Lazy<E2>::delay([f, e] { return E2(f(*e)); }), x.inner);
}

template <class E, class W>
  requires IsComonad<W>
struct Comonad<TyCon<EnvT, E, W>> : ComonadDefaults<Comonad<TyCon<EnvT, E, W>>, TyCon<EnvT, E, W>> {
  // decltype(auto) passes on whatever the inner extract returns, reference or value.
  template <class A>
  static decltype(auto) extract(const EnvT<E, W, A>& x) { return Comonad<W>::extract(x.inner); }
  template <class A>
  static EnvT<E, W, EnvT<E, W, A>> duplicate(const EnvT<E, W, A>& x) {
    // Captured by value because an inner comonad may keep the function and call it later. Each
    // inner position is rewrapped with this same environment: env(1, 5) becomes environment 1 over
    // an Identity holding env(1, 5).
    Lazy<E> e = x.environment;
    return {e, Comonad<W>::extend([e](const App<W, A>& w) { return EnvT<E, W, A>(e, w); }, x.inner)};
  }
  // The inner fmap over the rewrapped structures, not the inner extend of f.
  template <class Fn, class A>
  static EnvT<E, W, ResultOf<Fn&, const EnvT<E, W, A>&>> extend(Fn&& f, const EnvT<E, W, A>& x) {
    // f receives whole EnvT values, so it can read the environment too. For env(1, 5) and f
    // summing ask and extract, d.inner holds env(1, 5), and the result is environment 1 over 6.
    auto d = duplicate(x);
    return {x.environment, Functor<W>::fmap(std::forward<Fn>(f), d.inner)};
  }
};

// A semigroup is enough here, since ap only joins two environments; Applicative below asks for a
// monoid because pure needs an empty one.
template <class E, class W>
  requires IsSemigroup<E>
struct ComonadApply<TyCon<EnvT, E, W>> : ComonadApplyDefaults<ComonadApply<TyCon<EnvT, E, W>>, TyCon<EnvT, E, W>> {
  template <class F, class A>
  static EnvT<E, W, ResultOf<const F&, const A&>> ap(const EnvT<E, W, F>& f, const EnvT<E, W, A>& a) {
    // The function's environment goes on the left, which matters when sappend is not commutative:
    // lists [1] and [2] give [1, 2]. Neither is read until the result's environment is.
    Lazy<E> e1 = f.environment, e2 = a.environment;
    return {Lazy<E>::delay([e1, e2] { return sappend(*e1, *e2); }), ComonadApply<W>::ap(f.inner, a.inner)};
  }
};

template <class E>
struct ComonadTrans<TyTrans<EnvT, E>> {
  // Returns a reference into x, but the free comonad::lower returns by value, so its callers get a
  // copy.
  template <class W, class A>
  static const App<W, A>& lower(const EnvT<E, W, A>& x) { return x.inner; }
};
template <class E>
struct ComonadHoist<TyTrans<EnvT, E>> {
  // V cannot be deduced and comes from the caller; what h returns must convert to App<V, A>.
  template <class V, class H, class W, class A>
  static EnvT<E, V, A> cohoist(H&& h, const EnvT<E, W, A>& x) {
    return {x.environment, std::invoke(h, x.inner)};
  }
};

}  // namespace strata::comonad

namespace strata {

template <class E, class W>
  requires IsFunctor<W>
struct Functor<TyCon<comonad::EnvT, E, W>>
    : FunctorDefaults<Functor<TyCon<comonad::EnvT, E, W>>, TyCon<comonad::EnvT, E, W>> {
  // f sees only the values, never the environment, so W need only be a functor.
  template <class Fn, class A>
  static comonad::EnvT<E, W, ResultOf<Fn&, const A&>> fmap(Fn&& f, const comonad::EnvT<E, W, A>& x) {
    return {x.environment, Functor<W>::fmap(std::forward<Fn>(f), x.inner)};
  }
};

template <class E, class W>
  requires IsMonoid<E> && IsApplicative<W>
struct Applicative<TyCon<comonad::EnvT, E, W>>
    : ApplicativeDefaults<Applicative<TyCon<comonad::EnvT, E, W>>, TyCon<comonad::EnvT, E, W>> {
  // The empty environment leaves the other side's unchanged when liftA2 combines them.
  template <class A>
  static comonad::EnvT<E, W, A> pure(A x) {
    return {Lazy<E>::delay([] { return mempty<E>(); }), Applicative<W>::template pure<A>(std::move(x))};
  }
  template <class Fn, class A, class B>
  static comonad::EnvT<E, W, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const comonad::EnvT<E, W, A>& a,
                                                                       const comonad::EnvT<E, W, B>& b) {
    // Combines as ap does, left operand first and deferred, but through mappend.
    Lazy<E> e1 = a.environment, e2 = b.environment;
    return {Lazy<E>::delay([e1, e2] { return mappend(*e1, *e2); }),
            Applicative<W>::liftA2(std::forward<Fn>(f), a.inner, b.inner)};
  }
};

// The environment takes no part in a fold.
template <class E, class W>
  requires IsFoldable<W>
struct Foldable<TyCon<comonad::EnvT, E, W>>
    : FoldableDefaults<Foldable<TyCon<comonad::EnvT, E, W>>, TyCon<comonad::EnvT, E, W>> {
  template <class Fn, class A>
  static auto foldMap(Fn&& f, const comonad::EnvT<E, W, A>& x) {
    return Foldable<W>::foldMap(std::forward<Fn>(f), x.inner);
  }
};

template <class E, class W>
  requires IsTraversable<W>
struct Traversable<TyCon<comonad::EnvT, E, W>>
    : TraversableDefaults<Traversable<TyCon<comonad::EnvT, E, W>>, TyCon<comonad::EnvT, E, W>> {
  // G is named by the caller, and B is what f's result holds inside G. The effects come from the
  // inner traversal alone. With f giving Just(x + 1), env(1, 5) becomes Just of environment 1 over
  // 6; if f gives Nothing, so is the whole result.
  template <class G, class Fn, class A, class B = ArgOf<ResultOf<Fn&, const A&>>>
  static App<G, comonad::EnvT<E, W, B>> traverse(Fn&& f, const comonad::EnvT<E, W, A>& x) {
    // G may run the rewrapping function later, so it holds its own Lazy.
    Lazy<E> e = x.environment;
    return Functor<G>::fmap([e](const App<W, B>& w) { return comonad::EnvT<E, W, B>(e, w); },
                            Traversable<W>::template traverse<G>(std::forward<Fn>(f), x.inner));
  }
};

namespace comonad {
// The data-type and constructor descriptions, built once on first use
// (libstrata-comonad).
const DataType& envTDataType();
const Constr& envTConstr();
// The run-time record of the constructor, of kind
// Type -> (Type -> Type) -> Type -> Type.
const typeable::TyCon& envTTyCon();
namespace detail {
// gunfold given a constructor other than EnvT's.
[[noreturn]] void envTGunfoldError();
}  // namespace detail
}  // namespace comonad

// The constructor record applied to e, w and a.
template <class E, class W, class A>
  requires IsTypeable<E> && IsTypeable<App<W, Unit>> && IsTypeable<A>
struct Typeable<comonad::EnvT<E, W, A>> {
  // The arguments follow the constructor's kind: E, W, A. W is a constructor, not a type of
  // values, so it goes through typeArgRep. The static is separate for each instantiation.
  static TypeRep typeRep() {
    static const TypeRep r(comonad::envTTyCon(),
                           {strata::typeRep<E>(), typeArgRep<W>(), strata::typeRep<A>()});
    return r;
  }
};

// Two immediate subterms: the environment, then the inner value.
template <class E, class W, class A>
  requires IsData<E> && IsData<App<W, A>>
struct Data<comonad::EnvT<E, W, A>> : DataDefaults<Data<comonad::EnvT<E, W, A>>, comonad::EnvT<E, W, A>> {
  using T = comonad::EnvT<E, W, A>;
  static DataType dataTypeOf() { return comonad::envTDataType(); }
  // The value is ignored, as EnvT has a single constructor.
  static Constr toConstr(const T&) { return comonad::envTConstr(); }
  template <class K, class Z>
  static auto gfoldl(K&& k, Z&& z, const T& x) {
    // z takes the constructor, then k adds one field at a time in the order make() expects. This
    // forces the environment.
    return k(k(z(make()), *x.environment), x.inner);
  }
  template <class K, class Z>
  static auto gunfold(K&& k, Z&& z, const Constr& c) {
    // The data type declares one constructor, so 1 is its only valid index. After the check, k
    // runs twice, once for each field.
    if (constrIndex(c) != 1) comonad::detail::envTGunfoldError();
    return k(k(z(make())));
  }
  // T1 is the requested one-argument constructor (a tag); f, called as
  // f.template operator()<D>(), is given A when T1 is EnvT<E, W, ·>.
  template <class T1, class F>
    requires IsData<A>
  static auto dataCast1(F&& f) -> Maybe<decltype(f.template operator()<A>())> {
    // The branch is chosen at compile time; when T1 is another constructor, f is not called.
    if constexpr (std::is_same_v<T1, TyCon<comonad::EnvT, E, W>>)
      return Just(f.template operator()<A>());
    else
      return Nothing;
  }

 private:
  // Takes a plain E, so a value rebuilt through it holds a ready environment, not a deferred one.
  static auto make() {
    return constructor<T, E, App<W, A>>([](E e, App<W, A> w) { return T(std::move(e), std::move(w)); });
  }
};

}  // namespace strata
