// The selection transformer: SelectT<R, M, A> picks an A given a way to
// judge one (a function from A to an M action of a verdict R), stored as a
// Function. bind picks the first value judging it by what the rest would
// then pick, so a sequence of selections is chosen as a whole.
//
//   auto best = select<Int, Int>([](Function<Int(Int)> judge) { return judge(1) > judge(2) ? Int(1) : Int(2); });
//   Int x = runSelect(best, [](Int a) { return -a * a; });   // 1
#pragma once

#include "strata/Control/Monad/Trans/Cont.hpp"

namespace strata {

template <class R, class M, class A>
struct SelectT {
  using value_type = A;
  Function<App<M, A>(Function<App<M, R>(A)>)> runSelectT;
};
template <class R, class A>
using Select = SelectT<R, TyIdentity, A>;

template <class R, class M, class A, class Fn>
App<M, A> runSelectT(const SelectT<R, M, A>& m, Fn judge) {
  return m.runSelectT(Function<App<M, R>(A)>(std::move(judge)));
}
// The selection made by f from a plain judging function.
template <class R, class A, class Fn>
Select<R, A> select(Fn f) {
  return {[f](Function<Identity<R>(A)> k) {
    return Identity<A>(std::invoke(f, Function<R(A)>([k](A a) { return k(std::move(a)).runIdentity; })));
  }};
}
template <class R, class A, class Fn>
A runSelect(const Select<R, A>& m, Fn judge) {
  return m.runSelectT([judge](A a) { return Identity<R>(std::invoke(judge, std::move(a))); }).runIdentity;
}
// The selection action changed by f.
template <class Fn, class R, class M, class A>
SelectT<R, M, A> mapSelectT(Fn f, const SelectT<R, M, A>& m) {
  return {[f, m](Function<App<M, R>(A)> k) { return App<M, A>(std::invoke(f, m.runSelectT(std::move(k)))); }};
}
// The continuation carrier that judges the selected value with its continuation.
template <class R, class M, class A>
  requires IsMonad<M>
ContT<R, M, A> selectToContT(const SelectT<R, M, A>& m) {
  return {[m](Function<App<M, R>(A)> k) { return Monad<M>::bind(m.runSelectT(k), k); }};
}

template <class R>
struct MonadTrans<TyTrans<SelectT, R>> {
  template <class MA>
  static SelectT<R, TagOf<MA>, ArgOf<MA>> lift(const MA& m) {
    using A = ArgOf<MA>;
    return {[m](const Function<App<TagOf<MA>, R>(A)>&) { return m; }};
  }
};

template <class R, class M>
  requires IsFunctor<M>
struct Functor<TyCon<SelectT, R, M>> : FunctorDefaults<Functor<TyCon<SelectT, R, M>>, TyCon<SelectT, R, M>> {
  template <class Fn, class A>
  static SelectT<R, M, ResultOf<Fn&, const A&>> fmap(Fn&& f, const SelectT<R, M, A>& m) {
    using B = ResultOf<Fn&, const A&>;
    return {[f = std::decay_t<Fn>(std::forward<Fn>(f)), m](Function<App<M, R>(B)> k) {
      return Functor<M>::fmap(f, m.runSelectT([f, k](A a) { return ::strata::platform::detail::deferRun<M>([f, k, a] { return k(std::invoke(f, a)); }); }));
    }};
  }
};
template <class R, class M>
  requires IsMonad<M>
struct Monad<TyCon<SelectT, R, M>> : MonadDefaults<Monad<TyCon<SelectT, R, M>>, TyCon<SelectT, R, M>> {
  // The carrier f() makes, made when it runs.
  template <class Fn>
  static std::invoke_result_t<Fn&> defer(Fn&& f) {
    using A = typename std::invoke_result_t<Fn&>::value_type;
    return {[f = std::decay_t<Fn>(std::forward<Fn>(f))](Function<App<M, R>(A)> k) {
      return ::strata::platform::detail::deferRun<M>([f, k] { return std::invoke(f).runSelectT(k); });
    }};
  }
  // The first value is judged by the verdict on what the continuation then
  // selects; the selection is then made again from the value chosen.
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const SelectT<R, M, A>& m, Fn&& f) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return {[g = std::decay_t<Fn>(std::forward<Fn>(f)), m](Function<App<M, R>(B)> k) {
      auto h = [g, k](const A& x) { return std::invoke(g, x).runSelectT(k); };
      auto chosen = m.runSelectT([h, k](A x) { return Monad<M>::bind(h(x), k); });
      return Monad<M>::bind(chosen, h);
    }};
  }
};
template <class R, class M>
  requires IsMonad<M>
struct Applicative<TyCon<SelectT, R, M>> : ApplicativeDefaults<Applicative<TyCon<SelectT, R, M>>, TyCon<SelectT, R, M>> {
  template <class A>
  static SelectT<R, M, A> pure(A x) {
    return {[x](const Function<App<M, R>(A)>&) { return Applicative<M>::template pure<A>(x); }};
  }
  template <class Fn, class A, class B>
  static SelectT<R, M, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const SelectT<R, M, A>& a, const SelectT<R, M, B>& b) {
    using T = TyCon<SelectT, R, M>;
    return ::strata::platform::detail::liftA2ByBind<T, A, B>(std::forward<Fn>(f), a, b);
  }
};
template <class R, class M>
  requires IsMonadFail<M>
struct MonadFail<TyCon<SelectT, R, M>> {
  template <class A>
  static SelectT<R, M, A> fail_(const String& s) {
    return {[s](const Function<App<M, R>(A)>&) { return MonadFail<M>::template fail_<A>(s); }};
  }
};
// Built when run: the carrier is a function.
template <class R, class M>
struct Defer<TyCon<SelectT, R, M>> : platform::detail::DeferCall {};
template <class R, class M>
  requires IsMonadPlus<M>
struct Alternative<TyCon<SelectT, R, M>> : AlternativeDefaults<Alternative<TyCon<SelectT, R, M>>, TyCon<SelectT, R, M>> {
  template <class A>
  static SelectT<R, M, A> empty() {
    return {[](const Function<App<M, R>(A)>&) { return Alternative<M>::template empty<A>(); }};
  }
  template <class A>
  static SelectT<R, M, A> alt(const SelectT<R, M, A>& a, const SelectT<R, M, A>& b) {
    return {[a, b](Function<App<M, R>(A)> k) { return Alternative<M>::alt(a.runSelectT(k), b.runSelectT(k)); }};
  }
};
template <class R, class M>
  requires IsMonadPlus<M>
struct MonadPlus<TyCon<SelectT, R, M>> : MonadPlusDefaults<MonadPlus<TyCon<SelectT, R, M>>, TyCon<SelectT, R, M>> {};
template <class R, class M>
  requires IsMonadIO<M>
struct MonadIO<TyCon<SelectT, R, M>> {
  template <class A>
  static SelectT<R, M, A> liftIO(const IO<A>& m) {
    return MonadTrans<TyTrans<SelectT, R>>::lift(MonadIO<M>::liftIO(m));
  }
};

}  // namespace strata
