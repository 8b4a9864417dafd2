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

#include "strata/Cullable.hpp"
#include "strata/Cullable/Peat.hpp"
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

namespace detail {
template <class A0, class L>
struct Cloned {
  L l;
  template <class G, class H, class S>
  auto apply(H&& h, const S& s) const {
    using A = std::conditional_t<std::is_void_v<A0>, ArgOf<S>, A0>;
    using B = ArgOf<ArgOf<ResultOf<H&, const A&>>>;
    auto visit = [](const A& a) { return Peat<A, B, Maybe<B>>::visit(a); };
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

