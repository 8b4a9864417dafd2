// The environment capability: ComonadEnv<W> reads the environment a comonad
// carries, keyed by the comonad's tag, with the environment type as
// env_type. Transformers without an environment of their own lower to the
// inner comonad and ask there.
//
//   comonad::ask(std::pair<Int, String>(3, "x"));                       // 3
//   comonad::asks([](Int e) { return e + 1; }, comonad::env(Int(3), 0)); // 4
#pragma once

#include "strata/Control/Comonad/Trans/Lifted.hpp"

namespace strata::comonad {

template <class W>
struct ComonadEnv;  // no primary: no implementation

// A record that names its environment type and reads it with ask.
template <class W>
concept IsComonadEnv = IsComonad<W> && requires(const App<W, Int>& x) {
  typename ComonadEnv<W>::env_type;
  { ComonadEnv<W>::ask(x) } -> std::convertible_to<typename ComonadEnv<W>::env_type>;
};

template <class WA>
  requires IsComonadEnv<TagOf<WA>>
auto ask(const WA& w) {
  return ComonadEnv<TagOf<WA>>::ask(w);
}
template <class Fn, class WA>
  requires IsComonadEnv<TagOf<WA>>
auto asks(Fn&& f, const WA& w) {
  return std::invoke(f, ComonadEnv<TagOf<WA>>::ask(w));
}

template <class E>
struct ComonadEnv<TyCon<std::pair, E>> {
  using env_type = E;
  using comonadRecord = Comonad<TyCon<std::pair, E>>;
  template <class A>
  static E ask(const std::pair<E, A>& w) { return w.first; }
};
template <class E>
struct ComonadEnv<TyCon<Arg, E>> {
  using env_type = E;
  using comonadRecord = Comonad<TyCon<Arg, E>>;
  template <class A>
  static E ask(const Arg<E, A>& w) { return w.arg; }
};
template <class E, class W>
  requires IsComonad<W>
struct ComonadEnv<TyCon<EnvT, E, W>> {
  using env_type = E;
  using comonadRecord = Comonad<TyCon<EnvT, E, W>>;
  template <class A>
  static E ask(const EnvT<E, W, A>& x) { return *x.environment; }
};
namespace detail {
// A layer without an environment of its own asks the comonad under it.
template <class TW, class W>
struct LiftedEnv : Lifted<TW> {
  using env_type = typename ComonadEnv<W>::env_type;
  template <class TWA>
  static env_type ask(const TWA& x) { return ComonadEnv<W>::ask(detail::under(x)); }
};
}  // namespace detail

template <class S, class W>
  requires IsComonadEnv<W>
struct ComonadEnv<TyCon<StoreT, S, W>> : detail::LiftedEnv<TyCon<StoreT, S, W>, W> {};
template <class M, class W>
  requires IsComonadEnv<W> && IsMonoid<M>
struct ComonadEnv<TyCon<TracedT, M, W>> : detail::LiftedEnv<TyCon<TracedT, M, W>, W> {};
template <class W>
  requires IsComonadEnv<W>
struct ComonadEnv<TyCon<IdentityT, W>> : detail::LiftedEnv<TyCon<IdentityT, W>, W> {};

}  // namespace strata::comonad
