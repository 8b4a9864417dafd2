// The strict writer transformer: strict::WriterT<W, M, A> is an M action
// yielding the pair (value, output); the outputs of a sequence combine with
// W's mappend, the first step's output on the left. Each bind takes the
// pair apart as soon as the inner action has produced it.
//
//   auto m = strata::then(strict::tell<TyIO>(String("a")), strict::tell<TyIO>(String("b")));
//   IO<String> out = strict::execWriterT(m);   // "ab"
#pragma once

#include <utility>

#include "strata/Control/Monad/Trans/Class.hpp"
#include "strata/Control/Monad/Trans/Composed.hpp"
#include "strata/Control/Monad/Trans/OverIO.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/System/IO.hpp"

namespace strata::strict {

// Pairs a value with an output inside another monad M, holding both as plain values, so the
// functions that change or join outputs do so once the inner action has yielded its pair. There
// are two routes. In the general one the instances call M's own operations and rebuild the pair in
// small lambdas. When M is a stack over IO, fmap, defer, then, bind and seqRight go to the overio
// functions instead, and the Flat specialization describes this layer to them: the value travels
// alone while the output waits in Post until it is joined to the right side's result. Both routes
// keep the left step's output on the left.
template <class W, class M, class A>
struct WriterT {
  using value_type = A;
  App<M, std::pair<A, W>> runWriterT;
};
template <class W, class A>
using Writer = WriterT<W, TyIdentity, A>;

}  // namespace strata::strict

namespace strata::platform::detail::overio {
// The strict writer over a stack over IO: no input of its own. What a step
// writes is its Post, which a bind puts before the output of its right
// side when that is done; the value goes on alone.
template <class W, class M, class A>
  requires OverIO<App<M, std::pair<A, W>>>
struct Flat<strict::WriterT<W, M, A>> {
  using T = strict::WriterT<W, M, A>;
  using FI = Flat<App<M, std::pair<A, W>>>;
  using In = typename FI::In;
  using Out = typename FI::Out;
  using Keep = typename FI::Keep;
  using Layer = typename FI::Layer;
  using value = A;
  using Post = Cons<Maybe<W>, typename FI::Post>;
  template <class B>
  using With = strict::WriterT<W, M, B>;
  static const io::NodeBase* nodeOf(const T& t) noexcept { return FI::nodeOf(t.runWriterT); }
  // A bare value entering this layer has written nothing yet, so it is paired with the empty
  // output before the inner layer wraps it.
  static LayerValue<App<M, std::pair<A, W>>> toLayer(A&& a) {
    return FI::toLayer(std::pair<A, W>(std::move(a), Monoid<W>::mempty()));
  }
  // Each member hands the work to the inner layer's NowPath; this layer's only addition is to take
  // the pair apart in step.
  struct NowPath {
    static constexpr bool kStops = FI::NowPath::kStops;
    typename FI::NowPath inner;
    bool resolve(const T& t) noexcept { return inner.resolve(t.runWriterT); }
    std::uint8_t joins() const noexcept { return inner.joins(); }
    // The inner layer records its own outputs in post.tail and yields the pair. This layer stores
    // the output in post.head and passes just the value outward; general and the returned flag
    // belong to the inner layer and go through unchanged.
    template <class OnValue, class G>
    [[gnu::always_inline]] bool step(In& in, Post& post, OnValue&& onValue, G& general) const {
      return inner.step(
          in, post.tail,
          [&](std::pair<A, W>&& p) __attribute__((always_inline)) {
            // The output is stored before onValue is called, so it is already in post when the
            // continuation runs.
            post.head.emplace(std::move(p.second));
            onValue(std::move(p.first));
          },
          general);
    }
  };
  static Keep keep(const In& in) { return FI::keep(in); }
  // An absent head means that nothing has been recorded, which differs from a recorded empty
  // output: addPost can then skip the mappend.
  static Post emptyPost() { return Post{Maybe<W>(), FI::emptyPost()}; }
  // Without a Post there is no earlier output to account for, so the value is finished with the
  // empty one.
  static Out finish(A&& a, In&& in) { return FI::finish(std::pair<A, W>(std::move(a), Monoid<W>::mempty()), std::move(in)); }
  // Ends a step that has a Post: this layer's output goes back beside the value, and the rest of
  // the Post goes to the inner layers. With the value 1 and "a" in the head, the inner layer
  // receives (1, "a"); with no head it receives (1, mempty).
  static Out finishPost(A&& a, In&& in, Post&& post) {
    W w = post.head ? std::move(*post.head) : Monoid<W>::mempty();
    return FI::finishPost(std::pair<A, W>(std::move(a), std::move(w)), std::move(in), std::move(post.tail));
  }
  // The left side's output on the left of the right side's.
  static void addPost(Post&& post, Out& o) {
    // The inner layers' outputs are added first and unconditionally, since they may have something
    // to add even when this layer's head is absent and the function returns on the next line.
    FI::addPost(std::move(post.tail), o);
    if (!post.head) return;
    // o may hold no pair, in which case valueIn gives null and this layer's output is dropped.
    // Otherwise "a" in the head and "b" in o leave "ab" in o.
    if (std::pair<A, W>* q = FI::valueIn(o)) q->second = Monoid<W>::mappend(*post.head, q->second);
  }
  // The pointer leads into o itself, so it is good only while o is alive and unchanged. Null from
  // the inner layer is passed on, which tells an outer layer that there is no value to work on.
  static A* valueIn(Out& o) noexcept {
    std::pair<A, W>* q = FI::valueIn(o);
    return q ? &q->first : nullptr;
  }
  // Takes a finished result apart so that the next step can go on from it. When there is a pair,
  // go receives the bare value, the input, and a Post made from this layer's output and the inner
  // one. The stop case has no pair for this layer to open, so stop is handed inward as it is. B is
  // the value type of the step that follows, hence the inner split at pair<B, W>.
  template <class B, class Go, class Stop>
  [[gnu::always_inline]] static auto split(Out&& o, Keep&& k, Go&& go, Stop&& stop) {
    return FI::template split<std::pair<B, W>>(
        std::move(o), std::move(k),
        [&](std::pair<A, W>&& p, In&& i, typename FI::Post&& post) __attribute__((always_inline)) {
          return go(std::move(p.first), std::move(i), written(std::move(p.second), std::move(post)));
        },
        std::forward<Stop>(stop));
  }
  // This layer has no input of its own, so running it is running the inner action with the same
  // input, owner and nesting.
  template <class OnValue>
  static io::Next run(io::Machine& mc, const T& t, In&& in, io::Owner own, int nest, OnValue&& onValue) {
    return FI::run(mc, t.runWriterT, std::move(in), std::move(own), nest, std::forward<OnValue>(onValue));
  }
  // The counterpart of run for a temporary: the inner action is moved out of t, so no owner is
  // passed.
  template <class OnValue>
  static io::Next runTemp(io::Machine& mc, T&& t, In&& in, int nest, OnValue&& onValue) {
    return FI::runTemp(mc, std::move(t.runWriterT), std::move(in), nest, std::forward<OnValue>(onValue));
  }
  // The inner layer builds the action from the arguments, and this layer only wraps the result.
  template <class N, class... X>
  static T make(X&&... x) {
    return {FI::template make<N>(std::forward<X>(x)...)};
  }
};
}  // namespace strata::platform::detail::overio

namespace strata::strict {

template <class W, class M, class A>
App<M, std::pair<A, W>> runWriterT(const WriterT<W, M, A>& m) {
  return m.runWriterT;
}
template <class W, class M, class A>
App<M, W> execWriterT(const WriterT<W, M, A>& m) {
  // The value is dropped after the inner action has run, so the effects of M still take place.
  return Functor<M>::fmap([](const std::pair<A, W>& p) { return p.second; }, m.runWriterT);
}
template <class W, class A>
std::pair<A, W> runWriter(const Writer<W, A>& m) {
  return m.runWriterT.runIdentity;
}
template <class W, class A>
W execWriter(const Writer<W, A>& m) {
  return m.runWriterT.runIdentity.second;
}
template <class M = TyIdentity, class A, class W>
  requires IsMonad<M>
WriterT<W, M, A> writer(std::pair<A, W> p) {
  // The pair is already in the form that M yields, so M's pure takes it as it stands.
  return {Applicative<M>::template pure<std::pair<A, W>>(std::move(p))};
}
template <class M = TyIdentity, class W>
  requires IsMonad<M>
WriterT<W, M, Unit> tell(W w) {
  return {Applicative<M>::template pure<std::pair<Unit, W>>(std::pair<Unit, W>(unit, std::move(w)))};
}
// m's value paired with its output (which is still written).
template <class W, class M, class A>
WriterT<W, M, std::pair<A, W>> listen(const WriterT<W, M, A>& m) {
  // p is copied whole into the value, and its output is copied once more as the output: (1, "a")
  // becomes ((1, "a"), "a").
  return {Functor<M>::fmap([](const std::pair<A, W>& p) { return std::pair<std::pair<A, W>, W>(p, p.second); },
                           m.runWriterT)};
}
template <class Fn, class W, class M, class A>
WriterT<W, M, std::pair<A, ResultOf<Fn&, const W&>>> listens(Fn f, const WriterT<W, M, A>& m) {
  using B = ResultOf<Fn&, const W&>;
  // f runs on every result, whether or not its answer is used later. With f giving the length, (1,
  // "ab") becomes ((1, 2), "ab").
  return {Functor<M>::fmap(
      [f](const std::pair<A, W>& p) { return std::pair<std::pair<A, B>, W>(std::pair<A, B>(p.first, std::invoke(f, p.second)), p.second); },
      m.runWriterT)};
}
// m yields a value and a function, which changes m's output.
template <class W, class M, class A, class Fn>
WriterT<W, M, A> pass(const WriterT<W, M, std::pair<A, Fn>>& m) {
  // The function is taken from the value and applied to the output, then dropped: ((1, f), "a")
  // becomes (1, f("a")).
  return {Functor<M>::fmap(
      [](const std::pair<std::pair<A, Fn>, W>& p) { return std::pair<A, W>(p.first.first, std::invoke(p.first.second, p.second)); },
      m.runWriterT)};
}
template <class Fn, class W, class M, class A>
WriterT<W, M, A> censor(Fn f, const WriterT<W, M, A>& m) {
  // Only the output changes, and f sees the whole output of m at once, not the pieces that the
  // separate steps wrote.
  return {Functor<M>::fmap([f](const std::pair<A, W>& p) { return std::pair<A, W>(p.first, std::invoke(f, p.second)); },
                           m.runWriterT)};
}
// The inner action changed by f (which may change the monad and output too).
template <class Fn, class W, class M, class A>
auto mapWriterT(Fn f, const WriterT<W, M, A>& m) {
  using NP = ResultOf<Fn&, const App<M, std::pair<A, W>>&>;
  using P = ArgOf<NP>;
  // f's result must be an action yielding a pair; its monad, value type and output type become
  // those of the new writer.
  return WriterT<typename P::second_type, TagOf<NP>, typename P::first_type>{std::invoke(f, m.runWriterT)};
}

}  // namespace strata::strict

namespace strata {

template <class W>
  requires IsMonoid<W>
struct MonadTrans<TyTrans<strict::WriterT, W>> {
  template <class MA>
  static strict::WriterT<W, TagOf<MA>, ArgOf<MA>> lift(const MA& m) {
    using A = ArgOf<MA>;
    // The empty output leaves the outputs of the neighbouring steps as they are when they are
    // joined.
    return {Functor<TagOf<MA>>::fmap([](const A& a) { return std::pair<A, W>(a, Monoid<W>::mempty()); }, m)};
  }
};

template <class W, class M>
  requires IsFunctor<M>
struct Functor<TyCon<strict::WriterT, W, M>>
    : FunctorDefaults<Functor<TyCon<strict::WriterT, W, M>>, TyCon<strict::WriterT, W, M>> {
  template <class Fn, class A>
  static strict::WriterT<W, M, ResultOf<Fn&, const A&>> fmap(Fn&& f, const strict::WriterT<W, M, A>& m) {
    using B = ResultOf<Fn&, const A&>;
    // The test is made at compile time, so only one route is built for a given M. The general
    // route applies f to the value and copies the output unchanged.
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::fmap(std::decay_t<Fn>(std::forward<Fn>(f)), m);
    else
    return {Functor<M>::fmap(
        [f = std::decay_t<Fn>(std::forward<Fn>(f))](const std::pair<A, W>& p) { return std::pair<B, W>(std::invoke(f, p.first), p.second); },
        m.runWriterT)};
  }
};
template <class W, class M>
  requires IsMonad<M> && IsMonoid<W>
struct Monad<TyCon<strict::WriterT, W, M>>
    : MonadDefaults<Monad<TyCon<strict::WriterT, W, M>>, TyCon<strict::WriterT, W, M>> {
  // The carrier f() makes, made when the inner action runs.
  template <class Fn>
  static std::invoke_result_t<Fn&> defer(Fn&& f) {
    // Both routes keep a decayed copy of f, because it is called after this function has returned.
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::defer(std::decay_t<Fn>(std::forward<Fn>(f)));
    else
      return {::strata::platform::detail::deferRun<M>([f = std::decay_t<Fn>(std::forward<Fn>(f))] { return std::invoke(f).runWriterT; })};
  }
  template <class A, class B>
  static strict::WriterT<W, M, B> then(const strict::WriterT<W, M, A>& m, const strict::WriterT<W, M, B>& k) {
    // The default is called by its full name because this then hides the inherited one; an
    // unqualified call would come straight back here.
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::then(m, k);
    else
      return MonadDefaults<Monad<TyCon<strict::WriterT, W, M>>, TyCon<strict::WriterT, W, M>>::then(m, k);
  }
  // A carrier passed as a temporary moves into the bind.
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(strict::WriterT<W, M, A>&& m, Fn&& f) {
    // Only the route over IO makes use of the temporary. The general one passes it to the const
    // overload below, which reads it by reference.
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::bind(std::move(m), std::decay_t<Fn>(std::forward<Fn>(f)));
    else
      return bind(std::as_const(m), std::forward<Fn>(f));
  }
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const strict::WriterT<W, M, A>& m, Fn&& f) {
    using R = ResultOf<Fn&, const A&>;
    using B = ArgOf<R>;
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::bind(m, std::decay_t<Fn>(std::forward<Fn>(f)));
    else
    return R{Monad<M>::bind(m.runWriterT, [k = std::decay_t<Fn>(std::forward<Fn>(f))](const std::pair<A, W>& p) {
      // p is a reference that may be gone when the inner action yields, so the mapped function
      // needs its own copy of the output.
      W w = p.second;
      return Functor<M>::fmap([w](const std::pair<B, W>& q) { return std::pair<B, W>(q.first, Monoid<W>::mappend(w, q.second)); },
                              std::invoke(k, p.first).runWriterT);
    })};
  }
};
template <class W, class M>
  requires IsMonad<M> && IsMonoid<W>
struct Applicative<TyCon<strict::WriterT, W, M>>
    : ApplicativeDefaults<Applicative<TyCon<strict::WriterT, W, M>>, TyCon<strict::WriterT, W, M>>,
      platform::detail::overio::Loops<M> {
  template <class A>
  static strict::WriterT<W, M, A> pure(A x) {
    // An empty output keeps pure neutral on both sides of a bind.
    return {Applicative<M>::template pure<std::pair<A, W>>(std::pair<A, W>(std::move(x), Monoid<W>::mempty()))};
  }
  template <class A, class B>
  static strict::WriterT<W, M, B> seqRight(const strict::WriterT<W, M, A>& a, const strict::WriterT<W, M, B>& b) {
    // Takes the same route over IO as Monad's then, so the two ways of sequencing agree there.
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::then(a, b);
    else
      return ApplicativeDefaults<Applicative<TyCon<strict::WriterT, W, M>>, TyCon<strict::WriterT, W, M>>::seqRight(a, b);
  }
  template <class Fn, class A, class B>
  static strict::WriterT<W, M, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const strict::WriterT<W, M, A>& a,
                                                                          const strict::WriterT<W, M, B>& b) {
    using C = ResultOf<Fn&, const A&, const B&>;
    // There is no separate branch for IO here: M's liftA2 combines the two inner actions for every
    // M. With addition as f, (2, "a") and (3, "b") give (5, "ab"), and both the call and the join
    // happen at once.
    return {Applicative<M>::liftA2(
        [f = std::decay_t<Fn>(std::forward<Fn>(f))](const std::pair<A, W>& p, const std::pair<B, W>& q) {
          return std::pair<C, W>(std::invoke(f, p.first, q.first), Monoid<W>::mappend(p.second, q.second));
        },
        a.runWriterT, b.runWriterT)};
  }
};
template <class W, class M>
  requires IsMonadFail<M> && IsMonoid<W>
struct MonadFail<TyCon<strict::WriterT, W, M>> {
  template <class A>
  static strict::WriterT<W, M, A> fail_(const String& s) {
    // M's failure is made at the pair type, with no output attached by this layer.
    return {MonadFail<M>::template fail_<std::pair<A, W>>(s)};
  }
};
template <class W, class M>
  requires IsDeferrable<M>
struct Defer<TyCon<strict::WriterT, W, M>> : platform::detail::DeferInner<M> {};
template <class W, class M>
  requires IsAlternative<M> && IsMonad<M> && IsMonoid<W>
struct Alternative<TyCon<strict::WriterT, W, M>>
    : AlternativeDefaults<Alternative<TyCon<strict::WriterT, W, M>>, TyCon<strict::WriterT, W, M>> {
  template <class A>
  static strict::WriterT<W, M, A> empty() {
    return {Alternative<M>::template empty<std::pair<A, W>>()};
  }
  template <class A>
  static strict::WriterT<W, M, A> alt(const strict::WriterT<W, M, A>& a, const strict::WriterT<W, M, A>& b) {
    // M chooses between whole inner actions, so an alternative's output goes along with its value
    // and is not joined to the other's.
    return {Alternative<M>::alt(a.runWriterT, b.runWriterT)};
  }
  // Present only where M can answer for this pair type; the output has no influence on the answer.
  template <class A>
    requires platform::detail::HasStops<Alternative<M>, App<M, std::pair<A, W>>>
  static bool stops(const strict::WriterT<W, M, A>& v) {
    return Alternative<M>::stops(v.runWriterT);
  }
};
template <class W, class M>
  requires IsMonadPlus<M> && IsMonoid<W>
struct MonadPlus<TyCon<strict::WriterT, W, M>>
    : MonadPlusDefaults<MonadPlus<TyCon<strict::WriterT, W, M>>, TyCon<strict::WriterT, W, M>> {};
template <class W, class M>
  requires IsMonadIO<M> && IsMonoid<W>
struct MonadIO<TyCon<strict::WriterT, W, M>> {
  template <class A>
  static strict::WriterT<W, M, A> liftIO(const IO<A>& m) {
    // The action enters M first, so that this layer's lift has an M action to pair with the empty
    // output.
    return MonadTrans<TyTrans<strict::WriterT, W>>::lift(MonadIO<M>::liftIO(m));
  }
};

namespace strict {
// The inner catch of m's inner action: the failed action's output is lost
// with its value, and the handler's output takes its place.
template <class Catch, class W, class M, class A, class Fn>
WriterT<W, M, A> liftCatch(Catch catchInner, const WriterT<W, M, A>& m, Fn h) {
  // h returns a writer, but catchInner expects an inner action, so each handler result is
  // unwrapped on the way.
  return {std::invoke(catchInner, m.runWriterT, [h](const auto& e) { return std::invoke(h, e).runWriterT; })};
}
}  // namespace strict
// An escape writes nothing: the block's output before it is dropped.
template <class W, class CC>
struct LiftedCallCC<TyTrans<strict::WriterT, W>, CC> {
  using N = typename CC::monad;
  using monad = TyCon<strict::WriterT, W, N>;
  CC cc;
  template <class A, class Fn>
  strict::WriterT<W, N, A> call(Fn f) const {
    // The inner callCC works at the pair type, and f's block is unwrapped to match. f itself is
    // given k, which takes a bare value.
    return {cc.template call<std::pair<A, W>>([f](const auto& j) {
      auto k = platform::detail::liftEscape(j, []<class B>(const auto& j2, const A& a) {
        // The inner escape must receive a full pair, so the value gets an empty output here. B is
        // chosen where the escape is used, since the code after it is never given a value.
        return strict::WriterT<W, N, B>{j2.template to<std::pair<B, W>>(std::pair<A, W>(a, Monoid<W>::mempty()))};
      });
      return std::invoke(f, k).runWriterT;
    })};
  }
};

// Folds and traversals over the values, each with its output kept.
template <class W, class M>
  requires IsFoldable<M>
struct Foldable<TyCon<strict::WriterT, W, M>> : FoldableDefaults<Foldable<TyCon<strict::WriterT, W, M>>, TyCon<strict::WriterT, W, M>> {
  template <class Fn, class A>
  static auto foldMap(Fn&& f, const strict::WriterT<W, M, A>& x) {
    // g is shown the value alone, so the outputs add nothing to the fold. The number and order of
    // the pairs visited are M's.
    return Foldable<M>::foldMap([g = std::decay_t<Fn>(std::forward<Fn>(f))](const std::pair<A, W>& p) { return std::invoke(g, p.first); }, x.runWriterT);
  }
};
template <class W, class M>
  requires IsTraversable<M>
struct Traversable<TyCon<strict::WriterT, W, M>> : TraversableDefaults<Traversable<TyCon<strict::WriterT, W, M>>, TyCon<strict::WriterT, W, M>> {
  template <class H, class Fn, class A>
  static auto traverse(Fn&& f, const strict::WriterT<W, M, A>& x) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    // Runs the effectful function on one value and puts that pair's own output back beside the new
    // value. If (1, "a") is visited and f(1) yields 2 inside H, the result is (2, "a") inside H.
    auto each = [g = std::decay_t<Fn>(std::forward<Fn>(f))](const std::pair<A, W>& p) {
      W w = p.second;
      return Functor<H>::fmap([w](const B& b) { return std::pair<B, W>(b, w); }, std::invoke(g, p.first));
    };
    // M's traversal yields a bare M structure of pairs inside H, so a last fmap in H wraps it as a
    // writer again.
    return Functor<H>::fmap([](const App<M, std::pair<B, W>>& y) { return strict::WriterT<W, M, B>{y}; },
                            Traversable<M>::template traverse<H>(each, x.runWriterT));
  }
};
// Values by the given comparison, then outputs by their own.
template <class W, class M>
  requires IsEq1<M> && std::equality_comparable<W>
struct Eq1<TyCon<strict::WriterT, W, M>> {
  template <class Eq, class A, class B>
  static Bool liftEq(const Eq& eq, const strict::WriterT<W, M, A>& a, const strict::WriterT<W, M, B>& b) {
    // The outputs are compared only when the values are equal under eq. M's own liftEq decides how
    // pairs are matched up.
    return Eq1<M>::liftEq([&eq](const std::pair<A, W>& x, const std::pair<B, W>& y) { return eq(x.first, y.first) && x.second == y.second; },
                          a.runWriterT, b.runWriterT);
  }
};
template <class W, class M>
  requires IsOrd1<M> && std::totally_ordered<W>
struct Ord1<TyCon<strict::WriterT, W, M>> {
  template <class Cmp, class A, class B>
  static Ordering liftCompare(const Cmp& cmp, const strict::WriterT<W, M, A>& a, const strict::WriterT<W, M, B>& b) {
    return Ord1<M>::liftCompare(
        [&cmp](const std::pair<A, W>& x, const std::pair<B, W>& y) {
          Ordering o = cmp(x.first, y.first);
          // A difference in the values settles the order; otherwise the outputs decide, using only
          // their less-than operator. (1, "a") against (1, "b") gives EQ for the values and then
          // LT, while (2, "a") against (1, "b") is GT without looking at the outputs.
          return o != EQ ? o : (x.second < y.second ? LT : y.second < x.second ? GT : EQ);
        },
        a.runWriterT, b.runWriterT);
  }
};
template <class W, class M>
  requires IsContravariant<M>
struct Contravariant<TyCon<strict::WriterT, W, M>> {
  template <class Fn, class A>
  static strict::WriterT<W, M, platform::detail::ParamOf_t<Fn>> contramap(Fn&& f, const strict::WriterT<W, M, A>& x) {
    using B = platform::detail::ParamOf_t<Fn>;
    // Works against the direction of fmap: a pair with a B is turned into the pair with an A that
    // x accepts. f is called as soon as a pair comes through, and the output is copied unchanged.
    Function<std::pair<A, W>(std::pair<B, W>)> g = [f = std::decay_t<Fn>(std::forward<Fn>(f))](std::pair<B, W> p) {
      return std::pair<A, W>(f(p.first), p.second);
    };
    return {Contravariant<M>::contramap(g, x.runWriterT)};
  }
};

}  // namespace strata
