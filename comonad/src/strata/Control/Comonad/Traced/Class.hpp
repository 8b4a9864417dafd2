// The traced capability: ComonadTraced<W> reads a comonad's value at an
// accumulated trace, keyed by the comonad's tag, with the trace type as
// trace_type.
//
//   comonad::trace(List<Int>{1}, f);                 // f [1], f a function from lists
//   comonad::traces([](Int x) { return List<Int>{x}; }, w);
#pragma once

#include "strata/Control/Comonad/Trans/Lifted.hpp"

namespace strata::comonad {

template <class W>
struct ComonadTraced;  // no primary: no implementation

// A record that names its trace type and reads a value at a trace.
template <class W>
concept IsComonadTraced = IsComonad<W> && requires { typename ComonadTraced<W>::trace_type; } &&
                          requires(const App<W, Int>& x, const typename ComonadTraced<W>::trace_type& m) {
                            { ComonadTraced<W>::trace(m, x) } -> std::convertible_to<Int>;
                          };

template <class M, class WA>
  requires IsComonadTraced<TagOf<WA>>
auto trace(const M& m, const WA& w) {
  return ComonadTraced<TagOf<WA>>::trace(m, w);
}
// The trace computed from the value at the focus.
template <class Fn, class WA>
  requires IsComonadTraced<TagOf<WA>>
auto traces(Fn&& f, const WA& w) {
  using W = TagOf<WA>;
  return ComonadTraced<W>::trace(std::invoke(f, Comonad<W>::extract(w)), w);
}

template <class M, class W>
  requires IsComonad<W> && IsMonoid<M>
struct ComonadTraced<TyCon<TracedT, M, W>> {
  using trace_type = M;
  using comonadRecord = Comonad<TyCon<TracedT, M, W>>;
  template <class A>
  static A trace(const M& m, const TracedT<M, W, A>& x) { return Comonad<W>::extract(x.runTracedT)(m); }
};
template <class M>
  requires IsMonoid<M>
struct ComonadTraced<TyConFn<M>> {
  using trace_type = M;
  using comonadRecord = Comonad<TyConFn<M>>;
  template <class A>
  static A trace(const M& m, const Function<A(M)>& f) { return f(m); }
};
namespace detail {
// A layer without a trace of its own reads the comonad under it.
template <class TW, class W>
struct LiftedTraced : Lifted<TW> {
  using trace_type = typename ComonadTraced<W>::trace_type;
  template <class TWA>
  static ArgOf<TWA> trace(const trace_type& m, const TWA& x) { return ComonadTraced<W>::trace(m, detail::under(x)); }
};
}  // namespace detail

template <class E, class W>
  requires IsComonadTraced<W>
struct ComonadTraced<TyCon<EnvT, E, W>> : detail::LiftedTraced<TyCon<EnvT, E, W>, W> {};
template <class S, class W>
  requires IsComonadTraced<W>
struct ComonadTraced<TyCon<StoreT, S, W>> : detail::LiftedTraced<TyCon<StoreT, S, W>, W> {};
template <class W>
  requires IsComonadTraced<W>
struct ComonadTraced<TyCon<IdentityT, W>> : detail::LiftedTraced<TyCon<IdentityT, W>, W> {};

}  // namespace strata::comonad
