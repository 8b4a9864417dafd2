// The continuation transformer: ContT<R, M, A> is a function from a
// continuation (what to do with an A, ending in an M action of the final
// answer R) to that M action, stored as a Function. callCC hands a block an
// escape: calling it ends the block with the value given.
//
//   auto m = callCC<Int, TyIdentity, Int>([](auto k) { return strata::then(k(Int(1)), pure<TyCon<ContT, Int, TyIdentity>>(Int(2))); });
//   Int one = evalCont(m);
//
// An escape over a monad N with value type X is an object with
// `to<B>(x)`, the action of N of any value type B that escapes with x, and
// `k(x)` for `to<Unit>(x)`. A callCC of N is an object with `call<A>(f)`;
// the liftCallCC of each carrier turns one for its inner monad into one for
// the carrier (callCCOf<R, M>() is ContT's own).
#pragma once

#include "strata/Control/Monad/Trans/Class.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Function.hpp"
#include "strata/System/IO.hpp"

namespace strata {

template <class R, class M, class A>
struct ContT {
  using value_type = A;
  Function<App<M, R>(Function<App<M, R>(A)>)> runContT;
};
template <class R, class A>
using Cont = ContT<R, TyIdentity, A>;

template <class R, class M, class A, class Fn>
App<M, R> runContT(const ContT<R, M, A>& m, Fn k) {
  return m.runContT(Function<App<M, R>(A)>(std::move(k)));
}
template <class R, class M>
App<M, R> evalContT(const ContT<R, M, R>& m) {
  return m.runContT([](R r) { return Applicative<M>::template pure<R>(std::move(r)); });
}
template <class R, class A, class Fn>
R runCont(const Cont<R, A>& m, Fn k) {
  return m.runContT([k](A a) { return Identity<R>(std::invoke(k, std::move(a))); }).runIdentity;
}
template <class R>
R evalCont(const Cont<R, R>& m) {
  return evalContT(m).runIdentity;
}
// The carrier of a function from a plain continuation to the answer.
template <class R, class A, class Fn>
Cont<R, A> cont(Fn f) {
  return {[f](Function<Identity<R>(A)> k) {
    return Identity<R>(std::invoke(f, Function<R(A)>([k](A a) { return k(std::move(a)).runIdentity; })));
  }};
}
// The answer action changed by f.
template <class Fn, class R, class M, class A>
ContT<R, M, A> mapContT(Fn f, const ContT<R, M, A>& m) {
  return {[f, m](Function<App<M, R>(A)> k) { return App<M, R>(std::invoke(f, m.runContT(std::move(k)))); }};
}
// The continuation changed by f before m sees it: f takes a continuation
// of B to one of A.
template <class A, class Fn, class R, class M, class B>
ContT<R, M, A> withContT(Fn f, const ContT<R, M, B>& m) {
  return {[f, m](Function<App<M, R>(A)> k) { return m.runContT(Function<App<M, R>(B)>(std::invoke(f, std::move(k)))); }};
}
// resetT m: m run to its answer with pure as its continuation, so that a
// shiftT inside it captures no more than m.
template <class R2, class R, class M>
  requires IsMonad<M>
ContT<R2, M, R> resetT(const ContT<R, M, R>& m) {
  return {[m](Function<App<M, R2>(R)> k) { return Monad<M>::bind(evalContT(m), k); }};
}
// shiftT f: f gets the continuation up to the enclosing resetT as an M
// function; its result is that resetT's answer.
template <class A, class R, class M, class Fn>
  requires IsMonad<M>
ContT<R, M, A> shiftT(Fn f) {
  return {[f](Function<App<M, R>(A)> k) { return evalContT(ContT<R, M, R>(std::invoke(f, k))); }};
}

// The escape of a ContT block: whatever follows it is dropped and the
// block's own continuation gets the value.
template <class R, class M, class A>
struct ContEscape {
  Function<App<M, R>(A)> k;
  template <class B>
  ContT<R, M, B> to(const A& a) const {
    return {[k = k, a](const Function<App<M, R>(B)>&) { return k(a); }};
  }
  ContT<R, M, Unit> operator()(const A& a) const { return to<Unit>(a); }
};

template <class R, class M>
struct ContCallCC {
  using monad = TyCon<ContT, R, M>;
  template <class A, class Fn>
  ContT<R, M, A> call(Fn f) const {
    return {[f](Function<App<M, R>(A)> k) { return App<M, R>(std::invoke(f, ContEscape<R, M, A>{k}).runContT(k)); }};
  }
};
template <class R, class M>
ContCallCC<R, M> callCCOf() {
  return {};
}
// callCC f: f gets an escape of type ContEscape<R, M, A>.
template <class R, class M, class A, class Fn>
ContT<R, M, A> callCC(Fn f) {
  return ContCallCC<R, M>{}.template call<A>(std::move(f));
}

template <class R>
struct MonadTrans<TyTrans<ContT, R>> {
  template <class MA>
  static ContT<R, TagOf<MA>, ArgOf<MA>> lift(const MA& m) {
    using A = ArgOf<MA>;
    return {[m](Function<App<TagOf<MA>, R>(A)> k) { return Monad<TagOf<MA>>::bind(m, k); }};
  }
};

// The continuation is called through deferM, so over IO a long chain of
// binds runs in IO's loop instead of as nested C++ calls.
template <class R, class M>
struct Functor<TyCon<ContT, R, M>> : FunctorDefaults<Functor<TyCon<ContT, R, M>>, TyCon<ContT, R, M>> {
  template <class Fn, class A>
  static ContT<R, M, ResultOf<Fn&, const A&>> fmap(Fn&& f, const ContT<R, M, A>& m) {
    using B = ResultOf<Fn&, const A&>;
    return {[f = std::decay_t<Fn>(std::forward<Fn>(f)), m](Function<App<M, R>(B)> k) {
      return platform::detail::deferRun<M>([f, m, k] {
        return m.runContT([f, k](A a) { return platform::detail::deferRun<M>([f, k, a] { return k(std::invoke(f, a)); }); });
      });
    }};
  }
};
template <class R, class M>
struct Monad<TyCon<ContT, R, M>> : MonadDefaults<Monad<TyCon<ContT, R, M>>, TyCon<ContT, R, M>> {
  // The carrier f() makes, made when it runs.
  template <class Fn>
  static std::invoke_result_t<Fn&> defer(Fn&& f) {
    using A = typename std::invoke_result_t<Fn&>::value_type;
    return {[f = std::decay_t<Fn>(std::forward<Fn>(f))](Function<App<M, R>(A)> k) {
      return ::strata::platform::detail::deferRun<M>([f, k] { return std::invoke(f).runContT(k); });
    }};
  }
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const ContT<R, M, A>& m, Fn&& f) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return {[g = std::decay_t<Fn>(std::forward<Fn>(f)), m](Function<App<M, R>(B)> k) {
      return platform::detail::deferRun<M>([g, m, k] {
        return m.runContT([g, k](A a) { return platform::detail::deferRun<M>([g, k, a] { return std::invoke(g, a).runContT(k); }); });
      });
    }};
  }
};
template <class R, class M>
struct Applicative<TyCon<ContT, R, M>> : ApplicativeDefaults<Applicative<TyCon<ContT, R, M>>, TyCon<ContT, R, M>> {
  template <class A>
  static ContT<R, M, A> pure(A x) {
    return {[x](Function<App<M, R>(A)> k) { return k(x); }};
  }
  template <class Fn, class A, class B>
  static ContT<R, M, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const ContT<R, M, A>& a, const ContT<R, M, B>& b) {
    using T = TyCon<ContT, R, M>;
    return ::strata::platform::detail::liftA2ByBind<T, A, B>(std::forward<Fn>(f), a, b);
  }
};
template <class R, class M>
  requires IsMonadFail<M>
struct MonadFail<TyCon<ContT, R, M>> {
  template <class A>
  static ContT<R, M, A> fail_(const String& s) {
    return {[s](Function<App<M, R>(A)>) { return MonadFail<M>::template fail_<R>(s); }};
  }
};
template <class R, class M>
  requires IsMonadIO<M>
struct MonadIO<TyCon<ContT, R, M>> {
  template <class A>
  static ContT<R, M, A> liftIO(const IO<A>& m) {
    return MonadTrans<TyTrans<ContT, R>>::lift(MonadIO<M>::liftIO(m));
  }
};

// local through the continuation: the block sees f of the environment in
// force when it starts, and everything that returns through its
// continuation sees that environment again. ask and local are the inner
// monad's (ask an M action, local(f, m) a function).
template <class Ask, class Local, class Fn, class R, class M, class A>
ContT<R, M, A> liftLocal(Ask ask, Local local, Fn f, const ContT<R, M, A>& m) {
  return {[ask, local, f, m](Function<App<M, R>(A)> k) {
    return Monad<M>::bind(ask, [local, f, m, k](const auto& e0) {
      using E = std::decay_t<decltype(e0)>;
      Function<E(E)> restore = [e0](const E&) { return e0; };
      Function<App<M, R>(A)> back = [local, restore, k](A a) { return App<M, R>(std::invoke(local, restore, k(std::move(a)))); };
      return App<M, R>(std::invoke(local, Function<E(E)>(f), m.runContT(back)));
    });
  }};
}

}  // namespace strata
