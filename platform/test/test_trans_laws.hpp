// Generators and observations of the transformer carriers for the law
// tables: each carrier is observed by running it from a few states or
// environments.
#pragma once

#include "strata/Control/Monad/Trans/Accum.hpp"
#include "strata/Control/Monad/Trans/Error.hpp"
#include "strata/Control/Monad/Trans/Identity.hpp"
#include "strata/Control/Monad/Trans/List.hpp"
#include "strata/Control/Monad/Trans/Maybe.hpp"
#include "strata/Control/Monad/Trans/RWS/CPS.hpp"
#include "strata/Control/Monad/Trans/RWS/Lazy.hpp"
#include "strata/Control/Monad/Trans/RWS/Strict.hpp"
#include "strata/Control/Monad/Trans/Reader.hpp"
#include "strata/Control/Monad/Trans/Select.hpp"
#include "strata/Control/Monad/Trans/State/Lazy.hpp"
#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata/Control/Monad/Trans/Writer/CPS.hpp"
#include "test_iface_laws.hpp"

namespace strata {
// Found by the law harness's equality through argument-dependent lookup.
template <class M, class A>
auto lawObserve(const IdentityT<M, A>& m) {
  // The wrapped inner action is handed back unrun, so two values agree exactly when their inner
  // actions do.
  return m.runIdentityT;
}
template <class M, class A>
auto lawObserve(const ReaderT<Int, M, A>& m) {
  std::vector<App<M, A>> out;
  // A reader is a function and cannot be compared directly, so it is sampled at a few
  // environments. The negative sample matters: genReaderT with a = 0 and b = 2 gives Nothing at -3
  // but Just 2 at 0, 1 and 7.
  for (Int e : {-3, 0, 1, 7}) out.push_back(m.runReaderT(e));
  return out;
}
template <class A>
auto lawObserve(const strict::StateT<Int, TyIO, A>& m) {
  std::vector<std::pair<A, Int>> out;
  // Each run starts from its own s, not from the state the previous run left. Keeping the whole
  // pair means a wrong final state fails a law even when the value is right.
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
    // Both halves of the lazy result are suspended, so they are forced into a plain pair before
    // being compared.
    auto p = runState(m, s);
    out.emplace_back(p.first.force(), p.second.force());
  }
  return out;
}
inline auto lawObserve(const ContT<Int, TyIdentity, Int>& m) {
  std::vector<Int> out;
  // Two different final continuations are applied, because a computation can only be told apart by
  // the answers it produces. One that simply returns 4 answers 13 here and -4 on the next line.
  out.push_back(m.runContT([](Int x) { return Identity<Int>(x * 3 + 1); }).runIdentity);
  out.push_back(m.runContT([](Int x) { return Identity<Int>(-x); }).runIdentity);
  return out;
}
// Each entry is an environment followed by a starting state, the order in which the runners below
// take them.
inline const std::pair<Int, Int> kLawRunsRS[] = {{-1, 0}, {2, 3}};
inline auto lawObserve(const strict::RWS<Int, String, Int, Int>& m) {
  std::vector<std::tuple<Int, Int, String>> out;
  for (auto [r, s] : kLawRunsRS) out.push_back(strict::runRWS(m, r, s));
  return out;
}
inline auto lawObserve(const cps::RWS<Int, String, Int, Int>& m) {
  std::vector<std::tuple<Int, Int, String>> out;
  for (auto [r, s] : kLawRunsRS) out.push_back(cps::runRWS(m, r, s));
  return out;
}
inline auto lawObserve(const RWS<Int, String, Int, Int>& m) {
  std::vector<std::tuple<Int, Int, String>> out;
  for (auto [r, s] : kLawRunsRS) {
    // The components are forced one by one, so the observation has the same tuple type as the
    // strict and CPS ones.
    auto t = runRWS(m, r, s);
    out.emplace_back(std::get<0>(t).force(), std::get<1>(t).force(), std::get<2>(t).force());
  }
  return out;
}
template <class M, class A>
auto lawObserve(const strict::WriterT<String, M, A>& m) {
  return m.runWriterT;
}
inline auto lawObserve(const Writer<String, Int>& m) {
  auto p = runWriter(m);
  return std::pair<Int, String>(p.first.force(), p.second.force());
}
inline auto lawObserve(const cps::Writer<String, Int>& m) { return cps::runWriter(m); }
template <class E, class M, class A>
auto lawObserve(const ErrorT<E, M, A>& m) {
  return m.runErrorT;
}
template <class M, class A>
auto lawObserve(const ListT<M, A>& m) {
  return m.runListT;
}
inline auto lawObserve(const Accum<String, Int>& m) {
  std::vector<std::pair<Int, String>> out;
  // The result may depend on what was accumulated earlier, so each computation is run against two
  // histories.
  for (const char* w : {"", "xy"}) out.push_back(runAccum(m, String(w)));
  return out;
}
inline auto lawObserve(const Select<Int, Int>& m) {
  std::vector<Int> out;
  // The three judges rank candidates differently. For genSelect with a = 2 and b = -1 they pick 2,
  // then -1 (since -4 < -1), then 2.
  out.push_back(runSelect(m, [](Int x) { return x; }));
  out.push_back(runSelect(m, [](Int x) { return -x * x; }));
  out.push_back(runSelect(m, [](Int x) { return x % 3; }));
  return out;
}
}  // namespace strata

namespace strata::iface_laws {

inline IdentityT<TyCon<List>, Int> genIdentityT(Rng& r) { return {genList(r)}; }
inline ReaderT<Int, TyMaybe, Int> genReaderT(Rng& r) {
  Int a = smallInt(r), b = smallInt(r);
  // The coefficients are drawn once and captured by value, so running the reader again at the same
  // environment gives the same result.
  return {[a, b](Int e) { return a == 0 && e < 0 ? Maybe<Int>() : Just(a * e + b); }};
}
// The value read from the state and the state changed, so that a law which
// repeats, drops or reorders a step shows in the final state.
inline strict::StateT<Int, TyIO, Int> genStateT(Rng& r) {
  Int a = smallInt(r), b = smallInt(r);
  // The value is computed from the incoming state, before the change. With a = 2 and b = 1,
  // starting from 7 gives the value 15 and the state 9.
  return {[a, b](Int s) { return IO<std::pair<Int, Int>>([a, b, s] { return std::pair<Int, Int>(a * s + b, s + a); }); }};
}

inline State<Int, Int> genLazyState(Rng& r) {
  Int a = smallInt(r), b = smallInt(r);
  return state<Int>([a, b](Int s) { return std::pair<Int, Int>(a * s + b, s + a); });
}

inline ExceptT<String, TyIdentity, Int> genExceptT(Rng& r) { return {Identity(genEither(r))}; }
inline MaybeT<TyCon<List>, Int> genMaybeT(Rng& r) {
  List<Maybe<Int>> xs;
  // The length is 0 to 2 and is drawn before the elements. An empty list and a list holding
  // Nothing are different cases, and both can occur.
  for (Int i = Int(r() % 3); i > 0; --i) xs = cons(genMaybe(r), xs);
  return {xs};
}

// A continuation used once, twice or not at all.
inline ContT<Int, TyIdentity, Int> genCont(Rng& r) {
  // Both numbers are drawn before the shape is chosen, so each shape uses up the same number of
  // draws.
  Int a = smallInt(r), b = smallInt(r);
  switch (r() % 3) {
    case 0: return {[a](Function<Identity<Int>(Int)> k) { return k(a); }};
    // The weights differ so that swapping the two calls shows. With a = 1, b = 2 and the
    // continuation x * 3 + 1, the answer is 4 * 2 + 7 = 15; swapped it would be 18.
    case 1: return {[a, b](Function<Identity<Int>(Int)> k) { return Identity<Int>(k(a).runIdentity * 2 + k(b).runIdentity); }};
    // The continuation is dropped, so whatever is bound after this computation does not run and b
    // is the answer.
    default: return {[b](const Function<Identity<Int>(Int)>&) { return Identity<Int>(b); }};
  }
}
// Reads the environment and the state, changes the state and writes, so
// that a law which repeats, drops or reorders a step shows.
inline std::tuple<Int, Int, String> rwsStep(Int a, Int b, Int c, Int e, Int s) {
  // Callers keep c within 0 to 2, giving the letters a to c. With a = 2, b = 1, c = 1, environment
  // 2 and state 3, the result is (8, 5, "b").
  return {a * e + s + b, s + a, String(1, char('a' + c))};
}
inline strict::RWS<Int, String, Int, Int> genRWSStrict(Rng& r) {
  Int a = smallInt(r), b = smallInt(r), c = Int(r() % 3);
  return strict::rws<Int, String, Int>([a, b, c](Int e, Int s) { return rwsStep(a, b, c, e, s); });
}
inline RWS<Int, String, Int, Int> genRWSLazy(Rng& r) {
  Int a = smallInt(r), b = smallInt(r), c = Int(r() % 3);
  return rws<Int, String, Int>([a, b, c](Int e, Int s) { return rwsStep(a, b, c, e, s); });
}
inline cps::RWS<Int, String, Int, Int> genRWSCPS(Rng& r) {
  Int a = smallInt(r), b = smallInt(r), c = Int(r() % 3);
  return cps::rws<Int, String, Int>([a, b, c](Int e, Int s) { return rwsStep(a, b, c, e, s); });
}
inline std::pair<Int, String> genWritten(Rng& r) {
  Int a = smallInt(r);
  // The output is one letter repeated 0 to 2 times, so empty output is covered too.
  return {a, String(r() % 3, char('a' + r() % 3))};
}
inline strict::Writer<String, Int> genWriterStrict(Rng& r) { return strict::writer(genWritten(r)); }
inline Writer<String, Int> genWriterLazy(Rng& r) { return writer(genWritten(r)); }
inline cps::Writer<String, Int> genWriterCPS(Rng& r) { return cps::writer(genWritten(r)); }
inline strict::WriterT<String, TyCon<List>, Int> genWriterList(Rng& r) {
  std::vector<std::pair<Int, String>> v(r() % 3);
  // The loop takes references, because it overwrites the default pairs already in the vector. Each
  // result gets its own output.
  for (auto& p : v) p = genWritten(r);
  return {List<std::pair<Int, String>>(v)};
}
inline ErrorT<String, TyIdentity, Int> genErrorT(Rng& r) { return {Identity(genEither(r))}; }
inline ListT<TyCon<Either, String>, Int> genListT(Rng& r) {
  // A quarter of the remainders give a failure. The error letter varies, so a law that changes
  // which error is reported can be noticed.
  if (r() % 4 == 0) return {Left(String(1, char('a' + r() % 3)))};
  return {Right(genList(r))};
}
inline Accum<String, Int> genAccum(Rng& r) {
  Int a = smallInt(r), c = Int(r() % 3);
  // The value depends on the length of the history, so a step that sees the wrong earlier output
  // changes its value. With a = 2, the history "xy" gives 6.
  return accum<String>([a, c](const String& w) { return std::pair<Int, String>(a * Int(w.size()) + a, String(1, char('a' + c))); });
}
inline Select<Int, Int> genSelect(Rng& r) {
  Int a = smallInt(r), b = smallInt(r);
  // A tie goes to a: with a = 4 and b = 1, the judge x % 3 scores both 1 and 4 is chosen.
  return select<Int, Int>([a, b](Function<Int(Int)> judge) { return judge(a) >= judge(b) ? a : b; });
}

}  // namespace strata::iface_laws
