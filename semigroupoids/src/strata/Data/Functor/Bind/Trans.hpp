// BindTrans: transformers that lift an action of any type with Bind (no
// unit needed) into the carrier. For the state and writer carriers only the
// inner map is used, for ContT only the inner bind.
//
//   namespace sg = strata::semigroupoids;
//   auto st = sg::liftB<TyTrans<strict::StateT, Int>>(map::fromList(...));   // every value paired with the state
//   auto c = sg::liftB<TyTrans<ContT, List<Int>>>(List<Int>{1, 2});
#pragma once

#include "strata/Data/Functor/Bind/Class/Transformers.hpp"
#include "strata/Control/Monad/Trans/Class.hpp"

namespace strata::semigroupoids {

template <class T>
struct BindTrans;  // no primary: no implementation

// Ties each implementation to the platform's MonadTrans record for the same T, so generic code
// holding a BindTrans can reach it by name.
template <class T>
struct BindTransDefaults {
  using monadTransRecord = MonadTrans<T>;
};

// T has to be written out by the caller, while BA is deduced from x. The implementations split BA
// into its type constructor and its value type.
template <class T, class BA>
auto liftB(const BA& x) {
  return BindTrans<T>::liftB(x);
}

template <>
struct BindTrans<TyTrans<IdentityT>> : BindTransDefaults<TyTrans<IdentityT>> {
  template <class BA>
  static IdentityT<TagOf<BA>, ArgOf<BA>> liftB(const BA& x) {
    // The action itself is the carrier's only content, so lifting is just wrapping.
    return {x};
  }
};
template <class R>
struct BindTrans<TyTrans<ReaderT, R>> : BindTransDefaults<TyTrans<ReaderT, R>> {
  template <class BA>
  static ReaderT<R, TagOf<BA>, ArgOf<BA>> liftB(const BA& x) {
    // The environment is ignored: each run gives back the same action.
    return {[x](const R&) { return x; }};
  }
};
template <class S>
struct BindTrans<TyTrans<StateT, S>> : BindTransDefaults<TyTrans<StateT, S>> {
  template <class BA>
  static StateT<S, TagOf<BA>, ArgOf<BA>> liftB(const BA& x) {
    using A = ArgOf<BA>;
    // The state is captured unforced and put beside each value, so lifting never looks at it.
    // ready wraps a value that already exists.
    return {[x](Lazy<S> s) { return Functor<TagOf<BA>>::fmap([s](const A& a) { return LazyPair<A, S>(Lazy<A>::ready(a), s); }, x); }};
  }
};
template <class S>
struct BindTrans<TyTrans<strict::StateT, S>> : BindTransDefaults<TyTrans<strict::StateT, S>> {
  template <class BA>
  static strict::StateT<S, TagOf<BA>, ArgOf<BA>> liftB(const BA& x) {
    using A = ArgOf<BA>;
    // The state is left unchanged. Lifting the list {1, 2} and running it with state 5 gives {(1,
    // 5), (2, 5)}.
    return {[x](S s) { return Functor<TagOf<BA>>::fmap([s](const A& a) { return std::pair<A, S>(a, s); }, x); }};
  }
};
template <class W>
  requires IsMonoid<W>
struct BindTrans<TyTrans<WriterT, W>> : BindTransDefaults<TyTrans<WriterT, W>> {
  template <class BA>
  static WriterT<W, TagOf<BA>, ArgOf<BA>> liftB(const BA& x) {
    using A = ArgOf<BA>;
    // One deferred mempty is shared by all the pairs, and it is not computed unless some output is
    // read.
    Lazy<W> none = lazy([] { return Monoid<W>::mempty(); });
    return {Functor<TagOf<BA>>::fmap([none](const A& a) { return LazyPair<A, W>(Lazy<A>::ready(a), none); }, x)};
  }
};
template <class W>
  requires IsMonoid<W>
struct BindTrans<TyTrans<strict::WriterT, W>> : BindTransDefaults<TyTrans<strict::WriterT, W>> {
  template <class BA>
  static strict::WriterT<W, TagOf<BA>, ArgOf<BA>> liftB(const BA& x) {
    using A = ArgOf<BA>;
    // Each value gets an empty output made on the spot, with no sharing between pairs.
    return {Functor<TagOf<BA>>::fmap([](const A& a) { return std::pair<A, W>(a, Monoid<W>::mempty()); }, x)};
  }
};
// The output so far mappend mempty: the mappend is made, not skipped.
template <class W>
  requires IsMonoid<W>
struct BindTrans<TyTrans<cps::WriterT, W>> : BindTransDefaults<TyTrans<cps::WriterT, W>> {
  template <class BA>
  static cps::WriterT<W, TagOf<BA>, ArgOf<BA>> liftB(const BA& x) {
    using M = TagOf<BA>;
    using A = ArgOf<BA>;
    return mkWriterT<W>([x](const W& w0) {
      // Done in two maps: first each value is paired with an empty output, then the output so far
      // is put on its left. Both are maps over x, so M needs neither pure nor bind.
      auto fresh = Functor<M>::fmap([](const A& a) { return std::pair<A, W>(a, Monoid<W>::mempty()); }, x);
      return Functor<M>::fmap([w0](const std::pair<A, W>& p) { return std::pair<A, W>(p.first, Monoid<W>::mappend(w0, p.second)); }, fresh);
    });
  }
};
template <class R, class W, class S>
  requires IsMonoid<W>
struct BindTrans<TyTrans<RWST, R, W, S>> : BindTransDefaults<TyTrans<RWST, R, W, S>> {
  template <class BA>
  static RWST<R, W, S, TagOf<BA>, ArgOf<BA>> liftB(const BA& x) {
    using A = ArgOf<BA>;
    Lazy<W> none = lazy([] { return Monoid<W>::mempty(); });
    // The environment goes unused, the state is passed on unforced, and all the triples share the
    // one deferred empty output.
    return {[x, none](const R&, Lazy<S> s) {
      return Functor<TagOf<BA>>::fmap([s, none](const A& a) { return LazyTriple<A, S, W>(Lazy<A>::ready(a), s, none); }, x);
    }};
  }
};
template <class R, class W, class S>
  requires IsMonoid<W>
struct BindTrans<TyTrans<strict::RWST, R, W, S>> : BindTransDefaults<TyTrans<strict::RWST, R, W, S>> {
  template <class BA>
  static strict::RWST<R, W, S, TagOf<BA>, ArgOf<BA>> liftB(const BA& x) {
    using A = ArgOf<BA>;
    // Each value is paired with the incoming state and its own empty output; the environment is
    // not read.
    return {[x](const R&, S s) { return Functor<TagOf<BA>>::fmap([s](const A& a) { return std::tuple<A, S, W>(a, s, Monoid<W>::mempty()); }, x); }};
  }
};
template <class R, class W, class S>
  requires IsMonoid<W>
struct BindTrans<TyTrans<cps::RWST, R, W, S>> : BindTransDefaults<TyTrans<cps::RWST, R, W, S>> {
  template <class BA>
  static cps::RWST<R, W, S, TagOf<BA>, ArgOf<BA>> liftB(const BA& x) {
    using M = TagOf<BA>;
    using A = ArgOf<BA>;
    using T = std::tuple<A, S, W>;
    return mkRWST<R, W, S>([x](const R&, const S& s, const W& w0) {
      // The state is already in its final place after this map; the second map changes only the
      // output, joining w0 on the left of mempty.
      auto fresh = Functor<M>::fmap([s](const A& a) { return T(a, s, Monoid<W>::mempty()); }, x);
      return Functor<M>::fmap([w0](const T& t) { return T(std::get<0>(t), std::get<1>(t), Monoid<W>::mappend(w0, std::get<2>(t))); }, fresh);
    });
  }
};
template <class R>
struct BindTrans<TyTrans<ContT, R>> : BindTransDefaults<TyTrans<ContT, R>> {
  template <class BA>
  static ContT<R, TagOf<BA>, ArgOf<BA>> liftB(const BA& x) {
    using M = TagOf<BA>;
    // Binding x straight to k is the whole lift: k runs once for each value M's bind passes on,
    // and no pure of M is needed. With x = {1, 2} and k giving {n, 10n}, the list result is {1,
    // 10, 2, 20}.
    return {[x](Function<App<M, R>(ArgOf<BA>)> k) { return Bind<M>::bind(x, k); }};
  }
};

}  // namespace strata::semigroupoids
