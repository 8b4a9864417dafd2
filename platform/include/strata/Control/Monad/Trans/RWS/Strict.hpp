// The strict reader-writer-state transformer: strict::RWST<R, W, S, M, A> is
// a function of an environment and a state to an M action yielding the
// triple (value, new state, output), stored as a Function. Outputs combine
// with W's mappend, the first step's on the left; each bind takes the
// triple apart as soon as the inner action has produced it.
//
//   using Tg = TyCon<strict::RWST, Int, String, Int, TyIdentity>;
//   auto m = strata::then(strict::tell<Int, Int>(String("a")), strict::ask<Int, String, Int>());
//   auto [a, s, w] = strict::runRWS(m, Int(1), Int(0));   // (1, 0, "a")
#pragma once

#include <tuple>
#include <utility>

#include "strata/Control/Monad/Trans/Class.hpp"
#include "strata/Control/Monad/Trans/Composed.hpp"
#include "strata/Control/Monad/Trans/FlatBind.hpp"
#include "strata/Control/Monad/Trans/OverIO.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Function.hpp"
#include "strata/System/IO.hpp"

namespace strata::strict {

// The triple inside M is ordered value, state, output, while the template parameters put W before
// S; code that indexes the tuple relies on 0, 1, 2 meaning A, S, W. The environment goes in but
// does not come out, so whoever runs a second step has to have kept its own copy.
template <class R, class W, class S, class M, class A>
struct RWST {
  using value_type = A;
  // The inputs are taken by value, so a caller that needs the environment or state again, as bind
  // and liftCatch do, must copy them before the call.
  Function<App<M, std::tuple<A, S, W>>(R, S)> runRWST;
};
template <class R, class W, class S, class A>
using RWS = RWST<R, W, S, TyIdentity, A>;

}  // namespace strata::strict

namespace strata::platform::detail::overio {
// The strict reader-writer-state carrier over a stack over IO: the
// environment and the state are the outermost inputs (the environment
// kept across a bind, the state in the output); what a step writes is its
// Post, put before the output of what follows it.
template <class R, class W, class S, class M, class A, class FI = Flat<App<M, std::tuple<A, S, W>>>>
using RWSLayer = FunctionLayer2<strict::RWST<R, W, S, M, A>, Function<App<M, std::tuple<A, S, W>>(R, S)>,
                                &strict::RWST<R, W, S, M, A>::runRWST, App<M, std::tuple<A, S, W>>, R, S,
                                Cons<Maybe<W>, typename FI::Post>>;
// Chosen when the inner action, with the whole triple as its value, is itself a stack over IO.
// Each member does this layer's part on the head of a Cons and hands the tail to FI, the same
// description one layer further in. Out is simply FI's Out, because this layer's result is nothing
// more than FI's value being a triple.
template <class R, class W, class S, class M, class A>
  requires OverIO<App<M, std::tuple<A, S, W>>>
struct Flat<strict::RWST<R, W, S, M, A>> : RWSLayer<R, W, S, M, A> {
  using FI = Flat<App<M, std::tuple<A, S, W>>>;
  using In = Cons<R, Cons<S, typename FI::In>>;
  using Out = typename FI::Out;
  using Keep = Cons<R, typename FI::Keep>;
  using Post = Cons<Maybe<W>, typename FI::Post>;
  using value = A;
  // The same stack with another value type; R, W, S and M stay fixed across a bind.
  template <class B>
  using With = strict::RWST<R, W, S, M, B>;
  // Copies the environment out of the input before the left side of a bind consumes it. The state
  // is left out since the left side's triple brings a newer one.
  static Keep keep(const In& in) { return Keep{in.head, FI::keep(in.tail.tail)}; }
  // An empty Maybe stands for "nothing written", which lets addPost skip the mappend instead of
  // combining with an mempty.
  static Post emptyPost() { return Post{Maybe<W>(), FI::emptyPost()}; }
  // Ends a step that wrote nothing: the state still in the input becomes the resulting state, and
  // mempty fills the output slot.
  static Out finish(A&& a, In&& in) {
    return FI::finish(std::tuple<A, S, W>(std::move(a), std::move(in.tail.head), Monoid<W>::mempty()),
                      std::move(in.tail.tail));
  }
  // Ends a step that may have written. The triple needs a real W, so an empty head is turned into
  // mempty here, and the inner layers' Post goes on to FI.
  static Out finishPost(A&& a, In&& in, Post&& post) {
    W w = post.head ? std::move(*post.head) : Monoid<W>::mempty();
    return FI::finishPost(std::tuple<A, S, W>(std::move(a), std::move(in.tail.head), std::move(w)),
                          std::move(in.tail.tail), std::move(post.tail));
  }
  // The left side's output on the left of the right side's.
  static void addPost(Post&& post, Out& o) {
    // The inner layers get their part first, whether or not this layer wrote anything; the early
    // return below must therefore stay after this call.
    FI::addPost(std::move(post.tail), o);
    if (!post.head) return;
    // With "a" in the Post and "b" in the triple, the triple ends up with "ab". If the inner
    // result holds no triple, valueIn gives null and there is no output to add to, so this layer's
    // Post is dropped.
    if (std::tuple<A, S, W>* t = FI::valueIn(o)) std::get<2>(*t) = Monoid<W>::mappend(*post.head, std::get<2>(*t));
  }
  // Points into the triple held by o, so the pointer is good only as long as o is neither moved
  // nor destroyed. Null is passed up when the inner result has no value.
  static A* valueIn(Out& o) noexcept {
    std::tuple<A, S, W>* t = FI::valueIn(o);
    return t ? &std::get<0>(*t) : nullptr;
  }
  // Opens the left side's result for a bind whose continuation yields a B. FI sees that
  // continuation as yielding a triple, hence its split is asked for tuple<B, S, W>. If there is a
  // value, go gets it with a fresh input; stop is handed to FI as it is, since this layer has no
  // way of its own to end early.
  template <class B, class Go, class Stop>
  [[gnu::always_inline]] static auto split(Out&& o, Keep&& k, Go&& go, Stop&& stop) {
    return FI::template split<std::tuple<B, S, W>>(
        std::move(o), std::move(k.tail),
        [&](std::tuple<A, S, W>&& t, typename FI::In&& i, typename FI::Post&& post) __attribute__((always_inline)) {
          // The next step's input is put together from two sources: the environment from what keep
          // saved, the state from the triple the left side just produced. Only k.tail was handed
          // to FI above, so k.head is still intact here.
          return go(std::move(std::get<0>(t)), In{std::move(k.head), Cons<S, typename FI::In>{std::move(std::get<1>(t)), std::move(i)}},
                    written(std::move(std::get<2>(t)), std::move(post)));
        },
        std::forward<Stop>(stop));
  }
  // For the lift (LiftHeld): the state goes on with the lifted value, and
  // nothing is written.
  using Held = S;
  // Returns a reference into the input, not a new S, so it has to be used while that input is
  // alive.
  static S&& held(In& in) noexcept { return std::move(in.tail.head); }
  // Rebuilds the triple around a value that came from the inner monad. The inner action knows
  // nothing of S, which is why the state is passed separately, while the inner layers' own input
  // and Post go through unchanged.
  static Out lifted(A&& a, S&& s, typename FI::In&& in, typename FI::Post&& post) {
    return FI::finishPost(std::tuple<A, S, W>(std::move(a), std::move(s), Monoid<W>::mempty()), std::move(in),
                          std::move(post));
  }
};
// A step of the carrier that needs no machine: f(r, s) with the
// environment and the state to change in place; one that writes,
// f(r, s, w) with the output to fill.
template <class R, class W, class S, class M, class A, class Fn>
strict::RWST<R, W, S, M, A> rwsNow(Fn f) {
  using F = Flat<strict::RWST<R, W, S, M, A>>;
  // A stateless f makes a stateless step (get, ask: one node per process).
  if constexpr (std::is_invocable_v<const Fn&, const R&, S&, Maybe<W>&>)
    return now<strict::RWST<R, W, S, M, A>>([f = std::move(f)](typename F::In& in, typename F::Post& post) {
      // f works on the state in the input itself, so what it assigns is the state the next step
      // sees. The output slot is a Maybe that f may leave empty; the environment is passed as
      // const because a step cannot change it for later steps.
      return A(std::invoke(f, std::as_const(in.head), in.tail.head, post.head));
    });
  else if constexpr (kStateless<Fn>)
    return now<strict::RWST<R, W, S, M, A>>(
        [](typename F::In& in) { return A(std::invoke(Fn(), std::as_const(in.head), in.tail.head)); });
  else
    return now<strict::RWST<R, W, S, M, A>>(
        [f = std::move(f)](typename F::In& in) { return A(std::invoke(f, std::as_const(in.head), in.tail.head)); });
}
}  // namespace strata::platform::detail::overio

namespace strata::strict {

template <class R, class W, class S, class M, class A>
App<M, std::tuple<A, S, W>> runRWST(const RWST<R, W, S, M, A>& m, R r, S s) {
  return m.runRWST(std::move(r), std::move(s));
}
// The value and the output.
template <class R, class W, class S, class M, class A>
App<M, std::pair<A, W>> evalRWST(const RWST<R, W, S, M, A>& m, R r, S s) {
  // Mapping inside M keeps M's own effects; only the state is dropped from the triple.
  return Functor<M>::fmap([](const std::tuple<A, S, W>& t) { return std::pair<A, W>(std::get<0>(t), std::get<2>(t)); },
                          m.runRWST(std::move(r), std::move(s)));
}
// The final state and the output.
template <class R, class W, class S, class M, class A>
App<M, std::pair<S, W>> execRWST(const RWST<R, W, S, M, A>& m, R r, S s) {
  // Mapping inside M keeps M's own effects; only the value is dropped from the triple.
  return Functor<M>::fmap([](const std::tuple<A, S, W>& t) { return std::pair<S, W>(std::get<1>(t), std::get<2>(t)); },
                          m.runRWST(std::move(r), std::move(s)));
}
template <class R, class W, class S, class A>
std::tuple<A, S, W> runRWS(const RWS<R, W, S, A>& m, R r, S s) {
  return m.runRWST(std::move(r), std::move(s)).runIdentity;
}
// For the m at the top of the file, run with 1 and 0, this gives (1, "a").
template <class R, class W, class S, class A>
std::pair<A, W> evalRWS(const RWS<R, W, S, A>& m, R r, S s) {
  return evalRWST(m, std::move(r), std::move(s)).runIdentity;
}
// For the m at the top of the file, run with 1 and 0, this gives (0, "a"): neither tell nor ask
// touches the state.
template <class R, class W, class S, class A>
std::pair<S, W> execRWS(const RWS<R, W, S, A>& m, R r, S s) {
  return execRWST(m, std::move(r), std::move(s)).runIdentity;
}

// The carrier of a function from environment and state to (value, state, output).
template <class R, class W, class S, class M = TyIdentity, class Fn>
  requires IsMonad<M>
auto rws(Fn f) {
  using T = ResultOf<Fn&, const R&, const S&>;
  using A = std::tuple_element_t<0, T>;
  // Over IO the function becomes a step that updates the state in place; for other monads the
  // triple it returns is passed whole to pure. A is read from the triple's first element, so f
  // must return a tuple even when one part is of no interest.
  if constexpr (platform::detail::overio::StackOverIO<M>)
    return platform::detail::overio::rwsNow<R, W, S, M, A>([f](const R& r, S& s, Maybe<W>& w) {
      // f reads the state through a reference to the very object assigned next, so its whole
      // result has to exist before s is overwritten.
      T t = std::invoke(f, r, std::as_const(s));
      s = std::move(std::get<1>(t));
      // The slot is filled even if f returned an empty output, so this counts as a write and is
      // combined like one.
      w = std::move(std::get<2>(t));
      return std::move(std::get<0>(t));
    });
  else
    return RWST<R, W, S, M, A>{[f](R r, S s) { return Applicative<M>::template pure<T>(std::invoke(f, r, s)); }};
}
// The inner action changed by f (which may change the monad, value and output).
template <class Fn, class R, class W, class S, class M, class A>
auto mapRWST(Fn f, const RWST<R, W, S, M, A>& m) {
  using NT = ResultOf<Fn&, const App<M, std::tuple<A, S, W>>&>;
  using T = ArgOf<NT>;
  // The new monad, value and output types are read off f's result, but S is kept from m: the
  // triple f's action yields must still carry an S in the middle.
  return RWST<R, std::tuple_element_t<2, T>, S, TagOf<NT>, std::tuple_element_t<0, T>>{
      [f, m](R r, S s) { return std::invoke(f, m.runRWST(std::move(r), std::move(s))); }};
}
// m run with the environment and state f makes of the ones given (f gives a pair).
template <class Q, class Fn, class R, class W, class S, class M, class A>
RWST<Q, W, S, M, A> withRWST(Fn f, const RWST<R, W, S, M, A>& m) {
  // The pair is environment first, state second. With f(q, s) = (q + 1, s * 2), running at q = 3
  // and s = 5 runs m with environment 4 and state 10. The state that comes out is m's; it is not
  // mapped back.
  return {[f, m](Q q, S s) {
    return ::strata::platform::detail::deferRun<M>([f, m, q, s] {
      std::pair<R, S> p = std::invoke(f, q, s);
      return m.runRWST(std::move(p.first), std::move(p.second));
    });
  }};
}

template <class R, class W, class S, class M = TyIdentity, class Fn>
  requires IsMonad<M> && IsMonoid<W>
RWST<R, W, S, M, ResultOf<Fn&, const R&>> reader(Fn f) {
  using A = ResultOf<Fn&, const R&>;
  // The two-argument form of the step has no output slot, so it leaves the Post empty; the other
  // branch has to supply mempty itself, as every triple needs a W.
  if constexpr (platform::detail::overio::StackOverIO<M>)
    return platform::detail::overio::rwsNow<R, W, S, M, A>([f](const R& r, S&) { return A(std::invoke(f, r)); });
  else
    return {[f](R r, S s) { return ::strata::platform::detail::pureTriple<M>(std::invoke(f, r), std::move(s), Monoid<W>::mempty()); }};
}
template <class R, class W, class S, class M = TyIdentity>
  requires IsMonad<M> && IsMonoid<W>
RWST<R, W, S, M, R> ask() {
  // This lambda must stay free of captures for rwsNow to take its stateless branch and share one
  // node.
  if constexpr (platform::detail::overio::StackOverIO<M>)
    return platform::detail::overio::rwsNow<R, W, S, M, R>([](const R& r, S&) { return R(r); });
  else
    return {[](R r, S s) { return ::strata::platform::detail::pureTriple<M>(std::move(r), std::move(s), Monoid<W>::mempty()); }};
}
// Another name for reader, taking the same explicit arguments.
template <class R, class W, class S, class M = TyIdentity, class Fn>
  requires IsMonad<M> && IsMonoid<W>
RWST<R, W, S, M, ResultOf<Fn&, const R&>> asks(Fn f) {
  return reader<R, W, S, M>(std::move(f));
}
// m run in the environment f makes; its state and output pass through.
template <class Fn, class R, class W, class S, class M, class A>
RWST<R, W, S, M, A> local(Fn f, const RWST<R, W, S, M, A>& m) {
  // Over IO only the head of m's input is replaced, so no extra bind is needed. The change ends
  // with m, because a bind around it hands on the environment it kept itself: with f adding 1 and
  // an environment of 1, an ask inside local yields 2 and an ask after it yields 1.
  if constexpr (platform::detail::overio::StackOverIO<M>)
    return platform::detail::overio::withHead<RWST<R, W, S, M, A>>([f](R&& r) { return R(std::invoke(f, std::as_const(r))); }, m);
  else
    return {[f, m](R r, S s) { return ::strata::platform::detail::deferRun<M>([f, m, r, s] { return m.runRWST(std::invoke(f, r), s); }); }};
}
// A and W are deduced from the pair, so a caller names just R, S and perhaps M. W need not be a
// monoid here since no mempty is made; that is asked for once the result is bound.
template <class R, class S, class M = TyIdentity, class A, class W>
  requires IsMonad<M>
RWST<R, W, S, M, A> writer(std::pair<A, W> p) {
  if constexpr (platform::detail::overio::StackOverIO<M>)
    return platform::detail::overio::rwsNow<R, W, S, M, A>([p](const R&, S&, Maybe<W>& w) {
      // Copied rather than moved, so that the captured pair is still whole when the same carrier
      // is run again.
      w = p.second;
      return p.first;
    });
  else
    return {[p](R, S s) { return ::strata::platform::detail::pureTriple<M>(p.first, std::move(s), p.second); }};
}
// W is deduced from the argument, hence tell<Int, Int>(...) names R and S only.
template <class R, class S, class M = TyIdentity, class W>
  requires IsMonad<M>
RWST<R, W, S, M, Unit> tell(W w) {
  if constexpr (platform::detail::overio::StackOverIO<M>)
    return platform::detail::overio::rwsNow<R, W, S, M, Unit>([w](const R&, S&, Maybe<W>& out) {
      // Fills the slot of this step alone; joining it with what other steps wrote is left to bind.
      out = w;
      return unit;
    });
  else
    return {[w](R, S s) { return ::strata::platform::detail::pureTriple<M>(unit, std::move(s), w); }};
}
// m's value paired with its own output (which is still written).
template <class R, class W, class S, class M, class A>
RWST<R, W, S, M, std::pair<A, W>> listen(const RWST<R, W, S, M, A>& m) {
  // listens is defined further down and is found through m's type when this template is
  // instantiated.
  return listens([](const W& w) { return w; }, m);
}
template <class Fn, class R, class W, class S, class M, class A>
RWST<R, W, S, M, std::pair<A, ResultOf<Fn&, const W&>>> listens(Fn f, const RWST<R, W, S, M, A>& m) {
  using B = ResultOf<Fn&, const W&>;
  using T = std::tuple<std::pair<A, B>, S, W>;
  // f only looks at the output, which goes on unchanged. If m yields 7 and writes "ab", and f
  // takes the length, the result is the value (7, 2) with "ab" still written.
  return {[f, m](R r, S s) {
    return Functor<M>::fmap(
        [f](const std::tuple<A, S, W>& t) { return T(std::pair<A, B>(std::get<0>(t), std::invoke(f, std::get<2>(t))), std::get<1>(t), std::get<2>(t)); },
        m.runRWST(std::move(r), std::move(s)));
  }};
}
// m yields a value and a function, which changes m's output.
template <class R, class W, class S, class M, class A, class Fn>
RWST<R, W, S, M, A> pass(const RWST<R, W, S, M, std::pair<A, Fn>>& m) {
  // The function travels as part of m's value and is taken off here, so the result yields a plain
  // A.
  return {[m](R r, S s) {
    return Functor<M>::fmap(
        [](const std::tuple<std::pair<A, Fn>, S, W>& t) {
          // Both names refer into a const triple, so Fn must be callable as const and the value is
          // copied into the new triple.
          const auto& [a, f] = std::get<0>(t);
          return std::tuple<A, S, W>(a, std::get<1>(t), W(std::invoke(f, std::get<2>(t))));
        },
        m.runRWST(std::move(r), std::move(s)));
  }};
}
template <class Fn, class R, class W, class S, class M, class A>
RWST<R, W, S, M, A> censor(Fn f, const RWST<R, W, S, M, A>& m) {
  // f gets m's combined output once, not each tell separately, and outputs of steps outside m are
  // out of its reach: in a tell of "a" followed by a censored tell of "b", f sees "b".
  return {[f, m](R r, S s) {
    return Functor<M>::fmap(
        [f](const std::tuple<A, S, W>& t) { return std::tuple<A, S, W>(std::get<0>(t), std::get<1>(t), W(std::invoke(f, std::get<2>(t)))); },
        m.runRWST(std::move(r), std::move(s)));
  }};
}
// The transition is applied when the step runs.
template <class R, class W, class S, class M = TyIdentity, class Fn>
  requires IsMonad<M> && IsMonoid<W>
auto state(Fn f) {
  using P = ResultOf<Fn&, const S&>;
  using A = typename P::first_type;
  // f returns a pair with the value first and the new state second. With f(s) = (s, s + 1) and a
  // state of 5, the step yields 5 and leaves 6.
  if constexpr (platform::detail::overio::StackOverIO<M>)
    return platform::detail::overio::rwsNow<R, W, S, M, A>([f](const R&, S& s) {
      // The pair is complete before s is assigned, because f reads s by reference.
      P p = std::invoke(f, std::as_const(s));
      s = std::move(p.second);
      return std::move(p.first);
    });
  else
    return RWST<R, W, S, M, A>{[f](R, S s) {
      P p = std::invoke(f, s);
      return ::strata::platform::detail::pureTriple<M>(std::move(p.first), std::move(p.second), Monoid<W>::mempty());
    }};
}
template <class R, class W, class S, class M = TyIdentity>
  requires IsMonad<M> && IsMonoid<W>
RWST<R, W, S, M, S> get() {
  // The state is needed twice, as the value and as the state going on, so both branches copy it;
  // moving it into one place would spoil the other.
  if constexpr (platform::detail::overio::StackOverIO<M>)
    return platform::detail::overio::rwsNow<R, W, S, M, S>([](const R&, S& s) { return S(s); });
  else
    return {[](R, S s) { return ::strata::platform::detail::pureTriple<M>(s, s, Monoid<W>::mempty()); }};
}
template <class R, class W, class S, class M = TyIdentity>
  requires IsMonad<M> && IsMonoid<W>
RWST<R, W, S, M, Unit> put(S s) {
  // The incoming state is ignored. The new one is copied out of the capture, so running the
  // carrier again sets the same state.
  if constexpr (platform::detail::overio::StackOverIO<M>)
    return platform::detail::overio::rwsNow<R, W, S, M, Unit>([s](const R&, S& now) {
      now = s;
      return unit;
    });
  else
    return {[s](R, S) { return ::strata::platform::detail::pureTriple<M>(unit, s, Monoid<W>::mempty()); }};
}
template <class R, class W, class S, class M = TyIdentity, class Fn>
  requires IsMonad<M> && IsMonoid<W>
RWST<R, W, S, M, Unit> modify(Fn f) {
  if constexpr (platform::detail::overio::StackOverIO<M>)
    return platform::detail::overio::rwsNow<R, W, S, M, Unit>([f](const R&, S& s) {
      // f receives the old state as an rvalue and can reuse its storage; it must return its
      // result, since what it leaves in its argument is overwritten.
      s = S(std::invoke(f, std::move(s)));
      return unit;
    });
  else
    return {[f](R, S s) { return ::strata::platform::detail::pureTriple<M>(unit, S(std::invoke(f, std::move(s))), Monoid<W>::mempty()); }};
}
template <class R, class W, class S, class M = TyIdentity, class Fn>
  requires IsMonad<M> && IsMonoid<W>
RWST<R, W, S, M, Unit> modifyStrict(Fn f) {
  // modify already calls f while the step runs and stores a finished S, so no separate strict form
  // is needed.
  return modify<R, W, S, M>(std::move(f));
}
template <class R, class W, class S, class M = TyIdentity, class Fn>
  requires IsMonad<M> && IsMonoid<W>
RWST<R, W, S, M, ResultOf<Fn&, const S&>> gets(Fn f) {
  using A = ResultOf<Fn&, const S&>;
  if constexpr (platform::detail::overio::StackOverIO<M>)
    return platform::detail::overio::rwsNow<R, W, S, M, A>([f](const R&, S& s) { return A(std::invoke(f, std::as_const(s))); });
  else
    return {[f](R, S s) {
      // a has to be computed on its own line: as arguments of one call, the read of s and the move
      // from it would have no fixed order.
      auto a = std::invoke(f, s);
      return ::strata::platform::detail::pureTriple<M>(std::move(a), std::move(s), Monoid<W>::mempty());
    }};
}

}  // namespace strata::strict

namespace strata {

namespace platform::detail::flat {
// The strict reader-writer-state carrier: the environment is read again,
// the state goes on, and m's output goes on the left of the continuation's.
template <class R, class W, class S, class A, class B>
struct RWSStep {
  using FnA = Function<::strata::Identity<std::tuple<A, S, W>>(R, S)>;
  using FnB = Function<::strata::Identity<std::tuple<B, S, W>>(R, S)>;
  using Keep = R;
  using Post = W;
  // The left side takes the inputs by value and gives back only a state, so the environment is
  // saved here for next.
  static R keep(const std::tuple<R, S>& in) { return std::get<0>(in); }
  // Calls the continuation with the left side's value and returns what is needed to run it: its
  // function, its inputs (the saved environment and the left side's new state), and the left
  // side's output, held back until finish.
  template <class K>
  static Step<FnB, std::tuple<R, S>, W> next(const K& k, std::tuple<A, S, W>&& t, R&& r) {
    return {std::invoke(k, std::get<0>(t)).runRWST, std::tuple<R, S>(std::move(r), std::move(std::get<1>(t))), std::move(std::get<2>(t))};
  }
  // Runs once the continuation's triple u is there. Value and state are u's; the held output goes
  // in front, so w = "a" and u = (1, 0, "b") give (1, 0, "ab").
  static std::tuple<B, S, W> finish(W&& w, std::tuple<B, S, W>&& u) {
    return {std::move(std::get<0>(u)), std::move(std::get<1>(u)), Monoid<W>::mappend(w, std::get<2>(u))};
  }
};
}  // namespace platform::detail::flat

// Only mempty is asked of W: a lifted action has no access to the state or the output, so it
// leaves the first as it was and adds nothing to the second.
template <class R, class W, class S>
  requires IsMonoid<W>
struct MonadTrans<TyTrans<strict::RWST, R, W, S>> {
  template <class MA>
  static strict::RWST<R, W, S, TagOf<MA>, ArgOf<MA>> lift(const MA& m) {
    using M = TagOf<MA>;
    using A = ArgOf<MA>;
    using T = strict::RWST<R, W, S, M, A>;
    // The IO branch goes through Flat's Held, held and lifted, which carry the state past the
    // inner action. The other branch does the same with a closure: s is captured before m runs and
    // put back beside m's value.
    if constexpr (platform::detail::overio::OverIO<MA>)
      return platform::detail::overio::Flat<T>::template make<platform::detail::overio::LiftHeld<T, MA>>(m);
    else
      return {[m](R, S s) { return Monad<M>::bind(m, [s](const A& a) { return ::strata::platform::detail::pureTriple<M>(a, s, Monoid<W>::mempty()); }); }};
  }
};

// Needs no monoid: one output is passed along and nothing is combined.
template <class R, class W, class S, class M>
  requires IsFunctor<M>
struct Functor<TyCon<strict::RWST, R, W, S, M>>
    : FunctorDefaults<Functor<TyCon<strict::RWST, R, W, S, M>>, TyCon<strict::RWST, R, W, S, M>> {
  template <class Fn, class A>
  static strict::RWST<R, W, S, M, ResultOf<Fn&, const A&>> fmap(Fn&& f, const strict::RWST<R, W, S, M, A>& m) {
    using B = ResultOf<Fn&, const A&>;
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::fmap(std::decay_t<Fn>(std::forward<Fn>(f)), m);
    else
    return {[f = std::decay_t<Fn>(std::forward<Fn>(f)), m](R r, S s) {
      // f is applied to the value alone, with state and output copied across. The run of m sits
      // inside deferRun, so m and its inputs are captured by copy.
      return Functor<M>::fmap(
          [f](const std::tuple<A, S, W>& t) { return std::tuple<B, S, W>(std::invoke(f, std::get<0>(t)), std::get<1>(t), std::get<2>(t)); },
          ::strata::platform::detail::deferRun<M>([m, r, s] { return m.runRWST(r, s); }));
    }};
  }
};
template <class R, class W, class S, class M>
  requires IsMonad<M> && IsMonoid<W>
struct Monad<TyCon<strict::RWST, R, W, S, M>>
    : MonadDefaults<Monad<TyCon<strict::RWST, R, W, S, M>>, TyCon<strict::RWST, R, W, S, M>> {
  // The carrier f() makes, made when it runs.
  template <class Fn>
  static std::invoke_result_t<Fn&> defer(Fn&& f) {
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::defer(std::decay_t<Fn>(std::forward<Fn>(f)));
    else
      return {[f = std::decay_t<Fn>(std::forward<Fn>(f))](R r, S s) {
        // f is called afresh for each run, and the carrier it makes is run at once with the inputs
        // given. f should therefore give an equivalent carrier each time.
        return ::strata::platform::detail::deferRun<M>([f, r, s] { return std::invoke(f).runRWST(r, s); });
      }};
  }
  template <class A, class B>
  static strict::RWST<R, W, S, M, B> then(const strict::RWST<R, W, S, M, A>& m, const strict::RWST<R, W, S, M, B>& k) {
    // k is a finished carrier here and not a function of m's value, so the IO stack can chain the
    // two directly; its state and output are still threaded as in bind.
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::then(m, k);
    else
      return MonadDefaults<Monad<TyCon<strict::RWST, R, W, S, M>>, TyCon<strict::RWST, R, W, S, M>>::then(m, k);
  }
  // A carrier passed as a temporary moves into the bind.
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(strict::RWST<R, W, S, M, A>&& m, Fn&& f) {
    // Only the IO branch makes use of the temporary; other monads go on to the const overload
    // below.
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::bind(std::move(m), std::decay_t<Fn>(std::forward<Fn>(f)));
    else
      return bind(std::as_const(m), std::forward<Fn>(f));
  }
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const strict::RWST<R, W, S, M, A>& m, Fn&& f) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    // Three routes with one meaning: the continuation gets the first environment and the left
    // side's new state, and the outputs are joined left to right. A change to that rule has to be
    // made in Flat, in RWSStep and in the closure below.
    if constexpr (platform::detail::overio::StackOverIO<M>) {
      return platform::detail::overio::bind(m, std::decay_t<Fn>(std::forward<Fn>(f)));
    } else if constexpr (std::same_as<M, TyIdentity>) {
      using Step = ::strata::platform::detail::flat::RWSStep<R, W, S, A, B>;
      // Identity has no effects to sequence, so the bind is described by RWSStep's keep, next and
      // finish instead of nested closures.
      return {::strata::platform::detail::flat::bind<Step>(m.runRWST, std::decay_t<Fn>(std::forward<Fn>(f)))};
    } else {
      return {[k = std::decay_t<Fn>(std::forward<Fn>(f)), m](R r, S s) {
        // r and s are copied, not moved: r is needed again for the continuation, and the carrier
        // may be run more than once.
        auto inner = deferM<M>([m, r, s] { return m.runRWST(r, s); });
        return Monad<M>::bind(inner, [k, r](const std::tuple<A, S, W>& t) {
          // Copied out because t is just a reference for the length of this callback, while the
          // function given to fmap may be called later.
          W w = std::get<2>(t);
          // The continuation runs with the original r and the state from t. If m left (1, 5, "a")
          // and the continuation, started at state 5, gives (2, 6, "b"), the whole gives (2, 6,
          // "ab").
          return Functor<M>::fmap(
              [w](const std::tuple<B, S, W>& u) { return std::tuple<B, S, W>(std::get<0>(u), std::get<1>(u), Monoid<W>::mappend(w, std::get<2>(u))); },
              std::invoke(k, std::get<0>(t)).runRWST(r, std::get<1>(t)));
        });
      }};
    }
  }
};
template <class R, class W, class S, class M>
  requires IsMonad<M> && IsMonoid<W>
struct Applicative<TyCon<strict::RWST, R, W, S, M>>
    : ApplicativeDefaults<Applicative<TyCon<strict::RWST, R, W, S, M>>, TyCon<strict::RWST, R, W, S, M>>,
      platform::detail::overio::Loops<M> {
  template <class A>
  static strict::RWST<R, W, S, M, A> pure(A x) {
    // Leaves the state as it came and writes nothing, which makes pure neutral on either side of a
    // bind.
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::pure<strict::RWST<R, W, S, M, A>>(std::move(x));
    else
      return {[x](R, S s) { return ::strata::platform::detail::pureTriple<M>(x, std::move(s), Monoid<W>::mempty()); }};
  }
  template <class A, class B>
  static strict::RWST<R, W, S, M, B> seqRight(const strict::RWST<R, W, S, M, A>& a, const strict::RWST<R, W, S, M, B>& b) {
    // a's value is dropped but its state and output are not: b starts from the state a left, and
    // a's output stands before b's.
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::then(a, b);
    else
      return ApplicativeDefaults<Applicative<TyCon<strict::RWST, R, W, S, M>>, TyCon<strict::RWST, R, W, S, M>>::seqRight(a, b);
  }
  template <class Fn, class A, class B>
  static strict::RWST<R, W, S, M, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const strict::RWST<R, W, S, M, A>& a,
                                                                            const strict::RWST<R, W, S, M, B>& b) {
    using T = TyCon<strict::RWST, R, W, S, M>;
    // Going through bind fixes the order: a runs first and b sees the state it left. Running both
    // from the entry state would lose a's changes.
    return ::strata::platform::detail::liftA2ByBind<T, A, B>(std::forward<Fn>(f), a, b);
  }
};
template <class R, class W, class S, class M>
  requires IsMonadFail<M> && IsMonoid<W>
struct MonadFail<TyCon<strict::RWST, R, W, S, M>> {
  template <class A>
  static strict::RWST<R, W, S, M, A> fail_(const String& msg) {
    // The failure is M's own, raised at the triple type, so neither a state nor an output comes
    // with it. It arises when the carrier is run, not when it is built.
    return {[msg](R, S) { return MonadFail<M>::template fail_<std::tuple<A, S, W>>(msg); }};
  }
};
// Built when run: the carrier is a function.
template <class R, class W, class S, class M>
struct Defer<TyCon<strict::RWST, R, W, S, M>> : platform::detail::DeferCall {};
template <class R, class W, class S, class M>
  requires IsMonadPlus<M> && IsMonoid<W>
struct Alternative<TyCon<strict::RWST, R, W, S, M>>
    : AlternativeDefaults<Alternative<TyCon<strict::RWST, R, W, S, M>>, TyCon<strict::RWST, R, W, S, M>> {
  template <class A>
  static strict::RWST<R, W, S, M, A> empty() {
    // The environment and state are ignored, as M's empty has no triple to put them in.
    return {[](R, S) { return Alternative<M>::template empty<std::tuple<A, S, W>>(); }};
  }
  // Both alternatives start from the same environment and state.
  template <class A>
  static strict::RWST<R, W, S, M, A> alt(const strict::RWST<R, W, S, M, A>& a, const strict::RWST<R, W, S, M, A>& b) {
    // r and s are copied into both calls, so b never sees a's state changes. Both M actions are
    // built before M's alt gets to choose; which of them takes effect is M's decision.
    return {[a, b](R r, S s) { return Alternative<M>::alt(a.runRWST(r, s), b.runRWST(r, s)); }};
  }
};
template <class R, class W, class S, class M>
  requires IsMonadPlus<M> && IsMonoid<W>
struct MonadPlus<TyCon<strict::RWST, R, W, S, M>>
    : MonadPlusDefaults<MonadPlus<TyCon<strict::RWST, R, W, S, M>>, TyCon<strict::RWST, R, W, S, M>> {};
template <class R, class W, class S, class M>
  requires IsMonadIO<M> && IsMonoid<W>
struct MonadIO<TyCon<strict::RWST, R, W, S, M>> {
  template <class A>
  static strict::RWST<R, W, S, M, A> liftIO(const IO<A>& m) {
    // Two hops: M first takes in the IO action, then lift adds the unchanged state and an empty
    // output.
    return MonadTrans<TyTrans<strict::RWST, R, W, S>>::lift(MonadIO<M>::liftIO(m));
  }
};

namespace strict {
// The handler runs with the same environment and entry state; the failed
// action's state changes and output are lost.
template <class Catch, class R, class W, class S, class M, class A, class Fn>
RWST<R, W, S, M, A> liftCatch(Catch catchInner, const RWST<R, W, S, M, A>& m, Fn h) {
  // r and s are captured again for the handler, which is why they are copied and not moved into m.
  // The handler's parameter is generic because its error type is set by catchInner, not by this
  // carrier.
  return {[catchInner, m, h](R r, S s) {
    return App<M, std::tuple<A, S, W>>(std::invoke(catchInner, m.runRWST(r, s), [h, r, s](const auto& e) { return std::invoke(h, e).runRWST(r, s); }));
  }};
}
}  // namespace strict
// An escape writes nothing and keeps the entry state (or the current one,
// for liftCallCCCurrent).
template <class R, class W, class S, class CC, bool Current>
struct LiftedCallCC<TyTrans<strict::RWST, R, W, S>, CC, Current> {
  using N = typename CC::monad;
  using monad = TyCon<strict::RWST, R, W, S, N>;
  // The inner monad's callCC; call uses it at the triple type, so a jump has to deliver a state
  // and an output along with the value.
  CC cc;
  template <class A, class Fn>
  strict::RWST<R, W, S, N, A> call(Fn f) const {
    // cc is copied into the closure, so the carrier does not depend on this object staying alive.
    return {[cc = cc, f](R r, S s) {
      return cc.template call<std::tuple<A, S, W>>([f, r, s](const auto& j) {
        // Wraps the inner escape j so that f sees one returning this carrier. B is the type the
        // jump appears to yield where it is used, while A is what it delivers. With an entry state
        // of 0 and a state of 5 at the jump, the call ends with 0 when Current is false and with 5
        // when it is true.
        auto k = platform::detail::liftEscape(j, [s]<class B>(const auto& j2, const A& a) {
          return strict::RWST<R, W, S, N, B>{[j2, a, s](R, S now) {
            return j2.template to<std::tuple<B, S, W>>(std::tuple<A, S, W>(a, Current ? now : s, Monoid<W>::mempty()));
          }};
        });
        // The body itself starts from the entry environment and state, and if it never jumps, its
        // own triple is the result.
        return std::invoke(f, k).runRWST(r, s);
      });
    }};
  }
};

// A consumer of (value, state, output) triples, in every environment and state.
template <class R, class W, class S, class M>
  requires IsContravariant<M>
struct Contravariant<TyCon<strict::RWST, R, W, S, M>> {
  // Runs against the direction of fmap: f turns a B into an A, so a consumer of A triples becomes
  // one of B triples. B is read from f's parameter type, so f must have a single definite one.
  template <class Fn, class A>
  static strict::RWST<R, W, S, M, platform::detail::ParamOf_t<Fn>> contramap(Fn&& f, const strict::RWST<R, W, S, M, A>& x) {
    using B = platform::detail::ParamOf_t<Fn>;
    // Only the value goes through f. With f taking a string's length, ("abc", 0, w) reaches the
    // old consumer as (3, 0, w).
    Function<std::tuple<A, S, W>(std::tuple<B, S, W>)> g = [f = std::decay_t<Fn>(std::forward<Fn>(f))](std::tuple<B, S, W> t) {
      return std::tuple<A, S, W>(f(std::get<0>(t)), std::get<1>(t), std::get<2>(t));
    };
    // x is run first to get its M consumer for these inputs, and g is then put in front of that; r
    // and s themselves are not changed.
    return {[g, x](R r, S s) { return Contravariant<M>::contramap(g, x.runRWST(std::move(r), std::move(s))); }};
  }
};

}  // namespace strata
