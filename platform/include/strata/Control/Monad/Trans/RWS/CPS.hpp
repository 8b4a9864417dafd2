// The continuation-passing reader-writer-state transformer:
// cps::RWST<R, W, S, M, A> takes the environment, the state and the output
// written so far, and gives an M action yielding (value, new state, output
// so far and its own). It agrees with strict::RWST on values, states and
// outputs; mkRWST and runRWST convert between the forms.
//
//   auto m = strata::then(cps::tell<Int, Int>(String("a")), cps::get<Int, String, Int>());
//   auto [a, s, w] = cps::runRWS(m, Int(1), Int(5));   // (5, 5, "a")
#pragma once

#include <tuple>
#include <utility>

#include "strata/Control/Monad/Trans/Class.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Function.hpp"
#include "strata/System/IO.hpp"

namespace strata::cps {

// The output is an accumulator handed from step to step, not a part joined afterwards: bind calls
// the next step with the output the previous one returned. The type itself asks no Monoid of W, so
// fmap, local and withRWST, which only pass the output through, also work for a W without one.
template <class R, class W, class S, class M, class A>
struct RWST {
  using value_type = A;
  // The W argument is the output so far, and the W in the resulting triple must be that value with
  // this step's own output appended on the right. A step that returned just its own output would
  // erase what ran before it, since bind does no joining.
  Function<App<M, std::tuple<A, S, W>>(R, S, W)> unRWST;
};
template <class R, class W, class S, class A>
using RWS = RWST<R, W, S, TyIdentity, A>;

}  // namespace strata::cps

namespace strata::platform::detail {
// The step's own output appended to what came before.
template <class M, class A, class S, class W>
App<M, std::tuple<A, S, W>> appendOwn(W before, const App<M, std::tuple<A, S, W>>& step) {
  // The step must have started from an empty output, or what came before would be counted twice.
  // The earlier output stays on the left because mappend need not commute: before "a" and own
  // output "b" give "ab". The lambda holds its own copy of before, as M may apply it after this
  // call has returned.
  return Functor<M>::fmap(
      [before](const std::tuple<A, S, W>& t) { return std::tuple<A, S, W>(std::get<0>(t), std::get<1>(t), Monoid<W>::mappend(before, std::get<2>(t))); },
      step);
}
}  // namespace strata::platform::detail

namespace strata::cps {

// The carrier of a function of environment and state to an action yielding
// (value, new state, output).
template <class R, class S, class Fn>
auto mkRWST(Fn f) {
  using NT = ResultOf<Fn&, const R&, const S&>;
  using T = ArgOf<NT>;
  using W = std::tuple_element_t<2, T>;
  using A = std::tuple_element_t<0, T>;
  // f knows nothing of the accumulated output, so its triple carries its own output and appendOwn
  // puts w in front. If f gives (7, 2, "b") and w is "a", the step yields (7, 2, "ab"). M, W and A
  // are read from f's result type, which is why callers name just R and S.
  return RWST<R, W, S, TagOf<NT>, A>{[f](R r, S s, W w) { return ::strata::platform::detail::appendOwn<TagOf<NT>>(w, NT(std::invoke(f, r, s))); }};
}
template <class R, class W, class S, class M, class A>
  requires IsMonoid<W>
App<M, std::tuple<A, S, W>> runRWST(const RWST<R, W, S, M, A>& m, R r, S s) {
  // Starting the accumulator at mempty makes the returned output exactly m's own. mapRWST relies
  // on this to show its function nothing written earlier.
  return m.unRWST(std::move(r), std::move(s), Monoid<W>::mempty());
}
template <class R, class W, class S, class M, class A>
  requires IsMonoid<W>
App<M, std::pair<A, W>> evalRWST(const RWST<R, W, S, M, A>& m, R r, S s) {
  // The final state is dropped inside M, after m has run in full, so effects and failures of M
  // still count.
  return Functor<M>::fmap([](const std::tuple<A, S, W>& t) { return std::pair<A, W>(std::get<0>(t), std::get<2>(t)); },
                          runRWST(m, std::move(r), std::move(s)));
}
template <class R, class W, class S, class M, class A>
  requires IsMonoid<W>
App<M, std::pair<S, W>> execRWST(const RWST<R, W, S, M, A>& m, R r, S s) {
  // The counterpart of evalRWST: the value is dropped and the final state kept, with the output
  // still second in the pair.
  return Functor<M>::fmap([](const std::tuple<A, S, W>& t) { return std::pair<S, W>(std::get<1>(t), std::get<2>(t)); },
                          runRWST(m, std::move(r), std::move(s)));
}
template <class R, class W, class S, class A>
std::tuple<A, S, W> runRWS(const RWS<R, W, S, A>& m, R r, S s) {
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
template <class R, class W, class S, class M = TyIdentity, class Fn>
  requires IsMonad<M> && IsMonoid<W>
auto rws(Fn f) {
  using T = ResultOf<Fn&, const R&, const S&>;
  // f is a plain function, called anew on each run of the carrier. It sees neither M nor the
  // output so far, so its third part is appended to w here. All of f's triple is computed when the
  // step runs, whether or not a later step reads it.
  return RWST<R, W, S, M, std::tuple_element_t<0, T>>{[f](R r, S s, W w) {
    T t = std::invoke(f, r, s);
    return ::strata::platform::detail::pureTriple<M>(std::get<0>(t), std::get<1>(t), Monoid<W>::mappend(w, std::get<2>(t)));
  }};
}
// The inner action (with m's own output) changed by f.
template <class Fn, class R, class W, class S, class M, class A>
  requires IsMonoid<W>
auto mapRWST(Fn f, const RWST<R, W, S, M, A>& m) {
  // m is run from an empty output, so f sees an M action holding m's own output alone; mkRWST then
  // puts the earlier output back in front. f may change the monad, the value type and the output
  // type, because mkRWST reads them from what f returns. R and S are spelled out since they cannot
  // be deduced from the lambda.
  return mkRWST<R, S>([f, m](const R& r, const S& s) { return std::invoke(f, runRWST(m, r, s)); });
}
template <class Q, class Fn, class R, class W, class S, class M, class A>
RWST<Q, W, S, M, A> withRWST(Fn f, const RWST<R, W, S, M, A>& m) {
  // f turns the outer environment and the state into the pair m runs with, and the state that
  // comes out is the one m leaves, not mapped back. w goes straight into m, which appends to it,
  // so no join is needed here.
  return {[f, m](Q q, S s, W w) {
    return ::strata::platform::detail::deferRun<M>([f, m, q, s, w] {
      std::pair<R, S> p = std::invoke(f, q, s);
      return m.unRWST(std::move(p.first), std::move(p.second), w);
    });
  }};
}

template <class R, class W, class S, class M = TyIdentity, class Fn>
  requires IsMonad<M> && IsMonoid<W>
RWST<R, W, S, M, ResultOf<Fn&, const R&>> reader(Fn f) {
  // f runs when the step runs. State and accumulated output are handed on as they came, which is
  // how a step that writes nothing keeps earlier output.
  return {[f](R r, S s, W w) { return ::strata::platform::detail::pureTriple<M>(std::invoke(f, r), std::move(s), std::move(w)); }};
}
template <class R, class W, class S, class M = TyIdentity>
  requires IsMonad<M> && IsMonoid<W>
RWST<R, W, S, M, R> ask() {
  return {[](R r, S s, W w) { return ::strata::platform::detail::pureTriple<M>(std::move(r), std::move(s), std::move(w)); }};
}
template <class R, class W, class S, class M = TyIdentity, class Fn>
  requires IsMonad<M> && IsMonoid<W>
RWST<R, W, S, M, ResultOf<Fn&, const R&>> asks(Fn f) {
  return reader<R, W, S, M>(std::move(f));
}
template <class Fn, class R, class W, class S, class M, class A>
RWST<R, W, S, M, A> local(Fn f, const RWST<R, W, S, M, A>& m) {
  // Just m sees the changed environment. A step bound after this one still gets the old r, because
  // bind keeps its own copy and passes that to both sides; state and output changes made by m do
  // carry on.
  return {[f, m](R r, S s, W w) { return ::strata::platform::detail::deferRun<M>([f, m, r, s, w] { return m.unRWST(std::invoke(f, r), s, w); }); }};
}
template <class R, class S, class M = TyIdentity, class A, class W>
  requires IsMonad<M> && IsMonoid<W>
RWST<R, W, S, M, A> writer(std::pair<A, W> p) {
  // The pair is read from the closure and not moved out, so the same carrier can be run again and
  // write the same output each time.
  return {[p](R, S s, W w) { return ::strata::platform::detail::pureTriple<M>(p.first, std::move(s), Monoid<W>::mappend(w, p.second)); }};
}
template <class R, class S, class M = TyIdentity, class W>
  requires IsMonad<M> && IsMonoid<W>
RWST<R, W, S, M, Unit> tell(W v) {
  return writer<R, S, M>(std::pair<Unit, W>(unit, std::move(v)));
}
template <class Fn, class R, class W, class S, class M, class A>
RWST<R, W, S, M, std::pair<A, ResultOf<Fn&, const W&>>> listens(Fn f, const RWST<R, W, S, M, A>& m) {
  using B = ResultOf<Fn&, const W&>;
  using T = std::tuple<std::pair<A, B>, S, W>;
  // m is restarted with an empty output so that f sees what m itself wrote; the earlier output is
  // joined back in the lambda. With w "a", an m that writes "b" and f taking the length, the value
  // is paired with 1 and the output is "ab". Passing w into m instead would make f see "ab" and
  // give 2.
  return {[f, m](R r, S s, W w) {
    return Functor<M>::fmap(
        [f, w](const std::tuple<A, S, W>& t) {
          return T(std::pair<A, B>(std::get<0>(t), std::invoke(f, std::get<2>(t))), std::get<1>(t), Monoid<W>::mappend(w, std::get<2>(t)));
        },
        m.unRWST(std::move(r), std::move(s), Monoid<W>::mempty()));
  }};
}
template <class R, class W, class S, class M, class A>
RWST<R, W, S, M, std::pair<A, W>> listen(const RWST<R, W, S, M, A>& m) {
  // With the identity as f, the pair holds a copy of m's own output, while the step's output still
  // includes what came before.
  return listens([](const W& w) { return w; }, m);
}
template <class R, class W, class S, class M, class A, class Fn>
RWST<R, W, S, M, A> pass(const RWST<R, W, S, M, std::pair<A, Fn>>& m) {
  // As in listens, m starts from an empty output, so the function it returns rewrites m's own
  // output and cannot touch what earlier steps wrote. w is joined on the left after that function
  // has run.
  return {[m](R r, S s, W w) {
    return Functor<M>::fmap(
        [w](const std::tuple<std::pair<A, Fn>, S, W>& t) {
          // Both names refer into t, so the value is copied into the new triple, and the function
          // is used for the output and then dropped from the result.
          const auto& [a, f] = std::get<0>(t);
          return std::tuple<A, S, W>(a, std::get<1>(t), Monoid<W>::mappend(w, W(std::invoke(f, std::get<2>(t)))));
        },
        m.unRWST(std::move(r), std::move(s), Monoid<W>::mempty()));
  }};
}
template <class Fn, class R, class W, class S, class M, class A>
RWST<R, W, S, M, A> censor(Fn f, const RWST<R, W, S, M, A>& m) {
  // Like pass, but f is fixed beforehand and does not come out of m. With w "a", m writing "b" and
  // an f that turns any output into "x", the result is "ax": restarting m from empty keeps "a" out
  // of f's reach.
  return {[f, m](R r, S s, W w) {
    return Functor<M>::fmap(
        [f, w](const std::tuple<A, S, W>& t) {
          return std::tuple<A, S, W>(std::get<0>(t), std::get<1>(t), Monoid<W>::mappend(w, W(std::invoke(f, std::get<2>(t)))));
        },
        m.unRWST(std::move(r), std::move(s), Monoid<W>::mempty()));
  }};
}
template <class R, class W, class S, class M = TyIdentity, class Fn>
  requires IsMonad<M> && IsMonoid<W>
auto state(Fn f) {
  using P = ResultOf<Fn&, const S&>;
  // f is called once per run and gives (value, new state) in that order. The pair is computed
  // before the triple is built, so a failing f fails the step even when neither part is used
  // later.
  return RWST<R, W, S, M, typename P::first_type>{[f](R, S s, W w) {
    P p = std::invoke(f, s);
    return ::strata::platform::detail::pureTriple<M>(std::move(p.first), std::move(p.second), std::move(w));
  }};
}
template <class R, class W, class S, class M = TyIdentity>
  requires IsMonad<M> && IsMonoid<W>
RWST<R, W, S, M, S> get() {
  // s is needed twice, as value and as state, so it is copied both times; moving it into one
  // argument could leave the other empty, as argument order is unspecified.
  return {[](R, S s, W w) { return ::strata::platform::detail::pureTriple<M>(s, s, std::move(w)); }};
}
template <class R, class W, class S, class M = TyIdentity>
  requires IsMonad<M> && IsMonoid<W>
RWST<R, W, S, M, Unit> put(S s) {
  // The incoming state is ignored, while w must still be passed on. The stored s is copied so that
  // the carrier can run more than once.
  return {[s](R, S, W w) { return ::strata::platform::detail::pureTriple<M>(unit, s, std::move(w)); }};
}
template <class R, class W, class S, class M = TyIdentity, class Fn>
  requires IsMonad<M> && IsMonoid<W>
RWST<R, W, S, M, Unit> modify(Fn f) {
  // The new state is computed while the triple is being built, and f's result is converted to S,
  // so f may return a type that merely converts to it.
  return {[f](R, S s, W w) { return ::strata::platform::detail::pureTriple<M>(unit, S(std::invoke(f, std::move(s))), std::move(w)); }};
}
template <class R, class W, class S, class M = TyIdentity, class Fn>
  requires IsMonad<M> && IsMonoid<W>
RWST<R, W, S, M, Unit> modifyStrict(Fn f) {
  // modify already computes the state when the step runs, so the strict form has nothing to add
  // and forwards to it.
  return modify<R, W, S, M>(std::move(f));
}
template <class R, class W, class S, class M = TyIdentity, class Fn>
  requires IsMonad<M> && IsMonoid<W>
RWST<R, W, S, M, ResultOf<Fn&, const S&>> gets(Fn f) {
  return {[f](R, S s, W w) {
    // f must read the state before s is moved into the triple. Written inline as an argument, the
    // call could come after the move, since C++ leaves argument order open.
    auto a = std::invoke(f, s);
    return ::strata::platform::detail::pureTriple<M>(std::move(a), std::move(s), std::move(w));
  }};
}

}  // namespace strata::cps

namespace strata {

template <class R, class W, class S>
  requires IsMonoid<W>
struct MonadTrans<TyTrans<cps::RWST, R, W, S>> {
  template <class MA>
  static cps::RWST<R, W, S, TagOf<MA>, ArgOf<MA>> lift(const MA& m) {
    using M = TagOf<MA>;
    using A = ArgOf<MA>;
    // m's effects happen in M, and then its value is put beside the state and output the step was
    // given. If m ends without a value, the continuation does not run and M's own result stands.
    return {[m](R, S s, W w) { return Monad<M>::bind(m, [s, w](const A& a) { return ::strata::platform::detail::pureTriple<M>(a, s, w); }); }};
  }
};

template <class R, class W, class S, class M>
  requires IsFunctor<M>
struct Functor<TyCon<cps::RWST, R, W, S, M>> : FunctorDefaults<Functor<TyCon<cps::RWST, R, W, S, M>>, TyCon<cps::RWST, R, W, S, M>> {
  template <class Fn, class A>
  static cps::RWST<R, W, S, M, ResultOf<Fn&, const A&>> fmap(Fn&& f, const cps::RWST<R, W, S, M, A>& m) {
    using B = ResultOf<Fn&, const A&>;
    // The value alone is mapped. The output in t already begins with w, so it is copied as it is
    // and appending w again would double it; this is also why a Functor M is enough and W needs no
    // Monoid.
    return {[f = std::decay_t<Fn>(std::forward<Fn>(f)), m](R r, S s, W w) {
      return Functor<M>::fmap(
          [f](const std::tuple<A, S, W>& t) { return std::tuple<B, S, W>(std::invoke(f, std::get<0>(t)), std::get<1>(t), std::get<2>(t)); },
          ::strata::platform::detail::deferRun<M>([m, r, s, w] { return m.unRWST(r, s, w); }));
    }};
  }
};
template <class R, class W, class S, class M>
  requires IsMonad<M> && IsMonoid<W>
struct Monad<TyCon<cps::RWST, R, W, S, M>> : MonadDefaults<Monad<TyCon<cps::RWST, R, W, S, M>>, TyCon<cps::RWST, R, W, S, M>> {
  // The carrier f() makes, made when it runs.
  template <class Fn>
  static std::invoke_result_t<Fn&> defer(Fn&& f) {
    // f is called again on each run, and the carrier it returns gets the same r, s and w the outer
    // one was given.
    return {[f = std::decay_t<Fn>(std::forward<Fn>(f))](R r, S s, W w) {
      return ::strata::platform::detail::deferRun<M>([f, r, s, w] { return std::invoke(f).unRWST(r, s, w); });
    }};
  }
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const cps::RWST<R, W, S, M, A>& m, Fn&& f) {
    // The first step runs with w, and the triple it returns feeds the second: its state becomes
    // the next state and its output the next accumulator. From "", a step writing "a" followed by
    // one writing "b" passes "a" on and ends with "ab", with no mappend in bind itself. Both steps
    // see the same r.
    return {[k = std::decay_t<Fn>(std::forward<Fn>(f)), m](R r, S s, W w) {
      return Monad<M>::bind(deferM<M>([m, r, s, w] { return m.unRWST(r, s, w); }), [k, r](const std::tuple<A, S, W>& t) {
        return std::invoke(k, std::get<0>(t)).unRWST(r, std::get<1>(t), std::get<2>(t));
      });
    }};
  }
};
template <class R, class W, class S, class M>
  requires IsMonad<M> && IsMonoid<W>
struct Applicative<TyCon<cps::RWST, R, W, S, M>> : ApplicativeDefaults<Applicative<TyCon<cps::RWST, R, W, S, M>>, TyCon<cps::RWST, R, W, S, M>> {
  template <class A>
  static cps::RWST<R, W, S, M, A> pure(A x) {
    // The neutral step returns the output so far, not mempty; an empty output here would wipe out
    // what earlier steps wrote.
    return {[x](R, S s, W w) { return ::strata::platform::detail::pureTriple<M>(x, std::move(s), std::move(w)); }};
  }
  template <class Fn, class A, class B>
  static cps::RWST<R, W, S, M, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const cps::RWST<R, W, S, M, A>& a,
                                                                         const cps::RWST<R, W, S, M, B>& b) {
    using T = TyCon<cps::RWST, R, W, S, M>;
    return ::strata::platform::detail::liftA2ByBind<T, A, B>(std::forward<Fn>(f), a, b);
  }
};
template <class R, class W, class S, class M>
  requires IsMonadFail<M> && IsMonoid<W>
struct MonadFail<TyCon<cps::RWST, R, W, S, M>> {
  template <class A>
  static cps::RWST<R, W, S, M, A> fail_(const String& msg) {
    // Just the message reaches M. The state and the output written so far are not passed on, so
    // M's failure cannot carry them.
    return {[msg](R, S, W) { return MonadFail<M>::template fail_<std::tuple<A, S, W>>(msg); }};
  }
};
// Built when run: the carrier is a function.
template <class R, class W, class S, class M>
struct Defer<TyCon<cps::RWST, R, W, S, M>> : platform::detail::DeferCall {};
template <class R, class W, class S, class M>
  requires IsMonadPlus<M> && IsMonoid<W>
struct Alternative<TyCon<cps::RWST, R, W, S, M>> : AlternativeDefaults<Alternative<TyCon<cps::RWST, R, W, S, M>>, TyCon<cps::RWST, R, W, S, M>> {
  template <class A>
  static cps::RWST<R, W, S, M, A> empty() {
    // State and output are dropped here too, as M's empty has no triple to hold them.
    return {[](R, S, W) { return Alternative<M>::template empty<std::tuple<A, S, W>>(); }};
  }
  template <class A>
  static cps::RWST<R, W, S, M, A> alt(const cps::RWST<R, W, S, M, A>& a, const cps::RWST<R, W, S, M, A>& b) {
    // Both branches start from the same state and output, so nothing that a changes or writes
    // before failing leaks into b. C++ evaluates both arguments first, so both M actions are built
    // before M's alt combines them.
    return {[a, b](R r, S s, W w) { return Alternative<M>::alt(a.unRWST(r, s, w), b.unRWST(r, s, w)); }};
  }
};
template <class R, class W, class S, class M>
  requires IsMonadPlus<M> && IsMonoid<W>
struct MonadPlus<TyCon<cps::RWST, R, W, S, M>> : MonadPlusDefaults<MonadPlus<TyCon<cps::RWST, R, W, S, M>>, TyCon<cps::RWST, R, W, S, M>> {};
template <class R, class W, class S, class M>
  requires IsMonadIO<M> && IsMonoid<W>
struct MonadIO<TyCon<cps::RWST, R, W, S, M>> {
  template <class A>
  static cps::RWST<R, W, S, M, A> liftIO(const IO<A>& m) {
    // Two lifts in a row: M's own liftIO brings the IO action into M, then lift adds the untouched
    // state and output.
    return MonadTrans<TyTrans<cps::RWST, R, W, S>>::lift(MonadIO<M>::liftIO(m));
  }
};

namespace cps {
template <class Catch, class R, class W, class S, class M, class A, class Fn>
RWST<R, W, S, M, A> liftCatch(Catch catchInner, const RWST<R, W, S, M, A>& m, Fn h) {
  // The handler starts from the state and output that m was given, so changes m made before
  // failing are lost. With w "a", an m that writes "b" and then fails, and a handler that writes
  // "c", the result is "ac". catchInner must be M's own catch, working on actions that yield whole
  // triples.
  return {[catchInner, m, h](R r, S s, W w) {
    return App<M, std::tuple<A, S, W>>(std::invoke(catchInner, m.unRWST(r, s, w), [h, r, s, w](const auto& e) { return std::invoke(h, e).unRWST(r, s, w); }));
  }};
}
}  // namespace cps
// Current chooses the state after a jump: true keeps the state at the moment of the jump, false
// goes back to the state on entry to call. If call starts at 1 and the body puts 5 before
// escaping, the result state is 5 or 1.
template <class R, class W, class S, class CC, bool Current>
struct LiftedCallCC<TyTrans<cps::RWST, R, W, S>, CC, Current> {
  using N = typename CC::monad;
  using monad = TyCon<cps::RWST, R, W, S, N>;
  // This is the callCC of the inner monad. call copies it into the carrier, which may be run after
  // this object is gone.
  CC cc;
  template <class A, class Fn>
  cps::RWST<R, W, S, N, A> call(Fn f) const {
    return {[cc = cc, f](R r, S s, W w) {
      return cc.template call<std::tuple<A, S, W>>([f, r, s, w](const auto& j) {
        auto k = platform::detail::liftEscape(j, [s, w]<class B>(const auto& j2, const A& a) {
          // The output at the jump is ignored under either setting and the one from entry is used,
          // so what the body wrote before escaping is lost. B is the type expected at the spot
          // where the escape is called, while the triple sent out has the type A of the whole
          // call.
          return cps::RWST<R, W, S, N, B>{[j2, a, s, w](R, S now, W) {
            return j2.template to<std::tuple<B, S, W>>(std::tuple<A, S, W>(a, Current ? now : s, w));
          }};
        });
        // Without a jump the body runs like any other step, from the entry state and output, and
        // its triple is the result.
        return std::invoke(f, k).unRWST(r, s, w);
      });
    }};
  }
};

}  // namespace strata
