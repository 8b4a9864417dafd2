// The lazy writer transformer: WriterT<W, M, A> is an M action yielding
// the pair (value, output), each part Lazy: the outputs of a sequence are
// joined (the first step's output on the left) only when the output is
// forced, and a step's value only when a later step reads it, so a failing
// pair that nothing uses fails nothing. strict::WriterT joins at once.
//
//   auto m = strata::then(tell<TyIO>(String("a")), tell<TyIO>(String("b")));
//   IO<String> out = execWriterT(m);   // "ab"
#pragma once

#include <utility>

#include "strata/Control/Monad/Trans/State/Lazy.hpp"
#include "strata/Data/Monoid.hpp"

namespace strata {

template <class W, class M, class A>
struct WriterT {
  using value_type = A;
  App<M, LazyPair<A, W>> runWriterT;
};
template <class W, class A>
using Writer = WriterT<W, TyIdentity, A>;

template <class W, class M, class A>
App<M, LazyPair<A, W>> runWriterT(const WriterT<W, M, A>& m) {
  return m.runWriterT;
}
template <class W, class M, class A>
App<M, W> execWriterT(const WriterT<W, M, A>& m) {
  return Functor<M>::fmap([](const LazyPair<A, W>& p) { return p.second.force(); }, m.runWriterT);
}
template <class W, class A>
LazyPair<A, W> runWriter(const Writer<W, A>& m) {
  return m.runWriterT.runIdentity;
}
template <class W, class A>
W execWriter(const Writer<W, A>& m) {
  return m.runWriterT.runIdentity.second.force();
}
template <class M = TyIdentity, class A, class W>
  requires IsMonad<M>
WriterT<W, M, A> writer(std::pair<A, W> p) {
  return {detail::pureLazyPair<M>(Lazy<A>::ready(std::move(p.first)), Lazy<W>::ready(std::move(p.second)))};
}
template <class M = TyIdentity, class W>
  requires IsMonad<M>
WriterT<W, M, Unit> tell(W w) {
  return {detail::pureLazyPair<M>(Lazy<Unit>::ready(unit), Lazy<W>::ready(std::move(w)))};
}
template <class Fn, class W, class M, class A>
WriterT<W, M, A> censor(Fn f, const WriterT<W, M, A>& m) {
  return {Functor<M>::fmap(
      [f](const LazyPair<A, W>& p) {
        Lazy<W> w = p.second;
        return LazyPair<A, W>(p.first, lazy([f, w] { return W(std::invoke(f, w.force())); }));
      },
      m.runWriterT)};
}

namespace detail {
template <class W>
Lazy<W> lazyAppend(Lazy<W> a, Lazy<W> b) {
  return lazy([a, b] { return W(Monoid<W>::mappend(a.force(), b.force())); });
}
}  // namespace detail

template <class W>
  requires IsMonoid<W>
struct MonadTrans<TyTrans<WriterT, W>> {
  template <class MA>
  static WriterT<W, TagOf<MA>, ArgOf<MA>> lift(const MA& m) {
    using A = ArgOf<MA>;
    return {Functor<TagOf<MA>>::fmap([](const A& a) { return LazyPair<A, W>(Lazy<A>::ready(a), Lazy<W>::ready(Monoid<W>::mempty())); }, m)};
  }
};

template <class W, class M>
  requires IsFunctor<M>
struct Functor<TyCon<WriterT, W, M>> : FunctorDefaults<Functor<TyCon<WriterT, W, M>>, TyCon<WriterT, W, M>> {
  template <class Fn, class A>
  static WriterT<W, M, ResultOf<Fn&, const A&>> fmap(Fn&& f, const WriterT<W, M, A>& m) {
    using B = ResultOf<Fn&, const A&>;
    return {Functor<M>::fmap(
        [f = std::decay_t<Fn>(std::forward<Fn>(f))](const LazyPair<A, W>& p) {
          Lazy<A> a = p.first;
          return LazyPair<B, W>(lazy([f, a] { return B(std::invoke(f, a.force())); }), p.second);
        },
        m.runWriterT)};
  }
};
template <class W, class M>
  requires IsMonad<M> && IsMonoid<W>
struct Monad<TyCon<WriterT, W, M>> : MonadDefaults<Monad<TyCon<WriterT, W, M>>, TyCon<WriterT, W, M>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const WriterT<W, M, A>& m, Fn&& f) {
    using R = ResultOf<Fn&, const A&>;
    using B = ArgOf<R>;
    return R{Monad<M>::bind(m.runWriterT, [k = std::decay_t<Fn>(std::forward<Fn>(f))](const LazyPair<A, W>& p) {
      Lazy<W> w = p.second;
      return Functor<M>::fmap([w](const LazyPair<B, W>& q) { return LazyPair<B, W>(q.first, detail::lazyAppend(w, q.second)); },
                              std::invoke(k, p.first.force()).runWriterT);
    })};
  }
  template <class A, class B>
  static WriterT<W, M, B> then(const WriterT<W, M, A>& m, const WriterT<W, M, B>& k) {
    return {Monad<M>::bind(m.runWriterT, [k](const LazyPair<A, W>& p) {
      Lazy<W> w = p.second;
      return Functor<M>::fmap([w](const LazyPair<B, W>& q) { return LazyPair<B, W>(q.first, detail::lazyAppend(w, q.second)); },
                              k.runWriterT);
    })};
  }
};
template <class W, class M>
  requires IsMonad<M> && IsMonoid<W>
struct Applicative<TyCon<WriterT, W, M>> : ApplicativeDefaults<Applicative<TyCon<WriterT, W, M>>, TyCon<WriterT, W, M>> {
  template <class A>
  static WriterT<W, M, A> pure(A x) {
    return {detail::pureLazyPair<M>(Lazy<A>::ready(std::move(x)), Lazy<W>::ready(Monoid<W>::mempty()))};
  }
  template <class Fn, class A, class B>
  static WriterT<W, M, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const WriterT<W, M, A>& a, const WriterT<W, M, B>& b) {
    using C = ResultOf<Fn&, const A&, const B&>;
    return {Applicative<M>::liftA2(
        [f = std::decay_t<Fn>(std::forward<Fn>(f))](const LazyPair<A, W>& p, const LazyPair<B, W>& q) {
          Lazy<A> x = p.first;
          Lazy<B> y = q.first;
          return LazyPair<C, W>(lazy([f, x, y] { return C(std::invoke(f, x.force(), y.force())); }),
                                detail::lazyAppend(p.second, q.second));
        },
        a.runWriterT, b.runWriterT)};
  }
};
template <class W, class M>
  requires IsMonadFail<M> && IsMonoid<W>
struct MonadFail<TyCon<WriterT, W, M>> {
  template <class A>
  static WriterT<W, M, A> fail_(const String& s) {
    return {MonadFail<M>::template fail_<LazyPair<A, W>>(s)};
  }
};
template <class W, class M>
  requires IsMonadIO<M> && IsMonoid<W>
struct MonadIO<TyCon<WriterT, W, M>> {
  template <class A>
  static WriterT<W, M, A> liftIO(const IO<A>& m) {
    return MonadTrans<TyTrans<WriterT, W>>::lift(MonadIO<M>::liftIO(m));
  }
};

template <class Catch, class W, class M, class A, class Fn>
WriterT<W, M, A> liftCatch(Catch catchInner, const WriterT<W, M, A>& m, Fn h) {
  return {std::invoke(catchInner, m.runWriterT, [h](const auto& e) { return std::invoke(h, e).runWriterT; })};
}
template <class W, class CC>
struct LiftedCallCC<TyTrans<WriterT, W>, CC> {
  using N = typename CC::monad;
  using monad = TyCon<WriterT, W, N>;
  CC cc;
  template <class A, class Fn>
  WriterT<W, N, A> call(Fn f) const {
    return {cc.template call<LazyPair<A, W>>([f](const auto& j) {
      auto k = detail::liftEscape(j, []<class B>(const auto& j2, const A& a) {
        return WriterT<W, N, B>{j2.template to<LazyPair<B, W>>(LazyPair<A, W>(Lazy<A>::ready(a), Lazy<W>::ready(Monoid<W>::mempty())))};
      });
      return std::invoke(f, k).runWriterT;
    })};
  }
};

}  // namespace strata
