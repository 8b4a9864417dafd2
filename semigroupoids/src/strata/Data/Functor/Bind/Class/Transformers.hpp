// Apply and Bind for the monad transformer carriers, built from the inner
// type's Apply or Bind and never its unit. The lazy carriers take the pairs
// and triples of their inner actions apart only when a part is used; a
// continuation (or a function of an Apply) that takes its argument as a
// Lazy<A> receives it unforced, so an unused part may be undefined.
//
//   namespace sg = strata::semigroupoids;
//   auto both = sg::apply(readerF, readerX);          // one environment for both
//   auto next = sg::bind(step, [](const Lazy<Int>&) { return done; });   // step's pair unexamined
#pragma once

#include "strata/Data/Functor/Bind/Class.hpp"
#include "strata/Semigroupoids/Internal.hpp"
#include "strata/Control/Monad/Trans/Cont.hpp"
#include "strata/Control/Monad/Trans/Error.hpp"
#include "strata/Control/Monad/Trans/Except.hpp"
#include "strata/Control/Monad/Trans/Identity.hpp"
#include "strata/Control/Monad/Trans/List.hpp"
#include "strata/Control/Monad/Trans/Maybe.hpp"
#include "strata/Control/Monad/Trans/Reader.hpp"
#include "strata/Control/Monad/Trans/RWS/CPS.hpp"
#include "strata/Control/Monad/Trans/RWS/Lazy.hpp"
#include "strata/Control/Monad/Trans/RWS/Strict.hpp"
#include "strata/Control/Monad/Trans/State/Lazy.hpp"
#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata/Control/Monad/Trans/Writer/CPS.hpp"
#include "strata/Control/Monad/Trans/Writer/Lazy.hpp"
#include "strata/Control/Monad/Trans/Writer/Strict.hpp"
#include "strata/Kiln/Records.hpp"

#include <tuple>
#include <vector>

namespace strata::semigroupoids {

namespace detail {
// g applied to a deferred x: unforced where g takes a Lazy and not a plain A.
template <class A, class G>
decltype(auto) applyDeferred(const G& g, const Lazy<A>& x) {
  // The unforced route is taken only when g accepts a Lazy<A> and cannot be called with a plain A.
  // A callable that accepts both, such as a lambda taking const auto&, gets the forced value, so a
  // continuation must name Lazy<A> in its parameter to leave the argument unexamined.
  if constexpr (std::invocable<const G&, const Lazy<A>&> && !std::invocable<const G&, const A&>)
    return std::invoke(g, x);
  else
    return std::invoke(g, x.force());
}
// Worked out from an unevaluated call, so nothing is forced to learn the type. ResultOf with const
// A& would not do here, because g may accept only a Lazy<A>.
template <class A, class G>
using DeferredResult = std::decay_t<decltype(applyDeferred<A>(std::declval<const G&>(), std::declval<const Lazy<A>&>()))>;
}  // namespace detail

// --- Identity, reader, continuation, list and failure carriers --------------------------

template <class M>
  requires IsApply<M>
struct Apply<TyCon<IdentityT, M>> : ApplyDefaults<Apply<TyCon<IdentityT, M>>, TyCon<IdentityT, M>> {
  template <class G, class A>
  static IdentityT<M, ResultOf<const G&, const A&>> apply(const IdentityT<M, G>& ff, const IdentityT<M, A>& fx) {
    // The wrapper adds no effect of its own, so order and failure are those of M's apply.
    return {Apply<M>::apply(ff.runIdentityT, fx.runIdentityT)};
  }
};
template <class M>
  requires IsBind<M>
struct Bind<TyCon<IdentityT, M>> : BindDefaults<Bind<TyCon<IdentityT, M>>, TyCon<IdentityT, M>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const IdentityT<M, A>& m, Fn k) {
    // k answers with a wrapped action, while the inner bind needs a plain action of M, hence the
    // unwrapping inside the continuation.
    return {Bind<M>::bind(m.runIdentityT, [k](const A& x) { return std::invoke(k, x).runIdentityT; })};
  }
  template <class A>
  static IdentityT<M, A> join(const IdentityT<M, IdentityT<M, A>>& mm) {
    return {Bind<M>::bind(mm.runIdentityT, [](const IdentityT<M, A>& n) { return n.runIdentityT; })};
  }
};

// Both sides run with the same environment, the function side first.
template <class R, class M>
  requires IsApply<M>
struct Apply<TyCon<ReaderT, R, M>> : ApplyDefaults<Apply<TyCon<ReaderT, R, M>>, TyCon<ReaderT, R, M>> {
  template <class G, class A>
  static ReaderT<R, M, ResultOf<const G&, const A&>> apply(const ReaderT<R, M, G>& ff, const ReaderT<R, M, A>& fx) {
    // Nothing runs until an environment arrives. Both sides are captured by value, so the result
    // may outlive ff and fx and can be run repeatedly with different environments.
    return {[ff, fx](R e) { return Apply<M>::apply(ff.runReaderT(e), fx.runReaderT(e)); }};
  }
};
template <class R, class M>
  requires IsBind<M>
struct Bind<TyCon<ReaderT, R, M>> : BindDefaults<Bind<TyCon<ReaderT, R, M>>, TyCon<ReaderT, R, M>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const ReaderT<R, M, A>& m, Fn k) {
    // The inner lambda captures e as well as k: the reader that k returns must be run with the
    // environment m saw, or the two steps would read different values.
    return {[m, k](R e) { return Bind<M>::bind(m.runReaderT(e), [k, e](const A& x) { return std::invoke(k, x).runReaderT(e); }); }};
  }
  template <class A>
  static ReaderT<R, M, A> join(const ReaderT<R, M, ReaderT<R, M, A>>& mm) {
    // The outer run yields a reader, which is then run with the same e; the captured copy of e
    // keeps it available while M's bind goes on.
    return {[mm](R e) { return Bind<M>::bind(mm.runReaderT(e), [e](const ReaderT<R, M, A>& n) { return n.runReaderT(e); }); }};
  }
};

// The continuation decides when, how often and whether the later part runs.
template <class R, class M>
struct Apply<TyCon<ContT, R, M>> : ApplyDefaults<Apply<TyCon<ContT, R, M>>, TyCon<ContT, R, M>> {
  // The type of a continuation that accepts an A: it answers with an action of M carrying the
  // final result R, whatever A is.
  template <class A>
  using K = Function<App<M, R>(A)>;
  template <class G, class A>
  static ContT<R, M, ResultOf<const G&, const A&>> apply(const ContT<R, M, G>& f, const ContT<R, M, A>& v) {
    using B = ResultOf<const G&, const A&>;
    // f runs first, and each function it passes on starts a fresh run of v. If f calls its
    // continuation with g1 and then g2, and v passes on x once per run, k receives g1(x) and then
    // g2(x). If f never calls its continuation, neither v nor k runs. No Apply or Bind of M is
    // needed, since only the carriers decide how actions are joined.
    return {[f, v](K<B> k) { return f.runContT(K<G>([v, k](const G& g) { return v.runContT(K<A>([g, k](const A& x) { return k(std::invoke(g, x)); })); })); }};
  }
  // b run with k is computed on the first call of a's continuation and shared.
  template <class A, class B>
  static ContT<R, M, B> applyRight(const ContT<R, M, A>& a, const ContT<R, M, B>& b) {
    return {[a, b](K<B> k) {
      // The cell depends on k, so it is made inside the run: each run of the result has its own,
      // and a run in which a never calls its continuation never starts b.
      Lazy<App<M, R>> once = lazy([b, k] { return b.runContT(k); });
      // Sharing is possible because a's value is ignored, which makes every call ask for the same
      // action. Only the building of that action is shared: if a joins the answers of two calls,
      // the action still occurs twice in the joined result.
      return a.runContT(K<A>([once](const A&) { return once.force(); }));
    }};
  }
  template <class A, class B>
  static ContT<R, M, A> applyLeft(const ContT<R, M, A>& a, const ContT<R, M, B>& b) {
    // Here b cannot be shared as in applyRight, because its continuation ends in k(x) and so
    // differs with each x. b is run anew for each value a passes on.
    return {[a, b](K<A> k) { return a.runContT(K<A>([b, k](const A& x) { return b.runContT(K<B>([k, x](const B&) { return k(x); })); })); }};
  }
  template <class Fn, class A, class B>
  static ContT<R, M, ResultOf<Fn&, const A&, const B&>> liftF2(Fn g, const ContT<R, M, A>& a, const ContT<R, M, B>& b) {
    using C = ResultOf<Fn&, const A&, const B&>;
    // Does in one pass what mapping g over a and then applying would do, without building a
    // partially applied function for each x. The order is a, then b, then k, and b is run again
    // for each x.
    return {[g, a, b](K<C> k) {
      return a.runContT(K<A>([g, b, k](const A& x) { return b.runContT(K<B>([g, k, x](const B& y) { return k(std::invoke(g, x, y)); })); }));
    }};
  }
};
template <class R, class M>
struct Bind<TyCon<ContT, R, M>> : BindDefaults<Bind<TyCon<ContT, R, M>>, TyCon<ContT, R, M>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const ContT<R, M, A>& m, Fn f) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    // B, the value type of the carrier f returns, fixes the type of k. The same k goes unchanged
    // to the carrier made from x, so the rest of the program runs as often as that inner carrier
    // calls it.
    return {[m, f](Function<App<M, R>(B)> k) { return m.runContT(Function<App<M, R>(A)>([f, k](const A& x) { return std::invoke(f, x).runContT(k); })); }};
  }
  template <class A>
  static ContT<R, M, A> join(const ContT<R, M, ContT<R, M, A>>& mm) {
    // Each inner carrier that mm passes on is run with the outer k directly, which is bind with
    // the identity function.
    return {[mm](Function<App<M, R>(A)> k) {
      return mm.runContT(Function<App<M, R>(ContT<R, M, A>)>([k](const ContT<R, M, A>& n) { return n.runContT(k); }));
    }};
  }
};

// Every function of the first list with every value of the second,
// functions outermost.
template <class M>
  requires IsApply<M>
struct Apply<TyCon<ListT, M>> : ApplyDefaults<Apply<TyCon<ListT, M>>, TyCon<ListT, M>> {
  template <class G, class A>
  static ListT<M, ResultOf<const G&, const A&>> apply(const ListT<M, G>& ff, const ListT<M, A>& fx) {
    using B = ResultOf<const G&, const A&>;
    // Turns each list of functions into a single function on lists, so that the two layers can be
    // combined with one map and one apply of M. For gs = {f, g} and xs = {1, 2} the function gives
    // {f(1), f(2), g(1), g(2)}.
    auto lists = Functor<M>::fmap(
        [](const List<G>& gs) { return Function<List<B>(List<A>)>([gs](const List<A>& xs) { return Applicative<TyCon<List>>::ap(gs, xs); }); },
        ff.runListT);
    // Both actions are handed to M's apply whatever the lists hold. An empty list of functions
    // makes the resulting list empty but does not by itself leave out fx's action.
    return {Apply<M>::apply(lists, fx.runListT)};
  }
};
// A full Monad of M is asked for, not just Bind: join needs pure to answer for an empty outer
// list, where there is no inner action to take a result from.
template <class M>
  requires IsApply<M> && IsMonad<M>
struct Bind<TyCon<ListT, M>> : BindDefaults<Bind<TyCon<ListT, M>>, TyCon<ListT, M>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const ListT<M, A>& m, Fn&& k) {
    // Left to the platform's Monad instance of the carrier; only join is written out here.
    return Monad<TyCon<ListT, M>>::bind(m, std::forward<Fn>(k));
  }
  // The inner lists' actions run left to right; their lists are concatenated.
  template <class A>
  static ListT<M, A> join(const ListT<M, ListT<M, A>>& mm) {
    return {Monad<M>::bind(mm.runListT, [](const List<ListT<M, A>>& ms) {
      // The list is copied into a vector so that the loop below can walk it from the back.
      std::vector<ListT<M, A>> v(ms.begin(), ms.end());
      App<M, List<List<A>>> acc = Applicative<M>::template pure<List<List<A>>>(List<List<A>>());
      // Building from the back puts each earlier action on the left of liftA2, so it comes before
      // the ones already gathered. For inner actions p and q, acc becomes q with the empty list,
      // then p with that. If p yields {1, 2} and q yields {3}, acc yields {{1, 2}, {3}}. With no
      // inner actions, acc stays the pure empty list.
      for (auto i = v.rbegin(); i != v.rend(); ++i)
        acc = Applicative<M>::liftA2([](const List<A>& xs, const List<List<A>>& rest) { return cons(xs, rest); }, i->runListT, acc);
      // Flattens the gathered lists in order: {{1, 2}, {3}} becomes {1, 2, 3}.
      return Monad<M>::bind(acc, [](const List<List<A>>& xss) { return Applicative<M>::template pure<List<A>>(concat(xss)); });
    })};
  }
};

namespace detail {
// ExceptT and ErrorT: a Left from the first action ends the combination.
template <class Self, class F, template <class...> class C, class E, class M>
struct EitherApply : ApplyDefaults<Self, F> {
  template <class G, class A>
  static C<E, M, ResultOf<const G&, const A&>> apply(const C<E, M, G>& mf, const C<E, M, A>& mx) {
    using B = ResultOf<const G&, const A&>;
    // onlyField reads the carrier's single field without naming it, which lets one body serve both
    // ExceptT and ErrorT. mx is captured but its action is not used until the first result is
    // known.
    return {Monad<M>::bind(strata::kiln::onlyField(mf), [mx](const Either<E, G>& r) -> App<M, Either<E, B>> {
      // The Left is rebuilt because the result type changes from Either<E, G> to Either<E, B>.
      // mx's action takes no part on this path, so its effects do not happen and its own error is
      // not seen.
      if (r.isLeft()) return Applicative<M>::template pure<Either<E, B>>(Either<E, B>(Left(r.left())));
      // With a function in hand, mx's result decides: Right(x) gives Right(g(x)), and Left(e)
      // gives Left(e). When both sides would fail, the error reported is therefore the first one.
      return Functor<M>::fmap([g = r.right()](const Either<E, A>& x) { return x.isLeft() ? Either<E, B>(Left(x.left())) : Either<E, B>(Right(std::invoke(g, x.right()))); },
                              strata::kiln::onlyField(mx));
    })};
  }
};
template <class Self, class F, template <class...> class C, class E, class M>
struct EitherBind : BindDefaults<Self, F> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const C<E, M, A>& m, Fn k) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    // The same short cut as in apply: k is called only for a Right, and a Left is passed on with
    // its value type changed to B.
    return {Monad<M>::bind(strata::kiln::onlyField(m), [k](const Either<E, A>& r) -> App<M, Either<E, B>> {
      if (r.isLeft()) return Applicative<M>::template pure<Either<E, B>>(Either<E, B>(Left(r.left())));
      return strata::kiln::onlyField(std::invoke(k, r.right()));
    })};
  }
  template <class A>
  static C<E, M, A> join(const C<E, M, C<E, M, A>>& mm) {
    // A Left in the outer layer ends the run. Otherwise the inner carrier's action takes over, and
    // its own Left or Right is the result.
    return {Monad<M>::bind(strata::kiln::onlyField(mm), [](const Either<E, C<E, M, A>>& r) -> App<M, Either<E, A>> {
      if (r.isLeft()) return Applicative<M>::template pure<Either<E, A>>(Either<E, A>(Left(r.left())));
      return strata::kiln::onlyField(r.right());
    })};
  }
};
}  // namespace detail

// Monad of M is required where Apply might seem enough: whether the second action runs depends on
// the first one's result, and a Left has to be put back into M with pure.
template <class E, class M>
  requires IsFunctor<M> && IsMonad<M>
struct Apply<TyCon<ExceptT, E, M>> : detail::EitherApply<Apply<TyCon<ExceptT, E, M>>, TyCon<ExceptT, E, M>, ExceptT, E, M> {};
template <class E, class M>
  requires IsFunctor<M> && IsMonad<M>
struct Bind<TyCon<ExceptT, E, M>> : detail::EitherBind<Bind<TyCon<ExceptT, E, M>>, TyCon<ExceptT, E, M>, ExceptT, E, M> {};
// No error class is needed of E.
template <class E, class M>
  requires IsFunctor<M> && IsMonad<M>
struct Apply<TyCon<ErrorT, E, M>> : detail::EitherApply<Apply<TyCon<ErrorT, E, M>>, TyCon<ErrorT, E, M>, ErrorT, E, M> {};
template <class E, class M>
  requires IsFunctor<M> && IsMonad<M>
struct Bind<TyCon<ErrorT, E, M>> : detail::EitherBind<Bind<TyCon<ErrorT, E, M>>, TyCon<ErrorT, E, M>, ErrorT, E, M> {};

template <class M>
  requires IsFunctor<M> && IsMonad<M>
struct Apply<TyCon<MaybeT, M>> : ApplyDefaults<Apply<TyCon<MaybeT, M>>, TyCon<MaybeT, M>> {
  template <class G, class A>
  static MaybeT<M, ResultOf<const G&, const A&>> apply(const MaybeT<M, G>& mf, const MaybeT<M, A>& mx) {
    using B = ResultOf<const G&, const A&>;
    // An empty first result skips mx's action altogether, which a plain apply of M over both
    // actions could not do.
    return {Monad<M>::bind(mf.runMaybeT, [mx](const Maybe<G>& r) -> App<M, Maybe<B>> {
      if (!r.has_value()) return Applicative<M>::template pure<Maybe<B>>(Maybe<B>());
      // Reached only with a function present; mx's action now runs, and the result is empty
      // exactly when its value is missing.
      return Functor<M>::fmap([g = r.value()](const Maybe<A>& x) { return x.has_value() ? Maybe<B>(std::invoke(g, x.value())) : Maybe<B>(); }, mx.runMaybeT);
    })};
  }
};
template <class M>
  requires IsFunctor<M> && IsMonad<M>
struct Bind<TyCon<MaybeT, M>> : BindDefaults<Bind<TyCon<MaybeT, M>>, TyCon<MaybeT, M>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const MaybeT<M, A>& m, Fn&& k) {
    // Left to the platform's Monad instance of the carrier, unlike apply and join, which are
    // written out here.
    return Monad<TyCon<MaybeT, M>>::bind(m, std::forward<Fn>(k));
  }
  template <class A>
  static MaybeT<M, A> join(const MaybeT<M, MaybeT<M, A>>& mm) {
    // An outer empty value is put back into M as an empty Maybe<A>. A present carrier is replaced
    // by its own action, which may still yield nothing.
    return {Monad<M>::bind(mm.runMaybeT, [](const Maybe<MaybeT<M, A>>& r) -> App<M, Maybe<A>> {
      if (!r.has_value()) return Applicative<M>::template pure<Maybe<A>>(Maybe<A>());
      return r.value().runMaybeT;
    })};
  }
};

// --- State, writer and reader-writer-state carriers --------------------------------------

// The pair a step yields is taken apart only as the continuation or the
// next step uses its parts.
template <class S, class M>
  requires IsBind<M> && IsFunctor<TyCon<StateT, S, M>>
struct Bind<TyCon<StateT, S, M>> : BindDefaults<Bind<TyCon<StateT, S, M>>, TyCon<StateT, S, M>> {
  // The result type comes from DeferredResult and not from ResultOf, because k may take a Lazy<A>,
  // and then a call with a plain A would not compile.
  template <class A, class Fn>
  static auto bind(const StateT<S, M, A>& m, Fn k) {
    using R = detail::DeferredResult<A, Fn>;
    return R{[m, k](Lazy<S> s) {
      // The state m leaves is handed on as a Lazy, unforced. Whether p.first is forced depends on
      // k: one that takes a plain A forces it as soon as this continuation runs, one that takes a
      // Lazy<A> decides for itself.
      return Bind<M>::bind(m.runStateT(s), [k](const LazyPair<A, S>& p) { return detail::applyDeferred<A>(k, p.first).runStateT(p.second); });
    }};
  }
  template <class A>
  static StateT<S, M, A> join(const StateT<S, M, StateT<S, M, A>>& mm) {
    return {[mm](Lazy<S> s) {
      // The first part must be forced here, as it is the computation to run next. The state beside
      // it stays deferred.
      return Bind<M>::bind(mm.runStateT(s), [](const LazyPair<StateT<S, M, A>, S>& p) { return p.first.force().runStateT(p.second); });
    }};
  }
};
// mf >>- (map g over mx), g read from the first pair only when g x is used.
template <class S, class M>
  requires IsBind<M> && IsFunctor<TyCon<StateT, S, M>>
struct Apply<TyCon<StateT, S, M>> : ApplyDefaults<Apply<TyCon<StateT, S, M>>, TyCon<StateT, S, M>> {
  template <class G, class A>
  static auto apply(const StateT<S, M, G>& mf, const StateT<S, M, A>& mx) {
    using B = detail::DeferredResult<A, G>;
    // The state goes from s through mf to mx, so mx starts from whatever mf left. That dependence
    // is why Bind of M is required and not just Apply.
    return StateT<S, M, B>{[mf, mx](Lazy<S> s) {
      return Bind<M>::bind(mf.runStateT(s), [mx](const LazyPair<G, S>& p) {
        Lazy<G> g = p.first;
        return Functor<M>::fmap(
            [g](const LazyPair<A, S>& q) {
              Lazy<A> x = q.first;
              // The value goes into a cell of its own that holds g and x still deferred, and the
              // final state is passed along untouched. Reading the state alone therefore forces
              // neither the function nor its argument; forcing g before this point would lose
              // that.
              return LazyPair<B, S>(lazy([g, x] { return B(detail::applyDeferred<A>(g.force(), x)); }), q.second);
            },
            mx.runStateT(p.second));
      });
    }};
  }
};
template <class S, class M>
  requires IsBind<M> && IsFunctor<TyCon<strict::StateT, S, M>>
struct Bind<TyCon<strict::StateT, S, M>> : BindDefaults<Bind<TyCon<strict::StateT, S, M>>, TyCon<strict::StateT, S, M>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const strict::StateT<S, M, A>& m, Fn k) {
    return {[m, k](S s) {
      // The pair is a plain value here, so k always receives a finished A. The carrier it returns
      // starts from the state m left, not from s.
      return Bind<M>::bind(m.runStateT(std::move(s)), [k](const std::pair<A, S>& p) { return std::invoke(k, p.first).runStateT(p.second); });
    }};
  }
  template <class A>
  static strict::StateT<S, M, A> join(const strict::StateT<S, M, strict::StateT<S, M, A>>& mm) {
    return {[mm](S s) {
      // Runs the outer step, then the carrier it yielded, starting from the state the outer step
      // left.
      return Bind<M>::bind(mm.runStateT(std::move(s)), [](const std::pair<strict::StateT<S, M, A>, S>& p) { return p.first.runStateT(p.second); });
    }};
  }
};
// As for the lazy carrier, Bind of M is required: the state mx starts from is known only once mf
// has run.
template <class S, class M>
  requires IsBind<M> && IsFunctor<TyCon<strict::StateT, S, M>>
struct Apply<TyCon<strict::StateT, S, M>> : ApplyDefaults<Apply<TyCon<strict::StateT, S, M>>, TyCon<strict::StateT, S, M>> {
  template <class G, class A>
  static auto apply(const strict::StateT<S, M, G>& mf, const strict::StateT<S, M, A>& mx) {
    return apDefault(mf, mx);
  }
};

// The function side's output on the left of <>.
template <class W, class M>
  requires IsApply<M> && IsSemigroup<W>
struct Apply<TyCon<WriterT, W, M>> : ApplyDefaults<Apply<TyCon<WriterT, W, M>>, TyCon<WriterT, W, M>> {
  // Neither pair is taken apart until a part of the result is used.
  template <class G, class A>
  static auto apply(const WriterT<W, M, G>& ff, const WriterT<W, M, A>& fx) {
    using B = detail::DeferredResult<A, G>;
    using Q = LazyPair<A, W>;
    // Each pair on the function side becomes a function on the argument side's pair. Neither
    // action needs the other's result, so mapping and one apply of M suffice, with no Bind.
    auto combine = Functor<M>::fmap(
        [](const LazyPair<G, W>& p) {
          return Function<LazyPair<B, W>(Q)>([p](const Q& q) {
            Lazy<G> g = p.first;
            Lazy<A> x = q.first;
            Lazy<W> w1 = p.second, w2 = q.second;
            // Value and output are separate cells: reading the output does not call the function,
            // and reading the value does not append. With outputs "a" from ff and "b" from fx, the
            // second cell gives "ab" when forced.
            return LazyPair<B, W>(lazy([g, x] { return B(detail::applyDeferred<A>(g.force(), x)); }),
                                  lazy([w1, w2] { return W(Semigroup<W>::sappend(w1.force(), w2.force())); }));
          });
        },
        ff.runWriterT);
    return WriterT<W, M, B>{Apply<M>::apply(combine, fx.runWriterT)};
  }
};
template <class W, class M>
  requires IsBind<M> && IsSemigroup<W>
struct Bind<TyCon<WriterT, W, M>> : BindDefaults<Bind<TyCon<WriterT, W, M>>, TyCon<WriterT, W, M>> {
  template <class A, class Fn>
  static auto bind(const WriterT<W, M, A>& m, Fn k) {
    using R = detail::DeferredResult<A, Fn>;
    using B = ArgOf<R>;
    // The second action depends on m's value, so Bind of M is needed here where apply managed
    // without it. The map afterwards puts m's output back in, as k's carrier knows only its own.
    return R{Bind<M>::bind(m.runWriterT, [k](const LazyPair<A, W>& p) {
      Lazy<W> w1 = p.second;
      return Functor<M>::fmap(
          [w1](const LazyPair<B, W>& q) {
            Lazy<W> w2 = q.second;
            // The value cell of the second step is passed on as it is. Only the output gets a new
            // cell, with m's output on the left.
            return LazyPair<B, W>(q.first, lazy([w1, w2] { return W(Semigroup<W>::sappend(w1.force(), w2.force())); }));
          },
          detail::applyDeferred<A>(k, p.first).runWriterT);
    })};
  }
};
// Both pairs are values: taken apart as soon as the combination runs.
template <class W, class M>
  requires IsApply<M> && IsSemigroup<W>
struct Apply<TyCon<strict::WriterT, W, M>> : ApplyDefaults<Apply<TyCon<strict::WriterT, W, M>>, TyCon<strict::WriterT, W, M>> {
  template <class G, class A>
  static strict::WriterT<W, M, ResultOf<const G&, const A&>> apply(const strict::WriterT<W, M, G>& ff, const strict::WriterT<W, M, A>& fx) {
    using B = ResultOf<const G&, const A&>;
    using Q = std::pair<A, W>;
    auto combine = Functor<M>::fmap(
        [](const std::pair<G, W>& p) {
          // Both parts are computed at once when M applies the function: the call, and the append
          // with the function side's output on the left.
          return Function<std::pair<B, W>(Q)>([p](const Q& q) { return std::pair<B, W>(std::invoke(p.first, q.first), Semigroup<W>::sappend(p.second, q.second)); });
        },
        ff.runWriterT);
    return {Apply<M>::apply(combine, fx.runWriterT)};
  }
};
template <class W, class M>
  requires IsBind<M> && IsSemigroup<W>
struct Bind<TyCon<strict::WriterT, W, M>> : BindDefaults<Bind<TyCon<strict::WriterT, W, M>>, TyCon<strict::WriterT, W, M>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const strict::WriterT<W, M, A>& m, Fn k) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    // k is called on the finished value, and its carrier's output is then extended on the left by
    // m's.
    return {Bind<M>::bind(m.runWriterT, [k](const std::pair<A, W>& p) {
      // A copy, so that the function mapped below holds no reference to p, which is only a
      // parameter of this call.
      W w1 = p.second;
      return Functor<M>::fmap([w1](const std::pair<B, W>& q) { return std::pair<B, W>(q.first, Semigroup<W>::sappend(w1, q.second)); },
                              std::invoke(k, p.first).runWriterT);
    })};
  }
};

// The output so far is threaded through the computations themselves: no
// Semigroup of W is used.
template <class W, class M>
  requires IsBind<M>
struct Bind<TyCon<cps::WriterT, W, M>> : BindDefaults<Bind<TyCon<cps::WriterT, W, M>>, TyCon<cps::WriterT, W, M>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const cps::WriterT<W, M, A>& m, Fn k) {
    return mkWriterT<W>([m, k](const W& w) {
      // p.second already contains w and whatever m added, so it is the starting output of the next
      // computation. If w is "a" and m yields "ab", k's carrier starts from "ab"; starting it from
      // w again would lose m's output.
      return Bind<M>::bind(unWriterT(m)(w), [k](const std::pair<A, W>& p) { return unWriterT(std::invoke(k, p.first))(p.second); });
    });
  }
  template <class A>
  static cps::WriterT<W, M, A> join(const cps::WriterT<W, M, cps::WriterT<W, M, A>>& mm) {
    return mkWriterT<W>([mm](const W& w) {
      // The inner writer continues from the output the outer one ended with, and its final output
      // is that of the whole.
      return Bind<M>::bind(unWriterT(mm)(w), [](const std::pair<cps::WriterT<W, M, A>, W>& p) { return unWriterT(p.first)(p.second); });
    });
  }
};
// Bind is required of M, unlike for the other writers: mx must be given the output that mf ends
// with, so it cannot be run independently.
template <class W, class M>
  requires IsBind<M>
struct Apply<TyCon<cps::WriterT, W, M>> : ApplyDefaults<Apply<TyCon<cps::WriterT, W, M>>, TyCon<cps::WriterT, W, M>> {
  template <class G, class A>
  static cps::WriterT<W, M, ResultOf<const G&, const A&>> apply(const cps::WriterT<W, M, G>& mf, const cps::WriterT<W, M, A>& mx) {
    using B = ResultOf<const G&, const A&>;
    return mkWriterT<W>([mf, mx](const W& w) {
      return Bind<M>::bind(unWriterT(mf)(w), [mx](const std::pair<G, W>& p) {
        // q.second is the complete output, since mx started from p.second. Appending p.second
        // again here would count mf's output twice.
        return Functor<M>::fmap([g = p.first](const std::pair<A, W>& q) { return std::pair<B, W>(std::invoke(g, q.first), q.second); },
                                unWriterT(mx)(p.second));
      });
    });
  }
};

template <class R, class W, class S, class M>
  requires IsBind<M> && IsSemigroup<W> && IsFunctor<TyCon<RWST, R, W, S, M>>
struct Bind<TyCon<RWST, R, W, S, M>> : BindDefaults<Bind<TyCon<RWST, R, W, S, M>>, TyCon<RWST, R, W, S, M>> {
  template <class A, class Fn>
  static auto bind(const RWST<R, W, S, M, A>& m, Fn k) {
    using RB = detail::DeferredResult<A, Fn>;
    using B = ArgOf<RB>;
    // Three things travel differently: r is given unchanged to both steps, the state passes from
    // the first step to the second, and the outputs are joined at the end. In the triples,
    // position 0 is the value, 1 the state and 2 the output.
    return RB{[m, k](R r, Lazy<S> s) {
      return Bind<M>::bind(m.runRWST(r, s), [k, r](const LazyTriple<A, S, W>& t) {
        Lazy<W> w1 = std::get<2>(t);
        return Functor<M>::fmap(
            [w1](const LazyTriple<B, S, W>& u) {
              Lazy<W> w2 = std::get<2>(u);
              // Value and state are those of the second step, still unforced; the append waits in
              // a cell until the output is read.
              return LazyTriple<B, S, W>(std::get<0>(u), std::get<1>(u), lazy([w1, w2] { return W(Semigroup<W>::sappend(w1.force(), w2.force())); }));
            },
            detail::applyDeferred<A>(k, std::get<0>(t)).runRWST(r, std::get<1>(t)));
      });
    }};
  }
};
// mx needs the state that mf leaves, so Bind of M is required, as in the state carriers.
template <class R, class W, class S, class M>
  requires IsBind<M> && IsSemigroup<W> && IsFunctor<TyCon<RWST, R, W, S, M>>
struct Apply<TyCon<RWST, R, W, S, M>> : ApplyDefaults<Apply<TyCon<RWST, R, W, S, M>>, TyCon<RWST, R, W, S, M>> {
  template <class G, class A>
  static auto apply(const RWST<R, W, S, M, G>& mf, const RWST<R, W, S, M, A>& mx) {
    return apDefault(mf, mx);
  }
};
template <class R, class W, class S, class M>
  requires IsBind<M> && IsSemigroup<W> && IsFunctor<TyCon<strict::RWST, R, W, S, M>>
struct Bind<TyCon<strict::RWST, R, W, S, M>> : BindDefaults<Bind<TyCon<strict::RWST, R, W, S, M>>, TyCon<strict::RWST, R, W, S, M>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const strict::RWST<R, W, S, M, A>& m, Fn k) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return {[m, k](R r, S s) {
      // Same flow as the lazy carrier but on plain tuples, so k gets a finished value and the
      // outputs are appended when the mapped function runs.
      return Bind<M>::bind(m.runRWST(r, std::move(s)), [k, r](const std::tuple<A, S, W>& t) {
        W w1 = std::get<2>(t);
        return Functor<M>::fmap(
            [w1](const std::tuple<B, S, W>& u) { return std::tuple<B, S, W>(std::get<0>(u), std::get<1>(u), Semigroup<W>::sappend(w1, std::get<2>(u))); },
            std::invoke(k, std::get<0>(t)).runRWST(r, std::get<1>(t)));
      });
    }};
  }
};
template <class R, class W, class S, class M>
  requires IsBind<M> && IsSemigroup<W> && IsFunctor<TyCon<strict::RWST, R, W, S, M>>
struct Apply<TyCon<strict::RWST, R, W, S, M>> : ApplyDefaults<Apply<TyCon<strict::RWST, R, W, S, M>>, TyCon<strict::RWST, R, W, S, M>> {
  template <class G, class A>
  static auto apply(const strict::RWST<R, W, S, M, G>& mf, const strict::RWST<R, W, S, M, A>& mx) {
    return apDefault(mf, mx);
  }
};
// IsSemigroup<W> is missing from the constraint because bind and join only hand the output on and
// never append.
template <class R, class W, class S, class M>
  requires IsBind<M> && IsFunctor<TyCon<cps::RWST, R, W, S, M>>
struct Bind<TyCon<cps::RWST, R, W, S, M>> : BindDefaults<Bind<TyCon<cps::RWST, R, W, S, M>>, TyCon<cps::RWST, R, W, S, M>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const cps::RWST<R, W, S, M, A>& m, Fn k) {
    return mkRWST<R, W, S>([m, k](const R& r, const S& s, const W& w) {
      // State and output both continue from the first step's tuple, while r is captured and
      // reused. The last step's tuple is the final result and needs no map afterwards.
      return Bind<M>::bind(unRWST(m)(r, s, w), [k, r](const std::tuple<A, S, W>& t) {
        return unRWST(std::invoke(k, std::get<0>(t)))(r, std::get<1>(t), std::get<2>(t));
      });
    });
  }
  template <class A>
  static cps::RWST<R, W, S, M, A> join(const cps::RWST<R, W, S, M, cps::RWST<R, W, S, M, A>>& mm) {
    return mkRWST<R, W, S>([mm](const R& r, const S& s, const W& w) {
      // The carrier in position 0 is run with the same r, from the state and output left by the
      // outer run.
      return Bind<M>::bind(unRWST(mm)(r, s, w), [r](const std::tuple<cps::RWST<R, W, S, M, A>, S, W>& t) {
        return unRWST(std::get<0>(t))(r, std::get<1>(t), std::get<2>(t));
      });
    });
  }
};
// Needs no Semigroup of W either; Bind of M is required because mx starts from the state and
// output that mf produced.
template <class R, class W, class S, class M>
  requires IsBind<M> && IsFunctor<TyCon<cps::RWST, R, W, S, M>>
struct Apply<TyCon<cps::RWST, R, W, S, M>> : ApplyDefaults<Apply<TyCon<cps::RWST, R, W, S, M>>, TyCon<cps::RWST, R, W, S, M>> {
  template <class G, class A>
  static auto apply(const cps::RWST<R, W, S, M, G>& mf, const cps::RWST<R, W, S, M, A>& mx) {
    return apDefault(mf, mx);
  }
};

}  // namespace strata::semigroupoids
