// The traced comonad transformer: TracedT<M, W, A> holds an inner comonad of
// functions from traces (values of the monoid M) to values. The focus is
// each function at mempty; extending appends traces, the one chosen by the
// extension on the left.
//
//   auto t = comonad::traced(Function<Int(List<Int>)>([](List<Int> m) { return Int(length(m)); }));
//   comonad::trace(List<Int>{1, 2}, t);   // 2
#pragma once

#include "strata/Control/Comonad/Hoist/Class.hpp"
#include "strata/Control/Comonad/Trans/Class.hpp"
#include "strata/StackRoom.hpp"
#include "strata/Data/Distributive.hpp"
#include "strata/WithIndex.hpp"

namespace strata::comonad {

// No current position is stored, unlike in StoreT. Moving is done by composing the functions with
// an append, so the focus stays at mempty and the structure itself carries the shift. The field is
// a plain value, not a deferred one, so building a TracedT needs its inner structure already in
// hand.
template <class M, class W, class A>
struct TracedT {
  using value_type = A;
  App<W, Function<A(M)>> runTracedT;
};

// Drops W and A from the type, leaving the key under which the lower and cohoist instances below
// are found.
template <class M, class W, class A>
struct TransOf<TracedT<M, W, A>> {
  using type = TyTrans<TracedT, M>;
};

template <class M, class A>
TracedT<M, TyIdentity, A> traced(Function<A(M)> f) {
  return {Identity<Function<A(M)>>(std::move(f))};
}
// Returns a reference into x, so the function must be copied if it is to outlive x.
template <class M, class A>
const Function<A(M)>& runTraced(const TracedT<M, TyIdentity, A>& x) {
  return x.runTracedT.runIdentity;
}
// Only the function at the inner focus is called. Tracing at mempty gives the same value as
// extract.
template <class M, class W, class A>
  requires IsComonad<W>
A trace(const M& m, const TracedT<M, W, A>& x) {
  return Comonad<W>::extract(x.runTracedT)(m);
}
// Pairs each value with the trace it was read at. For a function giving the length, tracing at the
// list 1, 2 yields 2 together with that list, while extract yields 0 with the empty list.
template <class M, class W, class A>
TracedT<M, W, std::pair<A, M>> listen(const TracedT<M, W, A>& x) {
  return {Functor<W>::fmap(
      [](const Function<A(M)>& g) { return Function<std::pair<A, M>(M)>([g](M m) { return std::pair<A, M>(g(m), m); }); },
      x.runTracedT)};
}
template <class Fn, class M, class W, class A>
auto listens(Fn h, const TracedT<M, W, A>& x) {
  using B = ResultOf<Fn&, const M&>;
  // h is applied to the trace, not to the value, and runs again on each read beside g.
  return TracedT<M, W, std::pair<A, B>>{Functor<W>::fmap(
      [h](const Function<A(M)>& g) {
        return Function<std::pair<A, B>(M)>([h, g](M m) { return std::pair<A, B>(g(m), h(m)); });
      },
      x.runTracedT)};
}
template <class Fn, class M, class W, class A>
TracedT<M, W, A> censor(Fn h, const TracedT<M, W, A>& x) {
  // h changes the trace before g sees it, so extract reads g(h(mempty)) and may differ from the
  // uncensored focus. With g the length and h appending one element, tracing at the list 1, 2
  // gives 3 and extract gives 1.
  return {Functor<W>::fmap([h](const Function<A(M)>& g) { return Function<A(M)>([h, g](M m) { return g(h(m)); }); },
                           x.runTracedT)};
}

template <class M, class W>
  requires IsComonad<W> && IsMonoid<M>
struct Comonad<TyCon<TracedT, M, W>> : ComonadDefaults<Comonad<TyCon<TracedT, M, W>>, TyCon<TracedT, M, W>> {
  template <class A>
  static A extract(const TracedT<M, W, A>& x) { return Comonad<W>::extract(x.runTracedT)(mempty<M>()); }
  template <class A>
  static TracedT<M, W, TracedT<M, W, A>> duplicate(const TracedT<M, W, A>& x) {
    return extend([](const TracedT<M, W, A>& y) { return y; }, x);
  }
  // Read at m, the result applies h to the structure shifted by m.
  template <class Fn, class A>
  static TracedT<M, W, ResultOf<Fn&, const TracedT<M, W, A>&>> extend(Fn&& h, const TracedT<M, W, A>& x) {
    using B = ResultOf<Fn&, const TracedT<M, W, A>&>;
    using WF = App<W, Function<A(M)>>;
    // The functions built below are called after extend returns, so each holds a copy of h.
    auto hh = std::decay_t<Fn>(std::forward<Fn>(h));
    return {Comonad<W>::extend(
        [hh](const WF& wf) {
          // A chain of extends calls one level into the next when read, so
          // each read checks for stack room.
          return Function<B(M)>([hh, wf](M m) {
            return withStackRoom([&] {
              // h receives a whole structure in which every function has m put in front of its
              // trace. If g is the length and h traces at the list 3, reading the result at 1, 2
              // evaluates g on 1, 2, 3 and gives 3. The order sappend(m, m2) must stay: nested
              // extends rely on outer traces staying on the left. At m = mempty the shift changes
              // nothing, which is why extracting an extend gives h applied to the original.
              return B(hh(TracedT<M, W, A>{Functor<W>::fmap(
                  [m](const Function<A(M)>& g) { return Function<A(M)>([g, m](M m2) { return g(sappend(m, m2)); }); },
                  wf)}));
            });
          });
        },
        x.runTracedT)};
  }
};

template <class M, class W>
  requires IsMonoid<M>
struct ComonadApply<TyCon<TracedT, M, W>>
    : ComonadApplyDefaults<ComonadApply<TyCon<TracedT, M, W>>, TyCon<TracedT, M, W>> {
  template <class F, class A>
  static TracedT<M, W, ResultOf<const F&, const A&>> ap(const TracedT<M, W, F>& f, const TracedT<M, W, A>& a) {
    using B = ResultOf<const F&, const A&>;
    // Each g becomes a function from k to m -> g(m)(k(m)), the form the inner ap can apply. One
    // trace feeds both sides, and no positions have to be merged as they do for StoreT.
    auto pw = Functor<W>::fmap(
        [](const Function<F(M)>& g) {
          return Function<Function<B(M)>(Function<A(M)>)>(
              [g](const Function<A(M)>& k) { return Function<B(M)>([g, k](M m) { return g(m)(k(m)); }); });
        },
        f.runTracedT);
    return {ComonadApply<W>::ap(pw, a.runTracedT)};
  }
};

template <class M>
struct ComonadTrans<TyTrans<TracedT, M>> {
  // Every inner function is read at mempty, so what remains is the untraced value at each inner
  // position.
  template <class W, class A>
  static App<W, A> lower(const TracedT<M, W, A>& x) {
    return Functor<W>::fmap([](const Function<A(M)>& g) { return g(mempty<M>()); }, x.runTracedT);
  }
};
template <class M>
struct ComonadHoist<TyTrans<TracedT, M>> {
  // V cannot be deduced and must be named by the caller. h only changes the surrounding comonad
  // and must leave the type of the functions inside as it is.
  template <class V, class H, class W, class A>
  static TracedT<M, V, A> cohoist(H&& h, const TracedT<M, W, A>& x) {
    return {std::invoke(h, x.runTracedT)};
  }
};

}  // namespace strata::comonad

namespace strata {

template <class M, class W>
  requires IsFunctor<W>
struct Functor<TyCon<comonad::TracedT, M, W>>
    : FunctorDefaults<Functor<TyCon<comonad::TracedT, M, W>>, TyCon<comonad::TracedT, M, W>> {
  template <class Fn, class A>
  static comonad::TracedT<M, W, ResultOf<Fn&, const A&>> fmap(Fn&& f, const comonad::TracedT<M, W, A>& x) {
    using B = ResultOf<Fn&, const A&>;
    auto h = std::decay_t<Fn>(std::forward<Fn>(f));
    // f is applied to the result and never sees the trace; use imap below when the trace is
    // needed.
    return {Functor<W>::fmap([h](const Function<A(M)>& g) { return Function<B(M)>([h, g](M m) { return B(h(g(m))); }); },
                             x.runTracedT)};
  }
};

template <class M, class W>
  requires IsApplicative<W>
struct Applicative<TyCon<comonad::TracedT, M, W>>
    : ApplicativeDefaults<Applicative<TyCon<comonad::TracedT, M, W>>, TyCon<comonad::TracedT, M, W>> {
  template <class A>
  static comonad::TracedT<M, W, A> pure(A x) {
    // The function ignores its trace, so no monoid is needed for M here, only an Applicative for
    // W.
    return {Applicative<W>::template pure<Function<A(M)>>([x](const M&) { return x; })};
  }
  template <class Fn, class A, class B>
  static comonad::TracedT<M, W, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const comonad::TracedT<M, W, A>& a,
                                                                          const comonad::TracedT<M, W, B>& b) {
    using C = ResultOf<Fn&, const A&, const B&>;
    auto h = std::decay_t<Fn>(std::forward<Fn>(f));
    return {Applicative<W>::liftA2(
        [h](const Function<A(M)>& g, const Function<B(M)>& k) {
          // Both functions get the same m. Reading the result at a trace therefore equals reading
          // both arguments at that trace and combining the two values with h.
          return Function<C(M)>([h, g, k](M m) { return C(h(g(m), k(m))); });
        },
        a.runTracedT, b.runTracedT)};
  }
};

namespace distributive {
// The inner collect gathers the traced functions; each position then reads
// the outer structure at one trace. The monadic forms distribute over the
// monad's WrappedMonad functor and unwrap each function's result.
template <class M, class W>
  requires IsDistributive<W>
struct Distributive<TyCon<comonad::TracedT, M, W>>
    : DistributiveDefaults<Distributive<TyCon<comonad::TracedT, M, W>>, TyCon<comonad::TracedT, M, W>> {
  template <class FTA>
  static auto distribute(const FTA& x) {
    using F = TagOf<FTA>;
    using A = ArgOf<ArgOf<FTA>>;
    // After this step the nesting is W outside, F inside it, and the traced functions innermost,
    // one for each structure that x held.
    auto gathered = Distributive<W>::collect([](const ArgOf<FTA>& t) { return t.runTracedT; }, x);
    using FG = ArgOf<decltype(gathered)>;
    using FA = App<F, A>;
    return comonad::TracedT<M, W, FA>{Functor<W>::fmap(
        [](const FG& fs) {
          // Turns an F of functions into one function giving an F of values by passing the same m
          // to each. If F is a list holding the length and the sum, reading at the list 1, 2 gives
          // the list 2, 3.
          return Function<FA(M)>([fs](M m) { return Functor<F>::fmap([m](const Function<A(M)>& g) { return g(m); }, fs); });
        },
        gathered)};
  }
  template <class H, class FX>
  static auto collect(H&& h, const FX& x) {
    // Maps first and distributes second, so h must return a TracedT over this same M and W.
    return distribute(Functor<TagOf<FX>>::fmap(std::forward<H>(h), x));
  }
  template <class MTA>
  static auto distributeM(const MTA& x) {
    using Mo = TagOf<MTA>;
    using A = ArgOf<ArgOf<MTA>>;
    using WA = WrappedMonad<Mo, A>;
    using MA = App<Mo, A>;
    // Wrapping lets distribute work through a Functor that is built from the monad Mo, so Mo needs
    // none of its own here.
    auto r = distribute(WrappedMonad<Mo, ArgOf<MTA>>(x));
    // A wrapped value exists only once a trace is supplied, so the unwrapping has to happen inside
    // each function, after the call to g.
    return comonad::TracedT<M, W, MA>{Functor<W>::fmap(
        [](const Function<WA(M)>& g) { return Function<MA(M)>([g](M m) { return g(std::move(m)).unwrapMonad; }); },
        r.runTracedT)};
  }
  template <class H, class MX>
  static auto collectM(H&& h, const MX& x) {
    // liftM applies h under the monad, which leaves exactly the shape distributeM takes.
    return distributeM(distributive::detail::liftM(std::forward<H>(h), x));
  }
};
}  // namespace distributive

namespace keywalk {
// The index is the trace, then the inner position's index.
template <class M, class W>
  requires IsFunctorWithIndex<W>
struct FunctorWithIndex<TyCon<comonad::TracedT, M, W>>
    : FunctorWithIndexDefaults<FunctorWithIndex<TyCon<comonad::TracedT, M, W>>, TyCon<comonad::TracedT, M, W>> {
  using Index = std::pair<M, IndexOf<W>>;
  template <class Fn, class A>
  static auto imap(Fn&& f, const comonad::TracedT<M, W, A>& x) {
    using I = IndexOf<W>;
    using B = ResultOf<Fn&, const Index&, const A&>;
    auto h = std::decay_t<Fn>(std::forward<Fn>(f));
    return comonad::TracedT<M, W, B>{FunctorWithIndex<W>::imap(
        [h](const I& i, const Function<A(M)>& g) {
          // The index carries the trace of the current read, so it is built inside the function
          // and not when imap is called. Reading at m hands h the pair of m and i; at the focus
          // the first half is mempty.
          return Function<B(M)>([h, i, g](M m) { return B(h(Index(m, i), g(m))); });
        },
        x.runTracedT)};
  }
};
}  // namespace keywalk

}  // namespace strata
