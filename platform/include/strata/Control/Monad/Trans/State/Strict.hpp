// The strict state transformer: strict::StateT<S, M, A> is a function from a
// state to an M action yielding the pair (value, new state), stored as a
// Function. Each bind takes the inner result pair apart as soon as the
// inner action has produced it. strict::State<S, A> runs over Identity.
//
//   auto tick = strict::modify<Int, TyIO>([](Int s) { return s + 1; });
//   IO<Int> n = strict::execStateT(strata::then(tick, tick), Int(0));   // 2
#pragma once

#include <utility>

#include "strata/Control/Monad/Trans/Class.hpp"
#include "strata/Control/Monad/Trans/Composed.hpp"
#include "strata/Control/Monad/Trans/FlatBind.hpp"
#include "strata/Control/Monad/Trans/OverIO.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Function.hpp"
#include "strata/System/IO.hpp"

namespace strata::strict {

template <class S, class M, class A>
struct StateT {
  using value_type = A;
  Function<App<M, std::pair<A, S>>(S)> runStateT;
};
template <class S, class A>
using State = StateT<S, TyIdentity, A>;

}  // namespace strata::strict

namespace strata::platform::detail::overio {
// The strict state over a stack over IO: the state is the outermost input;
// a step's new state comes back in its output and is the next step's input.
template <class S, class M, class A>
  requires OverIO<App<M, std::pair<A, S>>>
struct Flat<strict::StateT<S, M, A>>
    : FunctionLayer<strict::StateT<S, M, A>, Function<App<M, std::pair<A, S>>(S)>, &strict::StateT<S, M, A>::runStateT,
                    App<M, std::pair<A, S>>, S> {
  using FI = Flat<App<M, std::pair<A, S>>>;
  using In = Cons<S, typename FI::In>;
  using Out = typename FI::Out;
  using Keep = typename FI::Keep;
  using value = A;
  template <class B>
  using With = strict::StateT<S, M, B>;
  using Post = typename FI::Post;
  static Keep keep(const In& in) { return FI::keep(in.tail); }
  static Post emptyPost() { return FI::emptyPost(); }
  // For the lift (LiftHeld): the state goes on with the lifted value.
  using Held = S;
  static S&& held(In& in) noexcept { return std::move(in.head); }
  static Out lifted(A&& a, S&& s, typename FI::In&& in, Post&& post) {
    return FI::finishPost(std::pair<A, S>(std::move(a), std::move(s)), std::move(in), std::move(post));
  }
  static Out finish(A&& a, In&& in) {
    return FI::finish(std::pair<A, S>(std::move(a), std::move(in.head)), std::move(in.tail));
  }
  static Out finishPost(A&& a, In&& in, Post&& post) {
    return FI::finishPost(std::pair<A, S>(std::move(a), std::move(in.head)), std::move(in.tail), std::move(post));
  }
  static void addPost(Post&& post, Out& o) { FI::addPost(std::move(post), o); }
  static A* valueIn(Out& o) noexcept {
    std::pair<A, S>* p = FI::valueIn(o);
    return p ? &p->first : nullptr;
  }
  template <class B, class Go, class Stop>
  [[gnu::always_inline]] static auto split(Out&& o, Keep&& k, Go&& go, Stop&& stop) {
    return FI::template split<std::pair<B, S>>(
        std::move(o), std::move(k),
        [&](std::pair<A, S>&& p, typename FI::In&& i, Post&& post) __attribute__((always_inline)) {
          return go(std::move(p.first), In{std::move(p.second), std::move(i)}, std::move(post));
        },
        std::forward<Stop>(stop));
  }
};

// A step of the state that needs no machine: f(state) is the value and the
// new state.
template <class A, class Fn, class In>
[[gnu::always_inline]] inline A stateStep(const Fn& f, In& in) {
  auto p = std::invoke(f, std::move(in.head));
  in.head = std::move(p.second);
  return std::move(p.first);
}
template <class S, class M, class A, class Fn>
strict::StateT<S, M, A> stateNow(Fn f) {
  using F = Flat<strict::StateT<S, M, A>>;
  // A stateless f makes a stateless step (get: one node per process).
  if constexpr (kStateless<Fn>)
    return now<strict::StateT<S, M, A>>([](typename F::In& in) { return stateStep<A>(Fn(), in); });
  else
    return now<strict::StateT<S, M, A>>([f = std::move(f)](typename F::In& in) { return stateStep<A>(f, in); });
}
}  // namespace strata::platform::detail::overio

namespace strata::strict {

template <class S, class M, class A>
App<M, std::pair<A, S>> runStateT(const StateT<S, M, A>& m, S s) {
  return m.runStateT(std::move(s));
}
template <class S, class M, class A>
App<M, A> evalStateT(const StateT<S, M, A>& m, S s) {
  return Functor<M>::fmap([](const std::pair<A, S>& p) { return p.first; }, m.runStateT(std::move(s)));
}
template <class S, class M, class A>
App<M, S> execStateT(const StateT<S, M, A>& m, S s) {
  return Functor<M>::fmap([](const std::pair<A, S>& p) { return p.second; }, m.runStateT(std::move(s)));
}
template <class S, class A>
std::pair<A, S> runState(const State<S, A>& m, S s) {
  return m.runStateT(std::move(s)).runIdentity;
}
template <class S, class A>
A evalState(const State<S, A>& m, S s) {
  return runState(m, std::move(s)).first;
}
template <class S, class A>
S execState(const State<S, A>& m, S s) {
  return runState(m, std::move(s)).second;
}

// The carrier of a function from the state to (value, new state).
template <class S, class M = TyIdentity, class Fn>
  requires IsMonad<M>
auto state(Fn f) {
  using P = ResultOf<Fn&, const S&>;
  if constexpr (platform::detail::overio::StackOverIO<M>)
    return platform::detail::overio::stateNow<S, M, typename P::first_type>([f](S&& s) { return P(std::invoke(f, std::as_const(s))); });
  else
    return StateT<S, M, typename P::first_type>{[f](S s) { return Applicative<M>::template pure<P>(std::invoke(f, s)); }};
}
template <class S, class M = TyIdentity>
  requires IsMonad<M>
StateT<S, M, S> get() {
  if constexpr (platform::detail::overio::StackOverIO<M>)
    return platform::detail::overio::stateNow<S, M, S>([](S&& s) { return std::pair<S, S>(s, std::move(s)); });
  else
    return {[](S s) { return Applicative<M>::template pure<std::pair<S, S>>(std::pair<S, S>(s, s)); }};
}
template <class S, class M = TyIdentity>
  requires IsMonad<M>
StateT<S, M, Unit> put(S s) {
  if constexpr (platform::detail::overio::StackOverIO<M>)
    return platform::detail::overio::stateNow<S, M, Unit>([s](S&&) { return std::pair<Unit, S>(unit, s); });
  else
    return {[s](S) { return Applicative<M>::template pure<std::pair<Unit, S>>(std::pair<Unit, S>(unit, s)); }};
}
template <class S, class M = TyIdentity, class Fn>
  requires IsMonad<M>
StateT<S, M, Unit> modify(Fn f) {
  if constexpr (platform::detail::overio::StackOverIO<M>)
    return platform::detail::overio::stateNow<S, M, Unit>([f](S&& s) { return std::pair<Unit, S>(unit, S(std::invoke(f, std::move(s)))); });
  else
    return {[f](S s) {
    return Applicative<M>::template pure<std::pair<Unit, S>>(std::pair<Unit, S>(unit, std::invoke(f, std::move(s))));
  }};
}
// modify' : the new state is computed before the pair is built (as modify
// does here: values are strict).
template <class S, class M = TyIdentity, class Fn>
  requires IsMonad<M>
StateT<S, M, Unit> modifyStrict(Fn f) {
  return modify<S, M>(std::move(f));
}
template <class S, class M = TyIdentity, class Fn>
  requires IsMonad<M>
StateT<S, M, ResultOf<Fn&, const S&>> gets(Fn f) {
  using A = ResultOf<Fn&, const S&>;
  if constexpr (platform::detail::overio::StackOverIO<M>)
    return platform::detail::overio::stateNow<S, M, A>([f](S&& s) {
      A a = std::invoke(f, std::as_const(s));
      return std::pair<A, S>(std::move(a), std::move(s));
    });
  else
    return {[f](S s) {
    A a = std::invoke(f, s);
    return Applicative<M>::template pure<std::pair<A, S>>(std::pair<A, S>(std::move(a), std::move(s)));
  }};
}
// The inner action changed by f (which may change the monad too).
template <class Fn, class S, class M, class A>
auto mapStateT(Fn f, const StateT<S, M, A>& m) {
  using NP = ResultOf<Fn&, const App<M, std::pair<A, S>>&>;
  return StateT<S, TagOf<NP>, typename ArgOf<NP>::first_type>{
      [f, m](S s) { return std::invoke(f, m.runStateT(std::move(s))); }};
}
template <class Fn, class S, class A>
auto mapState(Fn f, const State<S, A>& m) {
  using P = ResultOf<Fn&, const std::pair<A, S>&>;
  return mapStateT([f](const Identity<std::pair<A, S>>& p) { return Identity<P>(std::invoke(f, p.runIdentity)); }, m);
}
// m run on the state f makes of the one given.
template <class Fn, class S, class M, class A>
StateT<S, M, A> withStateT(Fn f, const StateT<S, M, A>& m) {
  if constexpr (platform::detail::overio::StackOverIO<M>)
    return platform::detail::overio::withHead<StateT<S, M, A>>([f](S&& s) { return S(std::invoke(f, std::as_const(s))); }, m);
  else
    return {[f, m](S s) { return platform::detail::deferRun<M>([f, m, s] { return m.runStateT(std::invoke(f, s)); }); }};
}
template <class Fn, class S, class A>
State<S, A> withState(Fn f, const State<S, A>& m) {
  return withStateT(std::move(f), m);
}

}  // namespace strata::strict

namespace strata {

namespace platform::detail::flat {
// The strict state carrier: the state m ends with goes on.
template <class S, class A, class B>
struct StateStep {
  using FnA = Function<::strata::Identity<std::pair<A, S>>(S)>;
  using FnB = Function<::strata::Identity<std::pair<B, S>>(S)>;
  using Keep = None;
  using Post = None;
  static None keep(const std::tuple<S>&) noexcept { return {}; }
  template <class K>
  static Step<FnB, std::tuple<S>, None> next(const K& k, std::pair<A, S>&& p, None) {
    return {std::invoke(k, p.first).runStateT, std::tuple<S>(std::move(p.second)), {}};
  }
};
}  // namespace platform::detail::flat

template <class S>
struct MonadTrans<TyTrans<strict::StateT, S>> {
  template <class MA>
  static strict::StateT<S, TagOf<MA>, ArgOf<MA>> lift(MA m) {
    using M = TagOf<MA>;
    using A = ArgOf<MA>;
    if constexpr (platform::detail::overio::OverIO<MA>)
      return platform::detail::overio::Flat<strict::StateT<S, M, A>>::template make<platform::detail::overio::LiftHeld<strict::StateT<S, M, A>, MA>>(std::move(m));
    else
      return {[m](S s) { return Monad<M>::bind(m, [s](const A& a) { return Applicative<M>::template pure<std::pair<A, S>>(std::pair<A, S>(a, s)); }); }};
  }
};

template <class S, class M>
  requires IsFunctor<M>
struct Functor<TyCon<strict::StateT, S, M>>
    : FunctorDefaults<Functor<TyCon<strict::StateT, S, M>>, TyCon<strict::StateT, S, M>> {
  template <class Fn, class A>
  static strict::StateT<S, M, ResultOf<Fn&, const A&>> fmap(Fn&& f, const strict::StateT<S, M, A>& m) {
    using B = ResultOf<Fn&, const A&>;
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::fmap(std::decay_t<Fn>(std::forward<Fn>(f)), m);
    else
      return {[f = std::decay_t<Fn>(std::forward<Fn>(f)), m](S s) {
      return Functor<M>::fmap([f](const std::pair<A, S>& p) { return std::pair<B, S>(std::invoke(f, p.first), p.second); },
                              ::strata::platform::detail::deferRun<M>([m, s] { return m.runStateT(s); }));
    }};
  }
};
template <class S, class M>
  requires IsMonad<M>
struct Monad<TyCon<strict::StateT, S, M>>
    : MonadDefaults<Monad<TyCon<strict::StateT, S, M>>, TyCon<strict::StateT, S, M>> {
  // The carrier f() makes, made when it runs.
  template <class Fn>
  static std::invoke_result_t<Fn&> defer(Fn&& f) {
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::defer(std::decay_t<Fn>(std::forward<Fn>(f)));
    else
      return {[f = std::decay_t<Fn>(std::forward<Fn>(f))](S s) {
        return ::strata::platform::detail::deferRun<M>([f, s] { return std::invoke(f).runStateT(s); });
      }};
  }
  template <class A, class B>
  static strict::StateT<S, M, B> then(const strict::StateT<S, M, A>& m, const strict::StateT<S, M, B>& k) {
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::then(m, k);
    else
      return MonadDefaults<Monad<TyCon<strict::StateT, S, M>>, TyCon<strict::StateT, S, M>>::then(m, k);
  }
  // A carrier passed as a temporary moves into the bind.
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(strict::StateT<S, M, A>&& m, Fn&& f) {
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::bind(std::move(m), std::decay_t<Fn>(std::forward<Fn>(f)));
    else
      return bind(std::as_const(m), std::forward<Fn>(f));
  }
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const strict::StateT<S, M, A>& m, Fn&& f) {
    if constexpr (platform::detail::overio::StackOverIO<M>) {
      return platform::detail::overio::bind(m, std::decay_t<Fn>(std::forward<Fn>(f)));
    } else if constexpr (std::same_as<M, TyIdentity>) {
      using Step = platform::detail::flat::StateStep<S, A, ArgOf<ResultOf<Fn&, const A&>>>;
      return {platform::detail::flat::bind<Step>(m.runStateT, std::decay_t<Fn>(std::forward<Fn>(f)))};
    } else {
      return {[k = std::decay_t<Fn>(std::forward<Fn>(f)), m](S s) {
        auto inner = deferM<M>([m, s] { return m.runStateT(s); });
        return Monad<M>::bind(inner, [k](const std::pair<A, S>& p) { return std::invoke(k, p.first).runStateT(p.second); });
      }};
    }
  }
};
template <class S, class M>
  requires IsMonad<M>
struct Applicative<TyCon<strict::StateT, S, M>>
    : ApplicativeDefaults<Applicative<TyCon<strict::StateT, S, M>>, TyCon<strict::StateT, S, M>>,
      platform::detail::overio::Loops<M> {
  template <class A>
  static strict::StateT<S, M, A> pure(A x) {
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::pure<strict::StateT<S, M, A>>(std::move(x));
    else
      return {[x](S s) { return Applicative<M>::template pure<std::pair<A, S>>(std::pair<A, S>(x, std::move(s))); }};
  }
  template <class A, class B>
  static strict::StateT<S, M, B> seqRight(const strict::StateT<S, M, A>& a, const strict::StateT<S, M, B>& b) {
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::then(a, b);
    else
      return ApplicativeDefaults<Applicative<TyCon<strict::StateT, S, M>>, TyCon<strict::StateT, S, M>>::seqRight(a, b);
  }
  // The first operand's effects and state change come first.
  template <class Fn, class A, class B>
  static strict::StateT<S, M, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const strict::StateT<S, M, A>& a,
                                                                         const strict::StateT<S, M, B>& b) {
    using Mon = Monad<TyCon<strict::StateT, S, M>>;
    return Mon::bind(a, [f = std::decay_t<Fn>(std::forward<Fn>(f)), b](const A& x) {
      return Functor<TyCon<strict::StateT, S, M>>::fmap([f, x](const B& y) { return std::invoke(f, x, y); }, b);
    });
  }
  // mapM over Identity as one loop that threads the state, so a long list
  // needs no C++ stack per element (the generic traversal nests a bind per
  // element). Over other monads the generic one runs, IO's in its loop.
  template <class Fn, class A>
    requires std::same_as<M, TyIdentity>
  static auto traverseList(Fn&& f, const List<A>& xs) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return strict::StateT<S, M, List<B>>{[f = std::decay_t<Fn>(std::forward<Fn>(f)), xs](S s) {
      std::vector<B> out;
      for (const A& x : xs) {
        std::pair<B, S> p = std::invoke(f, x).runStateT(std::move(s)).runIdentity;
        out.push_back(std::move(p.first));
        s = std::move(p.second);
      }
      return Identity<std::pair<List<B>, S>>(std::pair<List<B>, S>(List<B>(out), std::move(s)));
    }};
  }
};
template <class S, class M>
  requires IsMonadFail<M>
struct MonadFail<TyCon<strict::StateT, S, M>> {
  template <class A>
  static strict::StateT<S, M, A> fail_(const String& msg) {
    return {[msg](S) { return MonadFail<M>::template fail_<std::pair<A, S>>(msg); }};
  }
};
// Built when run: the carrier is a function.
template <class S, class M>
struct Defer<TyCon<strict::StateT, S, M>> : platform::detail::DeferCall {};
template <class S, class M>
  requires IsMonadPlus<M>
struct Alternative<TyCon<strict::StateT, S, M>>
    : AlternativeDefaults<Alternative<TyCon<strict::StateT, S, M>>, TyCon<strict::StateT, S, M>> {
  template <class A>
  static strict::StateT<S, M, A> empty() {
    return {[](S) { return Alternative<M>::template empty<std::pair<A, S>>(); }};
  }
  // Both alternatives start from the same state.
  template <class A>
  static strict::StateT<S, M, A> alt(const strict::StateT<S, M, A>& a, const strict::StateT<S, M, A>& b) {
    return {[a, b](S s) { return Alternative<M>::alt(a.runStateT(s), b.runStateT(s)); }};
  }
};
template <class S, class M>
  requires IsMonadPlus<M>
struct MonadPlus<TyCon<strict::StateT, S, M>>
    : MonadPlusDefaults<MonadPlus<TyCon<strict::StateT, S, M>>, TyCon<strict::StateT, S, M>> {};
template <class S, class M>
  requires IsMonadIO<M>
struct MonadIO<TyCon<strict::StateT, S, M>> {
  template <class A>
  static strict::StateT<S, M, A> liftIO(const IO<A>& m) {
    return MonadTrans<TyTrans<strict::StateT, S>>::lift(MonadIO<M>::liftIO(m));
  }
};

namespace strict {
// The inner catch of m run from the entry state; the handler runs from the
// same state, so the failed action's state changes are lost.
template <class Catch, class S, class M, class A, class Fn>
StateT<S, M, A> liftCatch(Catch catchInner, const StateT<S, M, A>& m, Fn h) {
  return {[catchInner, m, h](S s) {
    return App<M, std::pair<A, S>>(std::invoke(catchInner, m.runStateT(s), [h, s](const auto& e) { return std::invoke(h, e).runStateT(s); }));
  }};
}
// The inner listen (App<M, X> to App<M, pair<X, W>>) of m's step.
template <class Listen, class S, class M, class A>
auto liftListen(Listen listenInner, const StateT<S, M, A>& m) {
  using NW = ResultOf<Listen&, const App<M, std::pair<A, S>>&>;
  using W = typename ArgOf<NW>::second_type;
  return StateT<S, M, std::pair<A, W>>{[listenInner, m](S s) {
    return Functor<M>::fmap(
        [](const std::pair<std::pair<A, S>, W>& p) { return std::pair<std::pair<A, W>, S>(std::pair<A, W>(p.first.first, p.second), p.first.second); },
        std::invoke(listenInner, m.runStateT(std::move(s))));
  }};
}
// The inner pass (App<M, pair<X, F>> to App<M, X>) of m's step.
template <class Pass, class S, class M, class A, class F>
StateT<S, M, A> liftPass(Pass passInner, const StateT<S, M, std::pair<A, F>>& m) {
  return {[passInner, m](S s) {
    return App<M, std::pair<A, S>>(std::invoke(passInner, Functor<M>::fmap([](const std::pair<std::pair<A, F>, S>& p) {
      return std::pair<std::pair<A, S>, F>(std::pair<A, S>(p.first.first, p.second), p.first.second);
    }, m.runStateT(std::move(s)))));
  }};
}
}  // namespace strict

// The escape takes the state at entry (or, for liftCallCCCurrent, the one
// current where it is called).
template <class S, class CC, bool Current>
struct LiftedCallCC<TyTrans<strict::StateT, S>, CC, Current> {
  using N = typename CC::monad;
  using monad = TyCon<strict::StateT, S, N>;
  CC cc;
  template <class A, class Fn>
  strict::StateT<S, N, A> call(Fn f) const {
    return {[cc = cc, f](S s) {
      return cc.template call<std::pair<A, S>>([f, s](const auto& j) {
        auto k = platform::detail::liftEscape(j, [s]<class B>(const auto& j2, const A& a) {
          return strict::StateT<S, N, B>{[j2, a, s](S now) { return j2.template to<std::pair<B, S>>(std::pair<A, S>(a, Current ? now : s)); }};
        });
        return std::invoke(f, k).runStateT(s);
      });
    }};
  }
};

// A consumer of (value, state) pairs, in every state.
template <class S, class M>
  requires IsContravariant<M>
struct Contravariant<TyCon<strict::StateT, S, M>> {
  template <class Fn, class A>
  static strict::StateT<S, M, platform::detail::ParamOf_t<Fn>> contramap(Fn&& f, const strict::StateT<S, M, A>& x) {
    using B = platform::detail::ParamOf_t<Fn>;
    Function<std::pair<A, S>(std::pair<B, S>)> g = [f = std::decay_t<Fn>(std::forward<Fn>(f))](std::pair<B, S> p) {
      return std::pair<A, S>(f(p.first), p.second);
    };
    return {[g, x](S s) { return Contravariant<M>::contramap(g, x.runStateT(std::move(s))); }};
  }
};

}  // namespace strata
