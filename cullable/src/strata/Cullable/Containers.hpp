// The filtering implementations of the platform's containers: lists,
// sequences, Maybe, Either e (a dropped Right becomes Left mempty), Proxy,
// Const r, vectors, ordered, integer and hash maps.
//
//   auto m = cullable::mapMaybe(f, map::fromList(...));   // keys kept where f gives Just
//   auto e = cullable::filter(p, Either<String, Int>(Right(Int(3))));  // Left "" when p fails
#pragma once

#include "strata/Cullable.hpp"  // the interfaces this file implements

#include <memory>
#include <vector>

#include "strata/Control/Monad/Trans/State/Lazy.hpp"
#include "strata/Data/HashMap.hpp"
#include "strata/Data/IntMap.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Map.hpp"
#include "strata/Data/Proxy.hpp"
#include "strata/Data/Sequence.hpp"
#include "strata/Data/Vector.hpp"
#include "strata/Immediate.hpp"
#include "strata/StackRoom.hpp"

namespace strata::cullable {

namespace detail {
template <class Fn, class A>
using KeptOf = ArgOf<ResultOf<Fn&, const A&>>;             // B of f: A -> Maybe B
template <class Fn, class A>
using KeptAOf = ArgOf<ArgOf<ResultOf<Fn&, const A&>>>;     // B of f: A -> G (Maybe B)

// Action types whose list traversal is produced on demand, one element
// action run per result cell, so an endless list works: the identity action
// type and the lazy state action type over it. Their liftA2 builds and runs
// its second operand at once, so the generic loop could not stop.
template <class G>
struct LazyListLoop {};
template <>
struct LazyListLoop<TyIdentity> {
  template <class Fn, class A>
  static auto traverse(Fn f, const List<A>& xs) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return Identity<List<B>>(list::map([f](const A& x) { return B(std::invoke(f, x).runIdentity); }, xs));
  }
};
template <class Fn, class A, class B, class S>
struct LazyStateStep {
  STRATA_NO_UNIQUE_ADDRESS Fn f;
  std::shared_ptr<Lazy<S>> now;  // the state the actions so far have left
  strata::kiln::ListCursor<A> xs;
  void operator()(strata::kiln::ListOut<B>& out) {
    const A* x = xs.first();
    if (!x) return;
    LazyPair<B, S> p = std::invoke(f, *x).runStateT(*now).runIdentity;
    *now = p.second;
    xs.drop1();
    out.yield(B(p.first.force()));
  }
};
template <class S>
struct LazyListLoop<TyCon<StateT, S, TyIdentity>> {
  template <class Fn, class A>
  static auto traverse(Fn f, const List<A>& xs) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return StateT<S, TyIdentity, List<B>>{[f, xs](Lazy<S> s) {
      auto now = std::make_shared<Lazy<S>>(std::move(s));
      List<B> out = strata::kiln::ListCore::generate<B, LazyStateStep<Fn, A, B, S>>(f, now, xs);
      // The final state is the one the last element's action leaves.
      Lazy<S> end = lazy([out, now] {
        for (const B& b : out) (void)b;
        return S(now->force());
      });
      return Identity<LazyPair<List<B>, S>>(LazyPair<List<B>, S>(Lazy<List<B>>::ready(out), end));
    }};
  }
};
template <class G, class Fn, class A>
concept HasLazyListLoop = requires(const Fn& f, const List<A>& xs) { LazyListLoop<G>::traverse(f, xs); };

// The element actions combined in list order. Where the action type has a
// loop of its own (produced on demand, or IO's one node) it runs the list;
// otherwise the actions are made front to back and combined with liftA2
// from the back, as the platform's list traversal does: effects in list
// order, no C++ frame per element, finite lists only.
template <class G, class B, class Fn, class A>
App<G, List<B>> witherList(Fn& f, const List<A>& xs) {
  using GM = ResultOf<Fn&, const A&>;
  auto keepJusts = [](const List<Maybe<B>>& ms) { return strata::catMaybes(ms); };
  if constexpr (HasLazyListLoop<G, std::decay_t<Fn>, A>) {
    return Functor<G>::fmap(keepJusts, LazyListLoop<G>::traverse(std::decay_t<Fn>(f), xs));
  } else if constexpr (requires { Applicative<G>::traverseList(f, xs); }) {
    return Functor<G>::fmap(keepJusts, Applicative<G>::traverseList(f, xs));
  } else {
    std::vector<GM> es;
    for (const A& x : xs) es.push_back(std::invoke(f, x));
    App<G, List<B>> acc = Applicative<G>::template pure<List<B>>(List<B>());
    for (auto e = es.rbegin(); e != es.rend(); ++e)
      acc = Applicative<G>::liftA2([](const Maybe<B>& m, const List<B>& bs) { return m ? cons(*m, bs) : bs; }, *e, acc);
    return acc;
  }
}

// Bound element by element: a monad that stops at a failed action never
// runs the actions of later elements. A monad whose actions show their value
// at once (Maybe, Either, Identity) is a loop that stops at the first action
// without one; any other binds each step to the next as a tail step of its
// own (deferM: in IO's loop, a step of the carriers' machines), the kept
// elements a shared list in reverse, so no C++ frame is left per element
// and a monad that runs a continuation twice (lists) shares what is kept.
template <class M, class B, class Range, class Fn>
App<M, std::vector<B>> witherMImmediate(const Fn& f, const Range& xs) {
  using Imm = strata::kiln::Immediate<M>;
  std::vector<B> kept;
  for (const auto& x : xs) {
    auto r = std::invoke(f, x);
    const Maybe<B>* m = Imm::value(r);
    // No value: the failure itself, at the result's type.
    if (!m) return Functor<M>::fmap([](const Maybe<B>&) { return std::vector<B>(); }, r);
    if (*m) kept.push_back(**m);
  }
  return Applicative<M>::template pure<std::vector<B>>(std::move(kept));
}
template <class M, class B, class Fn, class A>
App<M, List<B>> witherMSteps(std::shared_ptr<const Fn> f, List<A> xs, List<B> keptBackwards) {
  auto p = strata::kiln::ListCore::pos(xs);
  if (!p.elem) return Applicative<M>::template pure<List<B>>(strata::reverse(keptBackwards));
  List<A> rest = strata::kiln::ListCore::rest(p);
  return Monad<M>::bind(std::invoke(*f, *p.elem), [f, rest = std::move(rest), keptBackwards](const Maybe<B>& m) {
    List<B> kept = m ? cons(*m, keptBackwards) : keptBackwards;
    // A monad whose bind calls its continuation at once (a strict writer)
    // nests here once per element: past the stack's room the rest runs on
    // fresh stack, so depth costs memory, not the thread's stack.
    return deferM<M>([f, rest, kept] { return withStackRoom([&] { return witherMSteps<M, B>(f, rest, kept); }); });
  });
}
template <class M, class B, class Fn, class A>
App<M, List<B>> witherMBind(const Fn& f, const List<A>& xs) {
  if constexpr (strata::kiln::Immediate<M>::known) {
    return Functor<M>::fmap([](const std::vector<B>& v) { return List<B>(v); }, witherMImmediate<M, B>(f, xs));
  } else {
    return witherMSteps<M, B>(std::make_shared<const Fn>(f), xs, List<B>());
  }
}
template <class M, class B, class Fn, class A>
App<M, List<B>> witherMList(const Fn& f, const List<A>& xs) {
  // A monad that never stops early and runs on demand, or one with a list
  // loop of its own (the strict state, IO): that loop, since for a monad
  // the traversal and the bound walk agree.
  if constexpr (HasLazyListLoop<M, Fn, A> || requires { Applicative<M>::traverseList(f, xs); }) {
    Fn g = f;
    return witherList<M, B>(g, xs);
  } else {
    return witherMBind<M, B>(f, xs);
  }
}
}  // namespace detail

// ---- Lists --------------------------------------------------------------

template <>
struct Filterable<TyCon<List>> : FilterableDefaults<Filterable<TyCon<List>>, TyCon<List>> {
  // Lazy: each result cell is found when demanded, so endless lists work.
  template <class Fn, class A>
  static auto mapMaybe(Fn&& f, const List<A>& xs) {
    return strata::mapMaybe(std::decay_t<Fn>(std::forward<Fn>(f)), xs);
  }
  template <class A>
  static List<A> catMaybes(const List<Maybe<A>>& xs) {
    return strata::catMaybes(xs);
  }
  template <class P, class A>
  static List<A> filter(P&& p, const List<A>& xs) {
    return strata::filter(std::decay_t<P>(std::forward<P>(p)), xs);
  }
};
template <>
struct Cullable<TyCon<List>> : CullableDefaults<Cullable<TyCon<List>>, TyCon<List>> {
  template <class G, class Fn, class A>
  static auto wither(Fn&& f, const List<A>& xs) {
    return detail::witherList<G, detail::KeptAOf<Fn, A>>(f, xs);
  }
  template <class M, class Fn, class A>
  static auto witherM(Fn&& f, const List<A>& xs) {
    return detail::witherMList<M, detail::KeptAOf<Fn, A>>(std::decay_t<Fn>(std::forward<Fn>(f)), xs);
  }
};
template <>
struct FilterableWithIndex<TyCon<List>> : FilterableWithIndexDefaults<FilterableWithIndex<TyCon<List>>, TyCon<List>> {};
template <>
struct CullableWithIndex<TyCon<List>> : CullableWithIndexDefaults<CullableWithIndex<TyCon<List>>, TyCon<List>> {};

// ---- Sequences ----------------------------------------------------------

template <>
struct Filterable<TyCon<seq::Seq>> : FilterableDefaults<Filterable<TyCon<seq::Seq>>, TyCon<seq::Seq>> {
  template <class Fn, class A>
  static auto mapMaybe(Fn&& f, const seq::Seq<A>& s) {
    using B = detail::KeptOf<Fn, A>;
    if (s.null()) return seq::Seq<B>();
    return seq::fromList(strata::mapMaybe(std::decay_t<Fn>(std::forward<Fn>(f)), seq::toList(s)));
  }
  template <class P, class A>
  static seq::Seq<A> filter(P&& p, const seq::Seq<A>& s) {
    return seq::filter(std::forward<P>(p), s);
  }
};
template <>
struct Cullable<TyCon<seq::Seq>> : CullableDefaults<Cullable<TyCon<seq::Seq>>, TyCon<seq::Seq>> {
  template <class G, class Fn, class A>
  static auto wither(Fn&& f, const seq::Seq<A>& s) {
    using B = detail::KeptAOf<Fn, A>;
    return Functor<G>::fmap([](const List<B>& ys) { return seq::fromList(ys); },
                            detail::witherList<G, B>(f, seq::toList(s)));
  }
};
template <>
struct FilterableWithIndex<TyCon<seq::Seq>>
    : FilterableWithIndexDefaults<FilterableWithIndex<TyCon<seq::Seq>>, TyCon<seq::Seq>> {};
template <>
struct CullableWithIndex<TyCon<seq::Seq>>
    : CullableWithIndexDefaults<CullableWithIndex<TyCon<seq::Seq>>, TyCon<seq::Seq>> {};

// ---- Maybe --------------------------------------------------------------

template <>
struct Filterable<TyMaybe> : FilterableDefaults<Filterable<TyMaybe>, TyMaybe> {
  template <class Fn, class A>
  static auto mapMaybe(Fn&& f, const Maybe<A>& m) {
    using MB = ResultOf<Fn&, const A&>;
    return m ? MB(std::invoke(f, *m)) : MB();
  }
  template <class A>
  static Maybe<A> catMaybes(const Maybe<Maybe<A>>& m) {
    return m ? *m : Maybe<A>();
  }
  template <class P, class A>
  static Maybe<A> filter(P&& p, const Maybe<A>& m) {
    return m && std::invoke(p, *m) ? m : Maybe<A>();
  }
};
template <>
struct Cullable<TyMaybe> : CullableDefaults<Cullable<TyMaybe>, TyMaybe> {
  // The element's own action, with nothing added.
  template <class G, class Fn, class A>
  static auto wither(Fn&& f, const Maybe<A>& m) {
    using GB = ResultOf<Fn&, const A&>;
    return m ? GB(std::invoke(f, *m)) : GB(Applicative<G>::pure(ArgOf<GB>()));
  }
  template <class G, class P, class A>
  static auto filterA(P&& p, const Maybe<A>& m) {
    if (!m) return Applicative<G>::pure(Maybe<A>());
    return Functor<G>::fmap([m](bool b) { return b ? m : Maybe<A>(); }, std::invoke(p, *m));
  }
};
template <>
struct FilterableWithIndex<TyMaybe> : FilterableWithIndexDefaults<FilterableWithIndex<TyMaybe>, TyMaybe> {
  template <class Fn, class A>
  static auto imapMaybe(Fn&& f, const Maybe<A>& m) {
    using MB = ResultOf<Fn&, const Unit&, const A&>;
    return m ? MB(std::invoke(f, unit, *m)) : MB();
  }
};
template <>
struct CullableWithIndex<TyMaybe> : CullableWithIndexDefaults<CullableWithIndex<TyMaybe>, TyMaybe> {};

// ---- Either e -----------------------------------------------------------

template <class E>
  requires IsMonoid<E>
struct Filterable<TyCon<Either, E>> : FilterableDefaults<Filterable<TyCon<Either, E>>, TyCon<Either, E>> {
  template <class Fn, class A>
  static auto mapMaybe(Fn&& f, const Either<E, A>& e) {
    using B = detail::KeptOf<Fn, A>;
    if (e.isLeft()) return Either<E, B>(Left(e.left()));
    Maybe<B> b = std::invoke(f, e.right());
    if (!b) return Either<E, B>(Left(Monoid<E>::mempty()));
    return Either<E, B>(Right(std::move(*b)));
  }
  template <class P, class A>
  static Either<E, A> filter(P&& p, const Either<E, A>& e) {
    if (e.isLeft() || std::invoke(p, e.right())) return e;
    return Either<E, A>(Left(Monoid<E>::mempty()));
  }
};
template <class E>
  requires IsMonoid<E>
struct Cullable<TyCon<Either, E>> : CullableDefaults<Cullable<TyCon<Either, E>>, TyCon<Either, E>> {
  template <class G, class Fn, class A>
  static auto wither(Fn&& f, const Either<E, A>& e) {
    using B = detail::KeptAOf<Fn, A>;
    if (e.isLeft()) return Applicative<G>::pure(Either<E, B>(Left(e.left())));
    return Functor<G>::fmap(
        [](const Maybe<B>& b) { return b ? Either<E, B>(Right(*b)) : Either<E, B>(Left(Monoid<E>::mempty())); },
        std::invoke(f, e.right()));
  }
};

// ---- Proxy and Const r: never an element ---------------------------------

template <>
struct Filterable<TyProxy> : FilterableDefaults<Filterable<TyProxy>, TyProxy> {
  template <class Fn, class A>
  static auto mapMaybe(Fn&&, const Proxy<A>&) {
    return Proxy<detail::KeptOf<Fn, A>>();
  }
  template <class P, class A>
  static Proxy<A> filter(P&&, const Proxy<A>& p) {
    return p;
  }
};
template <>
struct Cullable<TyProxy> : CullableDefaults<Cullable<TyProxy>, TyProxy> {
  template <class G, class Fn, class A>
  static auto wither(Fn&&, const Proxy<A>&) {
    return Applicative<G>::pure(Proxy<detail::KeptAOf<Fn, A>>());
  }
  template <class G, class P, class A>
  static auto filterA(P&&, const Proxy<A>& p) {
    return Applicative<G>::pure(p);
  }
};
template <>
struct FilterableWithIndex<TyProxy> : FilterableWithIndexDefaults<FilterableWithIndex<TyProxy>, TyProxy> {
  template <class Fn, class A>
  static auto imapMaybe(Fn&&, const Proxy<A>&) {
    return Proxy<ArgOf<ResultOf<Fn&, const Void&, const A&>>>();
  }
  template <class P, class A>
  static Proxy<A> ifilter(P&&, const Proxy<A>& p) {
    return p;
  }
};
template <>
struct CullableWithIndex<TyProxy> : CullableWithIndexDefaults<CullableWithIndex<TyProxy>, TyProxy> {
  template <class G, class Fn, class A>
  static auto iwither(Fn&&, const Proxy<A>&) {
    return Applicative<G>::pure(Proxy<ArgOf<ArgOf<ResultOf<Fn&, const Void&, const A&>>>>());
  }
  template <class G, class P, class A>
  static auto ifilterA(P&&, const Proxy<A>& p) {
    return Applicative<G>::pure(p);
  }
};

template <class R>
struct Filterable<TyCon<Const, R>> : FilterableDefaults<Filterable<TyCon<Const, R>>, TyCon<Const, R>> {
  template <class Fn, class A>
  static auto mapMaybe(Fn&&, const Const<R, A>& c) {
    return Const<R, detail::KeptOf<Fn, A>>(c.getConst);
  }
  template <class P, class A>
  static Const<R, A> filter(P&&, const Const<R, A>& c) {
    return c;
  }
};
template <class R>
struct Cullable<TyCon<Const, R>> : CullableDefaults<Cullable<TyCon<Const, R>>, TyCon<Const, R>> {
  template <class G, class Fn, class A>
  static auto wither(Fn&&, const Const<R, A>& c) {
    return Applicative<G>::pure(Const<R, detail::KeptAOf<Fn, A>>(c.getConst));
  }
  template <class G, class P, class A>
  static auto filterA(P&&, const Const<R, A>& c) {
    return Applicative<G>::pure(c);
  }
};

// ---- Vectors ------------------------------------------------------------

template <>
struct Filterable<TyCon<vector::Vector>> : FilterableDefaults<Filterable<TyCon<vector::Vector>>, TyCon<vector::Vector>> {
  template <class Fn, class A>
  static auto mapMaybe(Fn&& f, const vector::Vector<A>& v) {
    return vector::mapMaybe(std::forward<Fn>(f), v);
  }
  template <class P, class A>
  static vector::Vector<A> filter(P&& p, const vector::Vector<A>& v) {
    return vector::filter(std::forward<P>(p), v);
  }
};
template <>
struct Cullable<TyCon<vector::Vector>> : CullableDefaults<Cullable<TyCon<vector::Vector>>, TyCon<vector::Vector>> {
  template <class G, class Fn, class A>
  static auto wither(Fn&& f, const vector::Vector<A>& v) {
    using B = detail::KeptAOf<Fn, A>;
    return Functor<G>::fmap([n = v.size()](const List<B>& ys) { return vector::fromListN(n, ys); },
                            detail::witherList<G, B>(f, vector::toList(v)));
  }
  // The list's loops, so a strict monad needs no C++ frame per element.
  template <class M, class Fn, class A>
  static auto witherM(Fn&& f, const vector::Vector<A>& v) {
    using B = detail::KeptAOf<Fn, A>;
    if constexpr (strata::kiln::Immediate<M>::known) {
      return Functor<M>::fmap([](const std::vector<B>& ys) { return vector::Vector<B>(ys); },
                              detail::witherMImmediate<M, B>(f, v));
    } else {
      return Functor<M>::fmap([n = v.size()](const List<B>& ys) { return vector::fromListN(n, ys); },
                              detail::witherMList<M, B>(std::decay_t<Fn>(std::forward<Fn>(f)), vector::toList(v)));
    }
  }
};
template <>
struct FilterableWithIndex<TyCon<vector::Vector>>
    : FilterableWithIndexDefaults<FilterableWithIndex<TyCon<vector::Vector>>, TyCon<vector::Vector>> {
  template <class Fn, class A>
  static auto imapMaybe(Fn&& f, const vector::Vector<A>& v) {
    return vector::imapMaybe(std::forward<Fn>(f), v);
  }
  template <class P, class A>
  static vector::Vector<A> ifilter(P&& p, const vector::Vector<A>& v) {
    return vector::ifilter(std::forward<P>(p), v);
  }
};
template <>
struct CullableWithIndex<TyCon<vector::Vector>>
    : CullableWithIndexDefaults<CullableWithIndex<TyCon<vector::Vector>>, TyCon<vector::Vector>> {};

// ---- Ordered, integer and hash maps ---------------------------------------

namespace detail {
// The map types whose platform module offers the keyed filters and the
// one-pass filtering traversal.
template <template <class...> class Mp, class... K>
struct KeyedFilterable : FilterableDefaults<Filterable<TyCon<Mp, K...>>, TyCon<Mp, K...>> {
  template <class Fn, class M>
  static auto mapMaybe(Fn&& f, const M& m) {
    return mapMaybeWithKey([f = std::forward<Fn>(f)](const auto&, const auto& v) { return std::invoke(f, v); }, m);
  }
  template <class P, class M>
  static M filter(P&& p, const M& m) {
    return filterWithKey([p = std::forward<P>(p)](const auto&, const auto& v) { return std::invoke(p, v); }, m);
  }
};
template <template <class...> class Mp, class... K>
struct KeyedFilterableWithIndex : FilterableWithIndexDefaults<FilterableWithIndex<TyCon<Mp, K...>>, TyCon<Mp, K...>> {
  template <class Fn, class M>
  static auto imapMaybe(Fn&& f, const M& m) {
    return mapMaybeWithKey(std::forward<Fn>(f), m);
  }
  template <class P, class M>
  static M ifilter(P&& p, const M& m) {
    return filterWithKey(std::forward<P>(p), m);
  }
};
}  // namespace detail

template <class K>
struct Filterable<TyCon<map::Map, K>> : detail::KeyedFilterable<map::Map, K> {};
template <class K>
struct FilterableWithIndex<TyCon<map::Map, K>> : detail::KeyedFilterableWithIndex<map::Map, K> {};
template <>
struct Filterable<TyCon<intmap::IntMap>> : detail::KeyedFilterable<intmap::IntMap> {};
template <>
struct FilterableWithIndex<TyCon<intmap::IntMap>> : detail::KeyedFilterableWithIndex<intmap::IntMap> {};
template <class K>
struct Filterable<TyCon<hashmap::HashMap, K>> : detail::KeyedFilterable<hashmap::HashMap, K> {};
template <class K>
struct FilterableWithIndex<TyCon<hashmap::HashMap, K>> : detail::KeyedFilterableWithIndex<hashmap::HashMap, K> {};

// Ascending keys; the map is assembled as the effects combine.
template <class K>
struct Cullable<TyCon<map::Map, K>> : CullableDefaults<Cullable<TyCon<map::Map, K>>, TyCon<map::Map, K>> {
  template <class G, class Fn, class V>
  static auto wither(Fn&& f, const map::Map<K, V>& m) {
    return map::traverseMaybeWithKeyAt<G>([f = std::decay_t<Fn>(f)](const K&, const V& v) { return std::invoke(f, v); }, m);
  }
};
template <class K>
struct CullableWithIndex<TyCon<map::Map, K>>
    : CullableWithIndexDefaults<CullableWithIndex<TyCon<map::Map, K>>, TyCon<map::Map, K>> {
  template <class G, class Fn, class V>
  static auto iwither(Fn&& f, const map::Map<K, V>& m) {
    return map::traverseMaybeWithKeyAt<G>(std::forward<Fn>(f), m);
  }
};
// Ascending signed keys.
template <>
struct Cullable<TyCon<intmap::IntMap>> : CullableDefaults<Cullable<TyCon<intmap::IntMap>>, TyCon<intmap::IntMap>> {
  template <class G, class Fn, class V>
  static auto wither(Fn&& f, const intmap::IntMap<V>& m) {
    return intmap::traverseMaybeWithKeyAt<G>([f = std::decay_t<Fn>(f)](const Int&, const V& v) { return std::invoke(f, v); }, m);
  }
};
template <>
struct CullableWithIndex<TyCon<intmap::IntMap>>
    : CullableWithIndexDefaults<CullableWithIndex<TyCon<intmap::IntMap>>, TyCon<intmap::IntMap>> {
  template <class G, class Fn, class V>
  static auto iwither(Fn&& f, const intmap::IntMap<V>& m) {
    return intmap::traverseMaybeWithKeyAt<G>(std::forward<Fn>(f), m);
  }
};
// The hash map's own order: its keyed traversal, then the Nothings dropped.
template <class K>
struct Cullable<TyCon<hashmap::HashMap, K>>
    : CullableDefaults<Cullable<TyCon<hashmap::HashMap, K>>, TyCon<hashmap::HashMap, K>> {};
template <class K>
struct CullableWithIndex<TyCon<hashmap::HashMap, K>>
    : CullableWithIndexDefaults<CullableWithIndex<TyCon<hashmap::HashMap, K>>, TyCon<hashmap::HashMap, K>> {};

}  // namespace strata::cullable

// The implementations built on the ones above (Combinators uses KeptAOf).
#include "strata/Cullable/Combinators.hpp"
#include "strata/Cullable/Wrapped.hpp"
#include "strata/Cullable/Forms.hpp"
#include "strata/Cullable/Peat.hpp"
#include "strata/Cullable/Nub.hpp"
#include "strata/Kiln/ListBuild.hpp"
