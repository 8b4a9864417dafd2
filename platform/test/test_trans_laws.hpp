// Generators and observations of the transformer carriers for the law
// tables: each carrier is observed by running it from a few states or
// environments.
#pragma once

#include "strata/Control/Monad/Trans/Identity.hpp"
#include "strata/Control/Monad/Trans/Maybe.hpp"
#include "strata/Control/Monad/Trans/Reader.hpp"
#include "strata/Control/Monad/Trans/State/Lazy.hpp"
#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "test_iface_laws.hpp"

namespace strata {
// Found by the law harness's equality through argument-dependent lookup.
template <class M, class A>
auto lawObserve(const IdentityT<M, A>& m) {
  return m.runIdentityT;
}
template <class M, class A>
auto lawObserve(const ReaderT<Int, M, A>& m) {
  std::vector<App<M, A>> out;
  for (Int e : {-3, 0, 1, 7}) out.push_back(m.runReaderT(e));
  return out;
}
template <class A>
auto lawObserve(const strict::StateT<Int, TyIO, A>& m) {
  std::vector<std::pair<A, Int>> out;
  for (Int s : {-3, 0, 1, 7}) out.push_back(runIO(m.runStateT(s)));
  return out;
}
template <class E, class M, class A>
auto lawObserve(const ExceptT<E, M, A>& m) {
  return m.runExceptT;
}
template <class M, class A>
auto lawObserve(const MaybeT<M, A>& m) {
  return m.runMaybeT;
}
template <class A>
auto lawObserve(const StateT<Int, TyIdentity, A>& m) {
  std::vector<std::pair<A, Int>> out;
  for (Int s : {-3, 0, 1, 7}) {
    auto p = runState(m, s);
    out.emplace_back(p.first.force(), p.second.force());
  }
  return out;
}
}  // namespace strata

namespace strata::iface_laws {

inline IdentityT<TyCon<List>, Int> genIdentityT(Rng& r) { return {genList(r)}; }
inline ReaderT<Int, TyMaybe, Int> genReaderT(Rng& r) {
  Int a = smallInt(r), b = smallInt(r);
  return {[a, b](Int e) { return a == 0 && e < 0 ? Maybe<Int>() : Just(a * e + b); }};
}
// The value read from the state and the state changed, so that a law which
// repeats, drops or reorders a step shows in the final state.
inline strict::StateT<Int, TyIO, Int> genStateT(Rng& r) {
  Int a = smallInt(r), b = smallInt(r);
  return {[a, b](Int s) { return IO<std::pair<Int, Int>>([a, b, s] { return std::pair<Int, Int>(a * s + b, s + a); }); }};
}

inline State<Int, Int> genLazyState(Rng& r) {
  Int a = smallInt(r), b = smallInt(r);
  return state<Int>([a, b](Int s) { return std::pair<Int, Int>(a * s + b, s + a); });
}

inline ExceptT<String, TyIdentity, Int> genExceptT(Rng& r) { return {Identity(genEither(r))}; }
inline MaybeT<TyCon<List>, Int> genMaybeT(Rng& r) {
  List<Maybe<Int>> xs;
  for (Int i = Int(r() % 3); i > 0; --i) xs = cons(genMaybe(r), xs);
  return {xs};
}

}  // namespace strata::iface_laws
