// The lazy state transformer: StateT<S, M, A> is a function from a state to
// an M action yielding the pair (value, new state), stored as a Function.
// Both the state and the two parts of the pair are Lazy: a step takes the
// pair apart only when a later step needs a part, so a failing pair that
// nothing uses fails nothing (strict::StateT takes each pair apart at once).
// State<S, A> runs over Identity.
//
//   auto m = strata::then(StateT<Int, TyIdentity, Unit>{failingPair}, pure<TyCon<StateT, Int, TyIdentity>>(Int(1)));
//   Int one = evalState(m, Int(0));   // the failing pair is never looked at
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "strata/Control/Monad/Trans/Class.hpp"
#include "strata/Control/Monad/Trans/Composed.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Function.hpp"
#include "strata/SharedFn.hpp"
#include "strata/Lazy.hpp"
#include "strata/System/IO.hpp"

namespace strata {

// The result of a lazy state step: the value and the new state, each
// computed when forced.
template <class A, class S>
using LazyPair = std::pair<Lazy<A>, Lazy<S>>;

template <class S, class M, class A>
struct StateT {
  using value_type = A;
  Function<App<M, LazyPair<A, S>>(Lazy<S>)> runStateT;
};
template <class S, class A>
using State = StateT<S, TyIdentity, A>;

template <class S, class M, class A>
App<M, LazyPair<A, S>> runStateT(const StateT<S, M, A>& m, S s) {
  return m.runStateT(Lazy<S>::ready(std::move(s)));
}
template <class S, class M, class A>
App<M, A> evalStateT(const StateT<S, M, A>& m, S s) {
  return Functor<M>::fmap([](const LazyPair<A, S>& p) { return p.first.force(); }, runStateT(m, std::move(s)));
}
template <class S, class M, class A>
App<M, S> execStateT(const StateT<S, M, A>& m, S s) {
  return Functor<M>::fmap([](const LazyPair<A, S>& p) { return p.second.force(); }, runStateT(m, std::move(s)));
}
template <class S, class A>
LazyPair<A, S> runState(const State<S, A>& m, S s) {
  return runStateT(m, std::move(s)).runIdentity;
}
template <class S, class A>
A evalState(const State<S, A>& m, S s) {
  return runState(m, std::move(s)).first.force();
}
template <class S, class A>
S execState(const State<S, A>& m, S s) {
  return runState(m, std::move(s)).second.force();
}

namespace platform::detail {
template <class M, class A, class S>
App<M, LazyPair<A, S>> pureLazyPair(Lazy<A> a, Lazy<S> s) {
  return Applicative<M>::template pure<LazyPair<A, S>>(LazyPair<A, S>(std::move(a), std::move(s)));
}
// A traversal over Identity as it runs: one step (value, state) per
// element, each from the state the one before it left. The results and the
// final state share it: reading the results runs the next step, forcing the
// final state runs the rest and keeps their steps for the results (without
// computing their values), so neither holds the steps the other has passed.
// Steps run one at a time; a step that reaches back into the same walk from
// its own thread (the final state, or a later result) gets "<<loop>>".
template <class F, class A, class B, class S>
struct LazyStateWalk {
  F f;
  ListCursor<A> xs;
  Lazy<S> s;
  std::deque<LazyPair<B, S>> ahead;
  std::mutex m;
  std::atomic<std::thread::id> owner{};
  LazyStateWalk(F g, List<A> ys, Lazy<S> s0) : f(std::move(g)), xs(std::move(ys)), s(std::move(s0)) {}
  struct Hold {
    LazyStateWalk& w;
    explicit Hold(LazyStateWalk& v) : w(v) {
      if (w.owner.load(std::memory_order_relaxed) == std::this_thread::get_id()) throw ErrorCall("<<loop>>");
      w.m.lock();
      w.owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
    ~Hold() {
      w.owner.store(std::thread::id(), std::memory_order_relaxed);
      w.m.unlock();
    }
  };
  std::optional<LazyPair<B, S>> step() {
    const A* x = xs.first();
    if (!x) return std::nullopt;
    LazyPair<B, S> p = f(*x).runStateT(s).runIdentity;
    s = p.second;
    xs.drop1();
    return p;
  }
};
template <class W, class B>
struct LazyStateValues {
  std::shared_ptr<W> w;
  void operator()(ListOut<B>& out) {
    std::optional<Lazy<B>> v;
    {
      typename W::Hold h(*w);
      if (!w->ahead.empty()) {
        v = std::move(w->ahead.front().first);
        w->ahead.pop_front();
      } else if (auto p = w->step()) {
        v = std::move(p->first);
      }
    }
    if (v) out.yield(v->force());
  }
};
}  // namespace platform::detail

// The carrier of a function from the state to (value, new state); the
// function runs when a part of its pair is needed.
template <class S, class M = TyIdentity, class Fn>
  requires IsMonad<M>
auto state(Fn f) {
  using P = ResultOf<Fn&, const S&>;
  using A = typename P::first_type;
  return StateT<S, M, A>{[f](Lazy<S> s) {
    Lazy<P> p = lazy([f, s] { return P(std::invoke(f, s.force())); });
    return platform::detail::pureLazyPair<M>(lazy([p] { return p.force().first; }), lazy([p] { return p.force().second; }));
  }};
}
template <class S, class M = TyIdentity>
  requires IsMonad<M>
StateT<S, M, S> get() {
  return {[](Lazy<S> s) { return platform::detail::pureLazyPair<M>(s, s); }};
}
template <class S, class M = TyIdentity>
  requires IsMonad<M>
StateT<S, M, Unit> put(S s) {
  return {[s](Lazy<S>) { return platform::detail::pureLazyPair<M>(Lazy<Unit>::ready(unit), Lazy<S>::ready(s)); }};
}
template <class S, class M = TyIdentity, class Fn>
  requires IsMonad<M>
StateT<S, M, Unit> modify(Fn f) {
  return {[f](Lazy<S> s) {
    return platform::detail::pureLazyPair<M>(Lazy<Unit>::ready(unit), lazy([f, s] { return S(std::invoke(f, s.force())); }));
  }};
}
// modify' : the new state is computed before the step's pair is made.
template <class S, class M = TyIdentity, class Fn>
  requires IsMonad<M>
StateT<S, M, Unit> modifyStrict(Fn f) {
  return {[f](Lazy<S> s) {
    return Monad<M>::bind(Applicative<M>::template pure<Unit>(unit), [f, s](Unit) {
      return platform::detail::pureLazyPair<M>(Lazy<Unit>::ready(unit), Lazy<S>::ready(S(std::invoke(f, s.force()))));
    });
  }};
}
template <class S, class M = TyIdentity, class Fn>
  requires IsMonad<M>
StateT<S, M, ResultOf<Fn&, const S&>> gets(Fn f) {
  using A = ResultOf<Fn&, const S&>;
  return {[f](Lazy<S> s) { return platform::detail::pureLazyPair<M>(lazy([f, s] { return A(std::invoke(f, s.force())); }), s); }};
}
// The inner action changed by f (which may change the monad too).
template <class Fn, class S, class M, class A>
auto mapStateT(Fn f, const StateT<S, M, A>& m) {
  using NP = ResultOf<Fn&, const App<M, LazyPair<A, S>>&>;
  using B = typename ArgOf<NP>::first_type::value_type;
  return StateT<S, TagOf<NP>, B>{[f, m](Lazy<S> s) { return std::invoke(f, m.runStateT(std::move(s))); }};
}
// m run on the state f makes of the one given (when m needs it).
template <class Fn, class S, class M, class A>
StateT<S, M, A> withStateT(Fn f, const StateT<S, M, A>& m) {
  return {[f, m](Lazy<S> s) {
    Lazy<S> t = lazy([f, s] { return S(std::invoke(f, s.force())); });
    return platform::detail::deferRun<M>([m, t] { return m.runStateT(t); });
  }};
}
template <class Fn, class S, class A>
State<S, A> withState(Fn f, const State<S, A>& m) {
  return withStateT(std::move(f), m);
}

template <class S>
struct MonadTrans<TyTrans<StateT, S>> {
  template <class MA>
  static StateT<S, TagOf<MA>, ArgOf<MA>> lift(const MA& m) {
    using M = TagOf<MA>;
    using A = ArgOf<MA>;
    return {[m](Lazy<S> s) {
      return Monad<M>::bind(m, [s](const A& a) { return platform::detail::pureLazyPair<M>(Lazy<A>::ready(a), s); });
    }};
  }
};

template <class S, class M>
  requires IsFunctor<M>
struct Functor<TyCon<StateT, S, M>> : FunctorDefaults<Functor<TyCon<StateT, S, M>>, TyCon<StateT, S, M>> {
  template <class Fn, class A>
  static StateT<S, M, ResultOf<Fn&, const A&>> fmap(Fn&& f, const StateT<S, M, A>& m) {
    using B = ResultOf<Fn&, const A&>;
    return {[f = std::decay_t<Fn>(std::forward<Fn>(f)), m](Lazy<S> s) {
      return Functor<M>::fmap(
          [f](const LazyPair<A, S>& p) {
            Lazy<A> a = p.first;
            return LazyPair<B, S>(lazy([f, a] { return B(std::invoke(f, a.force())); }), p.second);
          },
          ::strata::platform::detail::deferRun<M>([m, s] { return m.runStateT(s); }));
    }};
  }
};
template <class S, class M>
  requires IsMonad<M>
struct Monad<TyCon<StateT, S, M>> : MonadDefaults<Monad<TyCon<StateT, S, M>>, TyCon<StateT, S, M>> {
  // The carrier f() makes, made when it runs.
  template <class Fn>
  static std::invoke_result_t<Fn&> defer(Fn&& f) {
    return {[f = std::decay_t<Fn>(std::forward<Fn>(f))](Lazy<S> s) {
      return ::strata::platform::detail::deferRun<M>([f, s] { return std::invoke(f).runStateT(s); });
    }};
  }
  // The continuation needs the value, so bind forces it; then does not.
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const StateT<S, M, A>& m, Fn&& f) {
    return {[k = std::decay_t<Fn>(std::forward<Fn>(f)), m](Lazy<S> s) {
      auto inner = deferM<M>([m, s] { return m.runStateT(s); });
      return Monad<M>::bind(inner, [k](const LazyPair<A, S>& p) { return std::invoke(k, p.first.force()).runStateT(p.second); });
    }};
  }
  template <class A, class B>
  static StateT<S, M, B> then(const StateT<S, M, A>& m, const StateT<S, M, B>& k) {
    return {[m, k](Lazy<S> s) {
      auto inner = deferM<M>([m, s] { return m.runStateT(s); });
      return Monad<M>::bind(inner, [k](const LazyPair<A, S>& p) { return k.runStateT(p.second); });
    }};
  }
};
template <class S, class M>
  requires IsMonad<M>
struct Applicative<TyCon<StateT, S, M>>
    : ApplicativeDefaults<Applicative<TyCon<StateT, S, M>>, TyCon<StateT, S, M>> {
  template <class A>
  static StateT<S, M, A> pure(A x) {
    Lazy<A> a = Lazy<A>::ready(std::move(x));
    return {[a](Lazy<S> s) { return platform::detail::pureLazyPair<M>(a, std::move(s)); }};
  }
  // The first operand's effects and state change come first; neither value
  // is forced until the result is.
  template <class Fn, class A, class B>
  static StateT<S, M, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const StateT<S, M, A>& a,
                                                                 const StateT<S, M, B>& b) {
    using C = ResultOf<Fn&, const A&, const B&>;
    return {[f = std::decay_t<Fn>(std::forward<Fn>(f)), a, b](Lazy<S> s) {
      auto first = deferM<M>([a, s] { return a.runStateT(s); });
      return Monad<M>::bind(first, [f, b](const LazyPair<A, S>& p) {
        Lazy<A> x = p.first;
        return Functor<M>::fmap(
            [f, x](const LazyPair<B, S>& q) {
              Lazy<B> y = q.first;
              return LazyPair<C, S>(lazy([f, x, y] { return C(std::invoke(f, x.force(), y.force())); }), q.second);
            },
            b.runStateT(p.second));
      });
    }};
  }
  // traverse and mapM over Identity, made as they are read: one step (value,
  // state) per element from the state before it, so the results of an
  // endless list can be read; the final state runs the steps to the end
  // without computing the results. A loop, so a long list needs no C++
  // stack per element.
  template <class Fn, class A>
    requires std::same_as<M, TyIdentity>
  static auto traverseList(Fn&& f, const List<A>& xs) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    using G = decltype(shareFn(std::forward<Fn>(f)));
    using W = platform::detail::LazyStateWalk<G, A, B, S>;
    return StateT<S, M, List<B>>{[f = shareFn(std::forward<Fn>(f)), xs](Lazy<S> s) {
      auto w = std::make_shared<W>(f, xs, s);
      List<B> values = ::strata::platform::detail::ListCore::generate<B, platform::detail::LazyStateValues<W, B>>(w);
      Lazy<S> last = lazy([w] {
        std::optional<Lazy<S>> fin;
        {
          typename W::Hold h(*w);
          while (auto p = w->step()) w->ahead.push_back(std::move(*p));
          fin = w->s;
        }
        return fin->force();
      });
      return Identity<LazyPair<List<B>, S>>(LazyPair<List<B>, S>(Lazy<List<B>>::ready(std::move(values)), std::move(last)));
    }};
  }
};
template <class S, class M>
  requires IsMonadFail<M>
struct MonadFail<TyCon<StateT, S, M>> {
  template <class A>
  static StateT<S, M, A> fail_(const String& msg) {
    return {[msg](Lazy<S>) { return MonadFail<M>::template fail_<LazyPair<A, S>>(msg); }};
  }
};
// Built when run: the carrier is a function.
template <class S, class M>
struct Defer<TyCon<StateT, S, M>> : platform::detail::DeferCall {};
template <class S, class M>
  requires IsMonadPlus<M>
struct Alternative<TyCon<StateT, S, M>> : AlternativeDefaults<Alternative<TyCon<StateT, S, M>>, TyCon<StateT, S, M>> {
  template <class A>
  static StateT<S, M, A> empty() {
    return {[](Lazy<S>) { return Alternative<M>::template empty<LazyPair<A, S>>(); }};
  }
  // Both alternatives start from the same state.
  template <class A>
  static StateT<S, M, A> alt(const StateT<S, M, A>& a, const StateT<S, M, A>& b) {
    return {[a, b](Lazy<S> s) { return Alternative<M>::alt(a.runStateT(s), b.runStateT(s)); }};
  }
};
template <class S, class M>
  requires IsMonadPlus<M>
struct MonadPlus<TyCon<StateT, S, M>> : MonadPlusDefaults<MonadPlus<TyCon<StateT, S, M>>, TyCon<StateT, S, M>> {};
template <class S, class M>
  requires IsMonadIO<M>
struct MonadIO<TyCon<StateT, S, M>> {
  template <class A>
  static StateT<S, M, A> liftIO(const IO<A>& m) {
    return MonadTrans<TyTrans<StateT, S>>::lift(MonadIO<M>::liftIO(m));
  }
};

// The inner catch of m run from the entry state; the handler runs from the
// same state, so the failed action's state changes are lost.
template <class Catch, class S, class M, class A, class Fn>
StateT<S, M, A> liftCatch(Catch catchInner, const StateT<S, M, A>& m, Fn h) {
  return {[catchInner, m, h](Lazy<S> s) {
    return App<M, LazyPair<A, S>>(std::invoke(catchInner, m.runStateT(s), [h, s](const auto& e) { return std::invoke(h, e).runStateT(s); }));
  }};
}
// The inner listen of m's step; the pair is taken apart when a part is used.
template <class Listen, class S, class M, class A>
auto liftListen(Listen listenInner, const StateT<S, M, A>& m) {
  using NW = ResultOf<Listen&, const App<M, LazyPair<A, S>>&>;
  using W = typename ArgOf<NW>::second_type;
  return StateT<S, M, std::pair<A, W>>{[listenInner, m](Lazy<S> s) {
    return Functor<M>::fmap(
        [](const std::pair<LazyPair<A, S>, W>& p) {
          Lazy<A> a = p.first.first;
          W w = p.second;
          return LazyPair<std::pair<A, W>, S>(lazy([a, w] { return std::pair<A, W>(a.force(), w); }), p.first.second);
        },
        std::invoke(listenInner, m.runStateT(std::move(s))));
  }};
}
template <class Pass, class S, class M, class A, class F>
StateT<S, M, A> liftPass(Pass passInner, const StateT<S, M, std::pair<A, F>>& m) {
  return {[passInner, m](Lazy<S> s) {
    return App<M, LazyPair<A, S>>(std::invoke(passInner, Functor<M>::fmap([](const LazyPair<std::pair<A, F>, S>& p) {
      Lazy<std::pair<A, F>> af = p.first;
      return std::pair<LazyPair<A, S>, F>(LazyPair<A, S>(lazy([af] { return af.force().first; }), p.second), af.force().second);
    }, m.runStateT(std::move(s)))));
  }};
}
template <class S, class CC, bool Current>
struct LiftedCallCC<TyTrans<StateT, S>, CC, Current> {
  using N = typename CC::monad;
  using monad = TyCon<StateT, S, N>;
  CC cc;
  template <class A, class Fn>
  StateT<S, N, A> call(Fn f) const {
    return {[cc = cc, f](Lazy<S> s) {
      return cc.template call<LazyPair<A, S>>([f, s](const auto& j) {
        auto k = platform::detail::liftEscape(j, [s]<class B>(const auto& j2, const A& a) {
          return StateT<S, N, B>{[j2, a, s](Lazy<S> now) { return j2.template to<LazyPair<B, S>>(LazyPair<A, S>(Lazy<A>::ready(a), Current ? now : s)); }};
        });
        return std::invoke(f, k).runStateT(s);
      });
    }};
  }
};

// A consumer of lazy (value, state) pairs, in every state; the value is
// mapped when it is used.
template <class S, class M>
  requires IsContravariant<M>
struct Contravariant<TyCon<StateT, S, M>> {
  template <class Fn, class A>
  static StateT<S, M, platform::detail::ParamOf_t<Fn>> contramap(Fn&& f, const StateT<S, M, A>& x) {
    using B = platform::detail::ParamOf_t<Fn>;
    Function<LazyPair<A, S>(LazyPair<B, S>)> g = [f = std::decay_t<Fn>(std::forward<Fn>(f))](LazyPair<B, S> p) {
      Lazy<B> b = p.first;
      return LazyPair<A, S>(lazy([f, b] { return A(f(b.force())); }), p.second);
    };
    return {[g, x](Lazy<S> s) { return Contravariant<M>::contramap(g, x.runStateT(std::move(s))); }};
  }
};

}  // namespace strata

// Declared for the libraries that lift into the lazy state carrier (effectclasses).
namespace strata::kiln {
using strata::platform::detail::pureLazyPair;
}  // namespace strata::kiln
