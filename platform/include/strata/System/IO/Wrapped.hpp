// The Functor, Applicative and Monad of an action type that is an IO action
// under another name (state threads, transactions): each operation takes the
// IO actions out, runs IO's operation and wraps the result, so the wrapped
// type shares IO's engine and its constant-stack run.
//
//   template <> struct Functor<TyST> : detail::WrappedIOFunctor<ST, detail::STAccess> {};
//
// S gives io(w) (the IO inside) and wrap(io).
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "strata/System/IO.hpp"

namespace strata::platform::detail {

// f with its wrapped results taken out, as the IO engine runs them.
template <class S, class F>
auto unwrapping(F f) {
  return [f = std::move(f)](const auto&... x) { return S::io(std::invoke(f, x...)); };
}

template <template <class> class W, class S, class Tag = TyCon<W>>
struct WrappedIOFunctor : FunctorDefaults<Functor<Tag>, Tag> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const W<A>& m) {
    return S::wrap(Functor<TyIO>::fmap(std::forward<Fn>(f), S::io(m)));
  }
};

template <template <class> class W, class S, class Tag = TyCon<W>>
struct WrappedIOApplicative : ApplicativeDefaults<Applicative<Tag>, Tag> {
  template <class A>
  static W<A> pure(A x) {
    return S::wrap(Applicative<TyIO>::pure(std::move(x)));
  }
  template <class Fn, class A, class B>
  static auto liftA2(Fn&& f, const W<A>& a, const W<B>& b) {
    return S::wrap(Applicative<TyIO>::liftA2(std::forward<Fn>(f), S::io(a), S::io(b)));
  }
  template <class A, class B>
  static W<B> seqRight(const W<A>& a, const W<B>& b) {
    return S::wrap(Applicative<TyIO>::seqRight(S::io(a), S::io(b)));
  }
  template <class A>
  static W<Unit> replicate_(Int n, const W<A>& m) {
    return S::wrap(Applicative<TyIO>::replicate_(n, S::io(m)));
  }
  template <class Fn, class A>
  static W<Unit> traverseList_(Fn&& f, const List<A>& xs) {
    return S::wrap(Applicative<TyIO>::traverseList_(unwrapping<S>(std::decay_t<Fn>(std::forward<Fn>(f))), xs));
  }
  template <class Fn, class A>
  static auto traverseList(Fn&& f, const List<A>& xs) {
    return S::wrap(Applicative<TyIO>::traverseList(unwrapping<S>(std::decay_t<Fn>(std::forward<Fn>(f))), xs));
  }
};

template <template <class> class W, class S, class Tag = TyCon<W>>
struct WrappedIOMonad : MonadDefaults<Monad<Tag>, Tag> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const W<A>& m, Fn&& f) {
    return S::wrap(Monad<TyIO>::bind(S::io(m), unwrapping<S>(std::decay_t<Fn>(std::forward<Fn>(f)))));
  }
  template <class A, class B>
  static W<B> then(const W<A>& m, const W<B>& k) {
    return Applicative<Tag>::seqRight(m, k);
  }
  template <class Fn>
  static auto defer(Fn&& f) {
    return S::wrap(deferIO(unwrapping<S>(std::decay_t<Fn>(std::forward<Fn>(f)))));
  }
};

}  // namespace strata::platform::detail
