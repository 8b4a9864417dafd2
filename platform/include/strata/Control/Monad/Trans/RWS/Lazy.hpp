// The lazy reader-writer-state transformer: RWST<R, W, S, M, A> is a
// function of an environment and a state to an M action yielding the triple
// (value, new state, output), stored as a Function. The state and the three
// parts of the triple are Lazy: a step takes its triple apart only when a
// later step needs a part, and outputs are joined (the first step's on the
// left) only when the output is forced, so a failing triple that nothing
// uses fails nothing. strict::RWST takes each triple apart at once.
//
//   auto m = strata::then(tell<Int, Int>(String("a")), ask<Int, String, Int>());
//   auto t = runRWS(m, Int(1), Int(0));   // (1, 0, "a"), each part Lazy
#pragma once

#include <tuple>
#include <utility>

#include "strata/Control/Monad/Trans/Writer/Lazy.hpp"

namespace strata {

// The result of a lazy RWS step: value, new state and output, each
// computed when forced.
template <class A, class S, class W>
using LazyTriple = std::tuple<Lazy<A>, Lazy<S>, Lazy<W>>;

// Unlike the cps carrier, a step is not told the output so far. It returns its own output alone,
// and bind, then and liftA2 do the joining, so a step that writes nothing yields an empty output.
template <class R, class W, class S, class M, class A>
struct RWST {
  using value_type = A;
  // The incoming state is Lazy so that a step can run before the state it follows has been
  // computed. The environment is plain, so whoever changes it must compute it before calling the
  // step.
  Function<App<M, LazyTriple<A, S, W>>(R, Lazy<S>)> runRWST;
};
template <class R, class W, class S, class A>
using RWS = RWST<R, W, S, TyIdentity, A>;

template <class R, class W, class S, class M, class A>
App<M, LazyTriple<A, S, W>> runRWST(const RWST<R, W, S, M, A>& m, R r, S s) {
  // The starting state is already computed, so it is wrapped as ready. The parts of the resulting
  // triple stay unforced, and a failure in one of them shows up when the caller forces that part.
  return m.runRWST(std::move(r), Lazy<S>::ready(std::move(s)));
}
template <class R, class W, class S, class M, class A>
App<M, std::pair<A, W>> evalRWST(const RWST<R, W, S, M, A>& m, R r, S s) {
  // The value and output are forced inside fmap, the final state is not. A state that would fail
  // does no harm unless the value or output depends on it.
  return Functor<M>::fmap([](const LazyTriple<A, S, W>& t) { return std::pair<A, W>(std::get<0>(t).force(), std::get<2>(t).force()); },
                          runRWST(m, std::move(r), std::move(s)));
}
template <class R, class W, class S, class M, class A>
App<M, std::pair<S, W>> execRWST(const RWST<R, W, S, M, A>& m, R r, S s) {
  // Here the value is the part left unforced, so a step whose value would fail can still give its
  // state and output.
  return Functor<M>::fmap([](const LazyTriple<A, S, W>& t) { return std::pair<S, W>(std::get<1>(t).force(), std::get<2>(t).force()); },
                          runRWST(m, std::move(r), std::move(s)));
}
template <class R, class W, class S, class A>
LazyTriple<A, S, W> runRWS(const RWS<R, W, S, A>& m, R r, S s) {
  // Removing Identity forces nothing: the caller gets three Lazy parts. evalRWS and execRWS return
  // plain pairs with both members computed.
  return runRWST(m, std::move(r), std::move(s)).runIdentity;
}
template <class R, class W, class S, class A>
std::pair<A, W> evalRWS(const RWS<R, W, S, A>& m, R r, S s) {
  return evalRWST(m, std::move(r), std::move(s)).runIdentity;
}
template <class R, class W, class S, class A>
std::pair<S, W> execRWS(const RWS<R, W, S, A>& m, R r, S s) {
  return execRWST(m, std::move(r), std::move(s)).runIdentity;
}

namespace platform::detail {
template <class M, class A, class S, class W>
App<M, LazyTriple<A, S, W>> pureLazyTriple(Lazy<A> a, Lazy<S> s, Lazy<W> w) {
  // The parts are moved into M's pure without being forced; the steps below that need no effect of
  // M build their result through this.
  return Applicative<M>::template pure<LazyTriple<A, S, W>>(LazyTriple<A, S, W>(std::move(a), std::move(s), std::move(w)));
}
template <class W>
Lazy<W> lazyEmpty() {
  // Even the empty output is made on demand, so a step that writes nothing costs no mempty until
  // the output is read.
  return lazy([] { return W(Monoid<W>::mempty()); });
}
}  // namespace platform::detail

// The function runs when a part of its triple is needed.
template <class R, class W, class S, class M = TyIdentity, class Fn>
  requires IsMonad<M>
auto rws(Fn f) {
  using T = ResultOf<Fn&, const R&, const S&>;
  using A = std::tuple_element_t<0, T>;
  // Nothing of f runs when the step does; the closure keeps copies of f, r and s for later.
  return RWST<R, W, S, M, A>{[f](R r, Lazy<S> s) {
    // The three parts share this one Lazy, which holds the call of f. Forcing any part forces t,
    // and t forces the incoming state first, so even a value that depends on r alone fails if the
    // earlier state fails.
    Lazy<T> t = lazy([f, r, s] { return T(std::invoke(f, r, s.force())); });
    return platform::detail::pureLazyTriple<M>(lazy([t] { return std::get<0>(t.force()); }), lazy([t] { return std::get<1>(t.force()); }),
                                     lazy([t] { return std::get<2>(t.force()); }));
  }};
}
template <class Fn, class R, class W, class S, class M, class A>
auto mapRWST(Fn f, const RWST<R, W, S, M, A>& m) {
  using NT = ResultOf<Fn&, const App<M, LazyTriple<A, S, W>>&>;
  using T = ArgOf<NT>;
  using B = typename std::tuple_element_t<0, T>::value_type;
  using W2 = typename std::tuple_element_t<2, T>::value_type;
  // f gets m's action as it is. No restart from an empty output is needed, because m's triple
  // holds m's own output alone. f must return an action on a triple of Lazy parts; its monad,
  // value and output types may differ, but the state type has to stay S.
  return RWST<R, W2, S, TagOf<NT>, B>{[f, m](R r, Lazy<S> s) { return std::invoke(f, m.runRWST(std::move(r), std::move(s))); }};
}
// m run with the environment and state f makes (a pair) of the ones given,
// f applied when m needs one of them.
template <class Q, class Fn, class R, class W, class S, class M, class A>
RWST<Q, W, S, M, A> withRWST(Fn f, const RWST<R, W, S, M, A>& m) {
  return {[f, m](Q q, Lazy<S> s) {
    return platform::detail::deferRun<M>([f, m, q, s] {
      // The environment and the state come from the same pair. m takes its environment plain, so p
      // is forced as soon as m is called, which calls f and forces the incoming state; the new
      // state is then read from p on demand.
      Lazy<std::pair<R, S>> p = lazy([f, q, s] { return std::pair<R, S>(std::invoke(f, q, s.force())); });
      return m.runRWST(p.force().first, lazy([p] { return p.force().second; }));
    });
  }};
}

template <class R, class W, class S, class M = TyIdentity, class Fn>
  requires IsMonad<M> && IsMonoid<W>
RWST<R, W, S, M, ResultOf<Fn&, const R&>> reader(Fn f) {
  using A = ResultOf<Fn&, const R&>;
  // f runs when the value is forced, so a failing f does not fail the step. The state is passed on
  // as the same Lazy, unforced.
  return {[f](R r, Lazy<S> s) { return platform::detail::pureLazyTriple<M>(lazy([f, r] { return A(std::invoke(f, r)); }), s, platform::detail::lazyEmpty<W>()); }};
}
template <class R, class W, class S, class M = TyIdentity>
  requires IsMonad<M> && IsMonoid<W>
RWST<R, W, S, M, R> ask() {
  return {[](R r, Lazy<S> s) { return platform::detail::pureLazyTriple<M>(Lazy<R>::ready(std::move(r)), s, platform::detail::lazyEmpty<W>()); }};
}
template <class R, class W, class S, class M = TyIdentity, class Fn>
  requires IsMonad<M> && IsMonoid<W>
RWST<R, W, S, M, ResultOf<Fn&, const R&>> asks(Fn f) {
  return reader<R, W, S, M>(std::move(f));
}
template <class Fn, class R, class W, class S, class M, class A>
RWST<R, W, S, M, A> local(Fn f, const RWST<R, W, S, M, A>& m) {
  // The environment must be a plain R, so f runs when m is run, not when m reads it. The state
  // goes in untouched, and the change of environment ends with m.
  return {[f, m](R r, Lazy<S> s) { return platform::detail::deferRun<M>([f, m, r, s] { return m.runRWST(R(std::invoke(f, r)), s); }); }};
}
template <class R, class S, class M = TyIdentity, class A, class W>
  requires IsMonad<M>
RWST<R, W, S, M, A> writer(std::pair<A, W> p) {
  // The pair is wrapped once, outside the lambda, so repeated runs share the same two Lazy values.
  // The output is given as it stands, with no empty value or join, which is why no Monoid is asked
  // of W.
  Lazy<A> a = Lazy<A>::ready(std::move(p.first));
  Lazy<W> w = Lazy<W>::ready(std::move(p.second));
  return {[a, w](R, Lazy<S> s) { return platform::detail::pureLazyTriple<M>(a, s, w); }};
}
template <class R, class S, class M = TyIdentity, class W>
  requires IsMonad<M>
RWST<R, W, S, M, Unit> tell(W w) {
  Lazy<W> lw = Lazy<W>::ready(std::move(w));
  return {[lw](R, Lazy<S> s) { return platform::detail::pureLazyTriple<M>(Lazy<Unit>::ready(unit), s, lw); }};
}
template <class Fn, class R, class W, class S, class M, class A>
RWST<R, W, S, M, std::pair<A, ResultOf<Fn&, const W&>>> listens(Fn f, const RWST<R, W, S, M, A>& m) {
  using B = ResultOf<Fn&, const W&>;
  // m's output is already its own, so f can be given it directly. If m writes "ab" and f takes the
  // length, the value is m's value paired with 2 and the output stays "ab".
  return {[f, m](R r, Lazy<S> s) {
    return Functor<M>::fmap(
        [f](const LazyTriple<A, S, W>& t) {
          Lazy<A> a = std::get<0>(t);
          Lazy<W> w = std::get<2>(t);
          // Forcing the new value forces m's value and m's output and calls f. The output itself
          // is passed on as w, so it can be read without f running.
          return LazyTriple<std::pair<A, B>, S, W>(lazy([f, a, w] { return std::pair<A, B>(a.force(), std::invoke(f, w.force())); }),
                                                   std::get<1>(t), w);
        },
        m.runRWST(std::move(r), std::move(s)));
  }};
}
template <class R, class W, class S, class M, class A>
RWST<R, W, S, M, std::pair<A, W>> listen(const RWST<R, W, S, M, A>& m) {
  return listens([](const W& w) { return w; }, m);
}
template <class R, class W, class S, class M, class A, class Fn>
RWST<R, W, S, M, A> pass(const RWST<R, W, S, M, std::pair<A, Fn>>& m) {
  // m yields its value together with a function for its output, and both sit in one Lazy pair, so
  // the triple can be rebuilt without forcing that pair.
  return {[m](R r, Lazy<S> s) {
    return Functor<M>::fmap(
        [](const LazyTriple<std::pair<A, Fn>, S, W>& t) {
          Lazy<std::pair<A, Fn>> af = std::get<0>(t);
          Lazy<W> w = std::get<2>(t);
          // Reading the value forces the pair but not the output. Reading the output forces the
          // pair as well, as the function comes out of it, so a failure in m's value fails the
          // output too.
          return LazyTriple<A, S, W>(lazy([af] { return af.force().first; }), std::get<1>(t),
                                     lazy([af, w] { return W(std::invoke(af.force().second, w.force())); }));
        },
        m.runRWST(std::move(r), std::move(s)));
  }};
}
template <class Fn, class R, class W, class S, class M, class A>
RWST<R, W, S, M, A> censor(Fn f, const RWST<R, W, S, M, A>& m) {
  // f is known beforehand, so unlike in pass the output does not depend on m's value: it forces
  // m's output, then calls f. Value and state are passed on untouched.
  return {[f, m](R r, Lazy<S> s) {
    return Functor<M>::fmap(
        [f](const LazyTriple<A, S, W>& t) {
          Lazy<W> w = std::get<2>(t);
          return LazyTriple<A, S, W>(std::get<0>(t), std::get<1>(t), lazy([f, w] { return W(std::invoke(f, w.force())); }));
        },
        m.runRWST(std::move(r), std::move(s)));
  }};
}
// The transition runs when the value or the new state is needed.
template <class R, class W, class S, class M = TyIdentity, class Fn>
  requires IsMonad<M> && IsMonoid<W>
auto state(Fn f) {
  using P = ResultOf<Fn&, const S&>;
  using A = typename P::first_type;
  return RWST<R, W, S, M, A>{[f](R, Lazy<S> s) {
    // The value and the new state come from one Lazy pair, so reading either one forces the
    // incoming state and calls f. The output does not depend on it and can be read alone.
    Lazy<P> p = lazy([f, s] { return P(std::invoke(f, s.force())); });
    return platform::detail::pureLazyTriple<M>(lazy([p] { return p.force().first; }), lazy([p] { return p.force().second; }), platform::detail::lazyEmpty<W>());
  }};
}
template <class R, class W, class S, class M = TyIdentity>
  requires IsMonad<M> && IsMonoid<W>
RWST<R, W, S, M, S> get() {
  // The same Lazy serves as value and as state, so nothing is forced here; the state is computed
  // once someone reads either.
  return {[](R, Lazy<S> s) { return platform::detail::pureLazyTriple<M>(s, s, platform::detail::lazyEmpty<W>()); }};
}
template <class R, class W, class S, class M = TyIdentity>
  requires IsMonad<M> && IsMonoid<W>
RWST<R, W, S, M, Unit> put(S s) {
  Lazy<S> ls = Lazy<S>::ready(std::move(s));
  // The incoming state is dropped without being forced, so an earlier state that would have failed
  // no longer matters after a put.
  return {[ls](R, Lazy<S>) { return platform::detail::pureLazyTriple<M>(Lazy<Unit>::ready(unit), ls, platform::detail::lazyEmpty<W>()); }};
}
template <class R, class W, class S, class M = TyIdentity, class Fn>
  requires IsMonad<M> && IsMonoid<W>
RWST<R, W, S, M, Unit> modify(Fn f) {
  // The update is left pending, so a run of these builds a chain: two steps adding 1 to a state of
  // 1 leave two nested updates, and forcing the last gives 2 and then 3. modifyStrict avoids such
  // chains.
  return {[f](R, Lazy<S> s) {
    return platform::detail::pureLazyTriple<M>(Lazy<Unit>::ready(unit), lazy([f, s] { return S(std::invoke(f, s.force())); }), platform::detail::lazyEmpty<W>());
  }};
}
// modify' : the new state is computed when the step runs.
template <class R, class W, class S, class M = TyIdentity, class Fn>
  requires IsMonad<M> && IsMonoid<W>
RWST<R, W, S, M, Unit> modifyStrict(Fn f) {
  return {[f](R, Lazy<S> s) {
    // Binding from a pure unit puts the work into M's continuation, so it happens when M gets to
    // this step. There s is forced and f called at once, and a failure in either fails the step
    // even if nobody reads the state.
    return Monad<M>::bind(Applicative<M>::template pure<Unit>(unit), [f, s](Unit) {
      return platform::detail::pureLazyTriple<M>(Lazy<Unit>::ready(unit), Lazy<S>::ready(S(std::invoke(f, s.force()))), platform::detail::lazyEmpty<W>());
    });
  }};
}
template <class R, class W, class S, class M = TyIdentity, class Fn>
  requires IsMonad<M> && IsMonoid<W>
RWST<R, W, S, M, ResultOf<Fn&, const S&>> gets(Fn f) {
  using A = ResultOf<Fn&, const S&>;
  // The state goes on as it came, so it can be read without f running; f is called, and the state
  // forced, when the value is read.
  return {[f](R, Lazy<S> s) { return platform::detail::pureLazyTriple<M>(lazy([f, s] { return A(std::invoke(f, s.force())); }), s, platform::detail::lazyEmpty<W>()); }};
}

template <class R, class W, class S>
  requires IsMonoid<W>
struct MonadTrans<TyTrans<RWST, R, W, S>> {
  template <class MA>
  static RWST<R, W, S, TagOf<MA>, ArgOf<MA>> lift(const MA& m) {
    using M = TagOf<MA>;
    using A = ArgOf<MA>;
    // Laziness stops at M: m's effects happen when the step runs, and bind hands over a computed
    // value, so it is wrapped as ready. The state stays unforced.
    return {[m](R, Lazy<S> s) {
      return Monad<M>::bind(m, [s](const A& a) { return platform::detail::pureLazyTriple<M>(Lazy<A>::ready(a), s, platform::detail::lazyEmpty<W>()); });
    }};
  }
};

template <class R, class W, class S, class M>
  requires IsFunctor<M>
struct Functor<TyCon<RWST, R, W, S, M>> : FunctorDefaults<Functor<TyCon<RWST, R, W, S, M>>, TyCon<RWST, R, W, S, M>> {
  template <class Fn, class A>
  static RWST<R, W, S, M, ResultOf<Fn&, const A&>> fmap(Fn&& f, const RWST<R, W, S, M, A>& m) {
    using B = ResultOf<Fn&, const A&>;
    // f waits until the mapped value is forced, so an f that would fail leaves the state and
    // output readable. The output is passed through without a join, so M need only be a Functor
    // and W no Monoid.
    return {[f = std::decay_t<Fn>(std::forward<Fn>(f)), m](R r, Lazy<S> s) {
      return Functor<M>::fmap(
          [f](const LazyTriple<A, S, W>& t) {
            Lazy<A> a = std::get<0>(t);
            return LazyTriple<B, S, W>(lazy([f, a] { return B(std::invoke(f, a.force())); }), std::get<1>(t), std::get<2>(t));
          },
          ::strata::platform::detail::deferRun<M>([m, r, s] { return m.runRWST(r, s); }));
    }};
  }
};
template <class R, class W, class S, class M>
  requires IsMonad<M> && IsMonoid<W>
struct Monad<TyCon<RWST, R, W, S, M>> : MonadDefaults<Monad<TyCon<RWST, R, W, S, M>>, TyCon<RWST, R, W, S, M>> {
  // The carrier f() makes, made when it runs.
  template <class Fn>
  static std::invoke_result_t<Fn&> defer(Fn&& f) {
    // f is called afresh on each run, and the carrier it returns is run with the same environment
    // and the still unforced state.
    return {[f = std::decay_t<Fn>(std::forward<Fn>(f))](R r, Lazy<S> s) {
      return ::strata::platform::detail::deferRun<M>([f, r, s] { return std::invoke(f).runRWST(r, s); });
    }};
  }
  // The continuation needs the value, so bind forces it; then does not.
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const RWST<R, W, S, M, A>& m, Fn&& f) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return {[k = std::decay_t<Fn>(std::forward<Fn>(f)), m](R r, Lazy<S> s) {
      auto inner = deferM<M>([m, r, s] { return m.runRWST(r, s); });
      return Monad<M>::bind(inner, [k, r](const LazyTriple<A, S, W>& t) {
        // The first step's value is forced here to choose the next step, so a failing value fails
        // the bind; its state and output are handed on unforced. If the first step writes "a" and
        // the second "b", joinOutput gets "a" and a triple holding "b", and the output reads "ab"
        // when forced.
        return joinOutput<B>(std::get<2>(t), std::invoke(k, std::get<0>(t).force()).runRWST(r, std::get<1>(t)));
      });
    }};
  }
  template <class A, class B>
  static RWST<R, W, S, M, B> then(const RWST<R, W, S, M, A>& m, const RWST<R, W, S, M, B>& k) {
    // k is already known, so the first step's value is not touched, and one that would fail is
    // simply dropped. M's effects in m still come first, and k starts from the state m leaves.
    return {[m, k](R r, Lazy<S> s) {
      auto inner = deferM<M>([m, r, s] { return m.runRWST(r, s); });
      return Monad<M>::bind(inner, [k, r](const LazyTriple<A, S, W>& t) { return joinOutput<B>(std::get<2>(t), k.runRWST(r, std::get<1>(t))); });
    }};
  }
  template <class B>
  static App<M, LazyTriple<B, S, W>> joinOutput(Lazy<W> w, const App<M, LazyTriple<B, S, W>>& next) {
    // The earlier output goes on the left, since the order matters for a W such as a string. Value
    // and state are the later step's, and no part is forced while joining.
    return Functor<M>::fmap(
        [w](const LazyTriple<B, S, W>& u) { return LazyTriple<B, S, W>(std::get<0>(u), std::get<1>(u), platform::detail::lazyAppend(w, std::get<2>(u))); },
        next);
  }
};
template <class R, class W, class S, class M>
  requires IsMonad<M> && IsMonoid<W>
struct Applicative<TyCon<RWST, R, W, S, M>> : ApplicativeDefaults<Applicative<TyCon<RWST, R, W, S, M>>, TyCon<RWST, R, W, S, M>> {
  template <class A>
  static RWST<R, W, S, M, A> pure(A x) {
    // The value is wrapped once and shared by each run. The output is empty, as a step reports its
    // own output alone; the cps form has to return the output so far instead.
    Lazy<A> a = Lazy<A>::ready(std::move(x));
    return {[a](R, Lazy<S> s) { return platform::detail::pureLazyTriple<M>(a, std::move(s), platform::detail::lazyEmpty<W>()); }};
  }
  // Neither value is forced until the result is.
  template <class Fn, class A, class B>
  static RWST<R, W, S, M, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const RWST<R, W, S, M, A>& a, const RWST<R, W, S, M, B>& b) {
    using C = ResultOf<Fn&, const A&, const B&>;
    // a runs before b and b starts from the state a leaves. If a returns the state and adds 1 to
    // it, b returns the state and f adds, then starting at 3 gives x as 3, y as 4, the value 7 and
    // the state 4.
    return {[f = std::decay_t<Fn>(std::forward<Fn>(f)), a, b](R r, Lazy<S> s) {
      auto first = deferM<M>([a, r, s] { return a.runRWST(r, s); });
      return Monad<M>::bind(first, [f, b, r](const LazyTriple<A, S, W>& t) {
        Lazy<A> x = std::get<0>(t);
        Lazy<W> w = std::get<2>(t);
        // b does not depend on a's value, so an fmap over b's result is enough, and x stays
        // unforced. Going through bind would force it.
        return Functor<M>::fmap(
            [f, x, w](const LazyTriple<B, S, W>& u) {
              Lazy<B> y = std::get<0>(u);
              return LazyTriple<C, S, W>(lazy([f, x, y] { return C(std::invoke(f, x.force(), y.force())); }), std::get<1>(u),
                                         platform::detail::lazyAppend(w, std::get<2>(u)));
            },
            b.runRWST(r, std::get<1>(t)));
      });
    }};
  }
};
template <class R, class W, class S, class M>
  requires IsMonadFail<M> && IsMonoid<W>
struct MonadFail<TyCon<RWST, R, W, S, M>> {
  template <class A>
  static RWST<R, W, S, M, A> fail_(const String& msg) {
    // The failure belongs to M and is not a Lazy part of a triple, so it does not wait for someone
    // to read a value.
    return {[msg](R, Lazy<S>) { return MonadFail<M>::template fail_<LazyTriple<A, S, W>>(msg); }};
  }
};
// Built when run: the carrier is a function.
template <class R, class W, class S, class M>
struct Defer<TyCon<RWST, R, W, S, M>> : platform::detail::DeferCall {};
template <class R, class W, class S, class M>
  requires IsMonadPlus<M> && IsMonoid<W>
struct Alternative<TyCon<RWST, R, W, S, M>> : AlternativeDefaults<Alternative<TyCon<RWST, R, W, S, M>>, TyCon<RWST, R, W, S, M>> {
  template <class A>
  static RWST<R, W, S, M, A> empty() {
    return {[](R, Lazy<S>) { return Alternative<M>::template empty<LazyTriple<A, S, W>>(); }};
  }
  template <class A>
  static RWST<R, W, S, M, A> alt(const RWST<R, W, S, M, A>& a, const RWST<R, W, S, M, A>& b) {
    // Both branches get the same environment and state, so b sees no change made by a. The choice
    // is M's: no Lazy part is forced here, so a branch whose value would fail when read still
    // counts as a result. Both actions are built before alt is called.
    return {[a, b](R r, Lazy<S> s) { return Alternative<M>::alt(a.runRWST(r, s), b.runRWST(r, s)); }};
  }
};
template <class R, class W, class S, class M>
  requires IsMonadPlus<M> && IsMonoid<W>
struct MonadPlus<TyCon<RWST, R, W, S, M>> : MonadPlusDefaults<MonadPlus<TyCon<RWST, R, W, S, M>>, TyCon<RWST, R, W, S, M>> {};
template <class R, class W, class S, class M>
  requires IsMonadIO<M> && IsMonoid<W>
struct MonadIO<TyCon<RWST, R, W, S, M>> {
  template <class A>
  static RWST<R, W, S, M, A> liftIO(const IO<A>& m) {
    // M's liftIO first, then lift, which adds the unforced state and an empty output.
    return MonadTrans<TyTrans<RWST, R, W, S>>::lift(MonadIO<M>::liftIO(m));
  }
};

template <class Catch, class R, class W, class S, class M, class A, class Fn>
RWST<R, W, S, M, A> liftCatch(Catch catchInner, const RWST<R, W, S, M, A>& m, Fn h) {
  // The handler starts from the state m was given and its triple replaces m's, so m's changes and
  // output are lost. What catchInner can catch is a failure of m's action in M; a Lazy part that
  // fails when forced later, after this step has ended, is out of its reach.
  return {[catchInner, m, h](R r, Lazy<S> s) {
    return App<M, LazyTriple<A, S, W>>(std::invoke(catchInner, m.runRWST(r, s), [h, r, s](const auto& e) { return std::invoke(h, e).runRWST(r, s); }));
  }};
}
// Current picks the state that holds after a jump, the one at the jump or the one on entry. If the
// body puts 5 after entering at 1, the state is 5 when Current is true and 1 otherwise. Either way
// it is passed on unforced.
template <class R, class W, class S, class CC, bool Current>
struct LiftedCallCC<TyTrans<RWST, R, W, S>, CC, Current> {
  using N = typename CC::monad;
  using monad = TyCon<RWST, R, W, S, N>;
  // The inner monad's callCC, copied into the carrier so that the carrier does not depend on this
  // object's lifetime.
  CC cc;
  template <class A, class Fn>
  RWST<R, W, S, N, A> call(Fn f) const {
    return {[cc = cc, f](R r, Lazy<S> s) {
      return cc.template call<LazyTriple<A, S, W>>([f, r, s](const auto& j) {
        auto k = platform::detail::liftEscape(j, [s]<class B>(const auto& j2, const A& a) {
          return RWST<R, W, S, N, B>{[j2, a, s](R, Lazy<S> now) {
            // The escape reports an empty output, since the bind around the call joins what was
            // written before it. What the body wrote before the jump is lost. The value is already
            // computed, so it goes out as ready.
            return j2.template to<LazyTriple<B, S, W>>(LazyTriple<A, S, W>(Lazy<A>::ready(a), Current ? now : s, platform::detail::lazyEmpty<W>()));
          }};
        });
        // When the body does not jump, its own triple, output included, is the result of the call.
        return std::invoke(f, k).runRWST(r, s);
      });
    }};
  }
};

// This applies to an M that consumes triples and does not produce them, so the mapping runs the
// other way from fmap.
template <class R, class W, class S, class M>
  requires IsContravariant<M>
struct Contravariant<TyCon<RWST, R, W, S, M>> {
  template <class Fn, class A>
  static RWST<R, W, S, M, platform::detail::ParamOf_t<Fn>> contramap(Fn&& f, const RWST<R, W, S, M, A>& x) {
    using B = platform::detail::ParamOf_t<Fn>;
    // f goes from B to A, so g turns a triple with a B into the triple with an A that x's action
    // takes. f is applied when that value is forced, and the state and output pass through
    // unchanged.
    Function<LazyTriple<A, S, W>(LazyTriple<B, S, W>)> g = [f = std::decay_t<Fn>(std::forward<Fn>(f))](LazyTriple<B, S, W> t) {
      Lazy<B> b = std::get<0>(t);
      return LazyTriple<A, S, W>(lazy([f, b] { return A(f(b.force())); }), std::get<1>(t), std::get<2>(t));
    };
    // x is run first to get its M action, and M's contramap then puts g in front of it.
    return {[g, x](R r, Lazy<S> s) { return Contravariant<M>::contramap(g, x.runRWST(std::move(r), std::move(s))); }};
  }
};

}  // namespace strata

// Declared for the libraries that lift into the lazy RWS carrier (effectclasses).
namespace strata::kiln {
using strata::platform::detail::pureLazyTriple;
using strata::platform::detail::lazyEmpty;
}  // namespace strata::kiln
