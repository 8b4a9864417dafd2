// Filtering through any filter-like traversal: a value w that, at any
// applicative action type G, takes an element function A -> G<Maybe<B>>
// and a structure, and gives G of the rebuilt structure. It is stored as a
// callable generic in G (a struct with `template <class G> apply(f, s)`),
// so one traversal serves at every action type; `withered` is the
// container's own wither. A Peat records a traversal's run to replay it at
// any action type; cloneFilter makes a traversal fixed at Peat general again.
//
//   auto ys = cullable::mapMaybeOf(cullable::withered, f, xs);
//   auto zs = cullable::ordNubOf(cullable::withered, xs);        // first occurrences
//   auto m  = cullable::filterAOf<TyMaybe>(w, p, s);
//   auto g  = cullable::cloneFilter(w);  g.apply<G>(h, s) at any applicative G
#pragma once

#include <memory>
#include <vector>

#include "../Cullable.hpp"
#include "strata/Control/Monad/Trans/State/Lazy.hpp"
#include "strata/Data/HashSet.hpp"
#include "strata/Data/Set.hpp"

namespace strata::cullable {

// The container's wither, as a filter-like traversal.
struct Withering {
  template <class G, class Fn, class S>
  auto apply(Fn&& f, const S& s) const {
    return Cullable<TagOf<S>>::template wither<G>(std::forward<Fn>(f), s);
  }
};
inline constexpr Withering withered{};

template <class W>
W witherOf(W w) {
  return w;
}
template <class G, class W, class S, class Fn>
auto forMaybeOf(const W& w, const S& s, Fn&& f) {
  return w.template apply<G>(std::forward<Fn>(f), s);
}
template <class W, class Fn, class S>
auto mapMaybeOf(const W& w, Fn f, const S& s) {
  return w.template apply<TyIdentity>([f = std::move(f)](const auto& a) { return Identity(std::invoke(f, a)); }, s)
      .runIdentity;
}
template <class W, class S>
auto catMaybesOf(const W& w, const S& s) {
  return mapMaybeOf(w, [](const auto& m) { return m; }, s);
}
template <class W, class P, class S>
S filterOf(const W& w, P p, const S& s) {
  return mapMaybeOf(w, detail::keepIf(std::move(p)), s);
}
// Only G's fmap is used here: combining the element actions is w's business.
template <class G, class W, class P, class S>
auto filterAOf(const W& w, P p, const S& s) {
  return w.template apply<G>(detail::keepIfA<G>(std::move(p)), s);
}

// A names the visited element type where it is not the structure's own
// (a traversal over one field of each element).
template <class A = void, class W, class KeyFn, class S>
S ordNubOnOf(const W& w, KeyFn key, const S& s) {
  using E = std::conditional_t<std::is_void_v<A>, ArgOf<S>, A>;
  using K = std::decay_t<ResultOf<KeyFn&, const E&>>;
  return detail::nubOf<set::Set<K>>(w, std::move(key), s, detail::OrdInsert{});
}
template <class A = void, class W, class S>
S ordNubOf(const W& w, const S& s) {
  return ordNubOnOf<A>(w, detail::SelfKey{}, s);
}
template <class A = void, class W, class KeyFn, class S>
S hashNubOnOf(const W& w, KeyFn key, const S& s) {
  using E = std::conditional_t<std::is_void_v<A>, ArgOf<S>, A>;
  using K = std::decay_t<ResultOf<KeyFn&, const E&>>;
  return detail::nubOf<hashset::HashSet<K>>(w, std::move(key), s, detail::HashInsert{});
}
template <class A = void, class W, class S>
S hashNubOf(const W& w, const S& s) {
  return hashNubOnOf<A>(w, detail::SelfKey{}, s);
}

// ---- Peat: a traversal's run recorded, to be replayed at any action type --

namespace detail {
// The visited elements in the order their actions were combined: a shared
// rope, so combining two Peats copies no element.
template <class A>
struct PeatRope {
  struct Node {
    std::size_t n;
    Maybe<A> leaf;
    std::shared_ptr<const Node> l, r;
  };
  std::shared_ptr<const Node> root;  // null when nothing was visited
  std::size_t size() const { return root ? root->n : 0; }
  static PeatRope one(A a) { return {std::make_shared<const Node>(Node{1, Maybe<A>(std::move(a)), nullptr, nullptr})}; }
  static PeatRope cat(const PeatRope& x, const PeatRope& y) {
    if (!x.root) return y;
    if (!y.root) return x;
    return {std::make_shared<const Node>(Node{x.size() + y.size(), Maybe<A>(), x.root, y.root})};
  }
  // Left to right, with a stack of its own rather than a C++ frame per level.
  List<A> toList() const {
    std::vector<A> out;
    out.reserve(size());
    std::vector<const Node*> todo;
    if (root) todo.push_back(root.get());
    while (!todo.empty()) {
      const Node* n = todo.back();
      todo.pop_back();
      if (n->leaf) {
        out.push_back(*n->leaf);
        continue;
      }
      todo.push_back(n->r.get());
      todo.push_back(n->l.get());
    }
    return List<A>(out);
  }
};
}  // namespace detail

// A filter-like traversal applied to one structure at the Peat action type,
// waiting for the action type and the element function: the elements it
// visited, in the order it combined their actions, and the function that
// builds its result from their Maybe results in that order. Running it at F
// with h combines h's actions in that order, so its effects are the ones
// the traversal would have run at F (the applicative laws make the
// grouping of the combination unobservable).
template <class A, class B, class T>
struct Peat {
  using value_type = T;
  detail::PeatRope<A> visited;
  Function<T(const Maybe<B>*)> build;

  template <class F, class H>
  auto runPeat(H&& h) const {
    auto results = Traversable<TyCon<List>>::template traverse<F>(std::forward<H>(h), visited.toList());
    return Functor<F>::fmap(
        [build = build](const List<Maybe<B>>& ms) {
          std::vector<Maybe<B>> rs(ms.begin(), ms.end());
          return build(rs.data());
        },
        results);
  }
};
template <class F, class A, class B, class T, class H>
auto runPeat(const Peat<A, B, T>& p, H&& h) {
  return p.template runPeat<F>(std::forward<H>(h));
}

namespace detail {
template <class A0, class L>
struct Cloned {
  L l;
  template <class G, class H, class S>
  auto apply(H&& h, const S& s) const {
    using A = std::conditional_t<std::is_void_v<A0>, ArgOf<S>, A0>;
    using B = ArgOf<ArgOf<ResultOf<H&, const A&>>>;
    auto visit = [](const A& a) {
      return Peat<A, B, Maybe<B>>{PeatRope<A>::one(a), [](const Maybe<B>* r) { return r[0]; }};
    };
    return l.template apply<TyCon<Peat, A, B>>(visit, s).template runPeat<G>(std::forward<H>(h));
  }
};
}  // namespace detail

// l run at Peat, then replayed at the caller's action type: a traversal
// that was fixed at Peat serves at every action type again. A names the
// visited element type where it is not the structure's own.
template <class A = void, class L>
detail::Cloned<A, L> cloneFilter(L l) {
  return {std::move(l)};
}

}  // namespace strata::cullable

namespace strata {
template <class A, class B>
struct Functor<TyCon<cullable::Peat, A, B>> : FunctorDefaults<Functor<TyCon<cullable::Peat, A, B>>, TyCon<cullable::Peat, A, B>> {
  template <class Fn, class T>
  static auto fmap(Fn&& g, const cullable::Peat<A, B, T>& p) {
    using U = ResultOf<Fn&, const T&>;
    return cullable::Peat<A, B, U>{p.visited, [g = std::decay_t<Fn>(std::forward<Fn>(g)), build = p.build](const Maybe<B>* r) {
                                     return U(std::invoke(g, build(r)));
                                   }};
  }
};
// pure visits nothing; liftA2 visits the left operand's elements first.
template <class A, class B>
struct Applicative<TyCon<cullable::Peat, A, B>>
    : ApplicativeDefaults<Applicative<TyCon<cullable::Peat, A, B>>, TyCon<cullable::Peat, A, B>> {
  template <class T>
  static cullable::Peat<A, B, T> pure(T x) {
    return {{}, [x = std::move(x)](const Maybe<B>*) { return x; }};
  }
  template <class Fn, class T, class U>
  static auto liftA2(Fn&& g, const cullable::Peat<A, B, T>& p, const cullable::Peat<A, B, U>& q) {
    using V = ResultOf<Fn&, const T&, const U&>;
    return cullable::Peat<A, B, V>{
        cullable::detail::PeatRope<A>::cat(p.visited, q.visited),
        [g = std::decay_t<Fn>(std::forward<Fn>(g)), bp = p.build, bq = q.build, n = p.visited.size()](const Maybe<B>* r) {
          return V(std::invoke(g, bp(r), bq(r + n)));
        }};
  }
};
}  // namespace strata
