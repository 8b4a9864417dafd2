// The store capability: ComonadStore<W> reads a comonad's current position
// (pos_type), the values at other positions, and refocuses it. pos and peek
// are required; the others default through them and duplicate, so a
// transformer keeps its own layer when it refocuses.
//
//   comonad::pos(comonad::EnvT<Int, TyCon<StoreT, Int, TyIdentity>, Int>(...));
//   comonad::experiment([](Int p) { return List<Int>{p - 1, p + 1}; }, w);
#pragma once

#include "strata/Control/Comonad/Trans/Lifted.hpp"

namespace strata::comonad {

template <class W>
struct ComonadStore;  // no primary: no implementation

// A record that names its position type and gives pos and peek, which have
// no defaults.
template <class W>
concept IsComonadStore = IsComonad<W> && requires { typename ComonadStore<W>::pos_type; } &&
                         requires(const App<W, Int>& x, const typename ComonadStore<W>::pos_type& s) {
                           { ComonadStore<W>::pos(x) } -> std::convertible_to<typename ComonadStore<W>::pos_type>;
                           { ComonadStore<W>::peek(s, x) } -> std::convertible_to<Int>;
                         };

template <class Self, class W>
struct ComonadStoreDefaults {
  template <class Fn, class WA>
  static ArgOf<WA> peeks(Fn&& f, const WA& w) {
    return Self::peek(std::invoke(f, Self::pos(w)), w);
  }
  template <class S, class WA>
  static WA seek(const S& s, const WA& w) {
    return Self::peek(s, Comonad<W>::duplicate(w));
  }
  template <class Fn, class WA>
  static WA seeks(Fn&& f, const WA& w) {
    return Self::peeks(std::forward<Fn>(f), Comonad<W>::duplicate(w));
  }
  template <class Fn, class WA>
  static auto experiment(Fn&& g, const WA& w) {
    auto ps = std::invoke(g, Self::pos(w));
    // The positions may be a list made on demand: its reads keep their own w.
    return Functor<TagOf<decltype(ps)>>::fmap([w](const auto& p) { return Self::peek(p, w); }, ps);
  }
};

template <class WA>
  requires IsComonadStore<TagOf<WA>>
auto pos(const WA& w) {
  return ComonadStore<TagOf<WA>>::pos(w);
}
template <class S, class WA>
  requires IsComonadStore<TagOf<WA>>
auto peek(const S& s, const WA& w) {
  return ComonadStore<TagOf<WA>>::peek(s, w);
}
template <class Fn, class WA>
  requires IsComonadStore<TagOf<WA>>
auto peeks(Fn&& f, const WA& w) {
  return ComonadStore<TagOf<WA>>::peeks(std::forward<Fn>(f), w);
}
template <class S, class WA>
  requires IsComonadStore<TagOf<WA>>
auto seek(const S& s, const WA& w) {
  return ComonadStore<TagOf<WA>>::seek(s, w);
}
template <class Fn, class WA>
  requires IsComonadStore<TagOf<WA>>
auto seeks(Fn&& f, const WA& w) {
  return ComonadStore<TagOf<WA>>::seeks(std::forward<Fn>(f), w);
}
template <class Fn, class WA>
  requires IsComonadStore<TagOf<WA>>
auto experiment(Fn&& g, const WA& w) {
  return ComonadStore<TagOf<WA>>::experiment(std::forward<Fn>(g), w);
}
// The position and values of the store under one transformer layer.
template <class TWA>
auto lowerPos(const TWA& x) {
  return comonad::pos(comonad::lower(x));
}
template <class S, class TWA>
auto lowerPeek(const S& s, const TWA& x) {
  return comonad::peek(s, comonad::lower(x));
}

template <class S, class W>
  requires IsComonad<W>
struct ComonadStore<TyCon<StoreT, S, W>> {
  using pos_type = S;
  using comonadRecord = Comonad<TyCon<StoreT, S, W>>;
  template <class A>
  static S pos(const StoreT<S, W, A>& x) { return *x.position; }
  template <class A>
  static A peek(const S& s, const StoreT<S, W, A>& x) { return comonad::peek(s, x); }
  template <class Fn, class A>
  static A peeks(Fn&& f, const StoreT<S, W, A>& x) { return comonad::peeks(std::forward<Fn>(f), x); }
  template <class A>
  static StoreT<S, W, A> seek(const S& s, const StoreT<S, W, A>& x) { return comonad::seek(s, x); }
  template <class Fn, class A>
  static StoreT<S, W, A> seeks(Fn&& f, const StoreT<S, W, A>& x) { return comonad::seeks(std::forward<Fn>(f), x); }
  template <class Fn, class A>
  static auto experiment(Fn&& g, const StoreT<S, W, A>& x) { return comonad::experiment(std::forward<Fn>(g), x); }
};

namespace detail {
// A layer without a store of its own reads the store under it; it refocuses
// through the defaults, so the layer stays.
template <class TW, class W>
struct LiftedStore : Lifted<TW>, ComonadStoreDefaults<ComonadStore<TW>, TW> {
  using pos_type = typename ComonadStore<W>::pos_type;
  template <class TWA>
  static pos_type pos(const TWA& x) { return ComonadStore<W>::pos(detail::under(x)); }
  template <class TWA>
  static ArgOf<TWA> peek(const pos_type& s, const TWA& x) { return ComonadStore<W>::peek(s, detail::under(x)); }
  template <class Fn, class TWA>
  static auto experiment(Fn&& g, const TWA& x) { return ComonadStore<W>::experiment(std::forward<Fn>(g), detail::under(x)); }
};
}  // namespace detail

template <class E, class W>
  requires IsComonadStore<W>
struct ComonadStore<TyCon<EnvT, E, W>> : detail::LiftedStore<TyCon<EnvT, E, W>, W> {};
template <class M, class W>
  requires IsComonadStore<W> && IsMonoid<M>
struct ComonadStore<TyCon<TracedT, M, W>> : detail::LiftedStore<TyCon<TracedT, M, W>, W> {};
template <class W>
  requires IsComonadStore<W>
struct ComonadStore<TyCon<IdentityT, W>> : detail::LiftedStore<TyCon<IdentityT, W>, W> {};

}  // namespace strata::comonad
