// The functor, applicative, monad and traversable laws as checks over
// generated values, with one generator per type that implements them; each
// test_iface_laws_*.cpp runs one family (split to keep each file's build short).
#pragma once

#include <gtest/gtest.h>

#include <random>

#include "strata/Data/Functor/Compose.hpp"
#include "strata/Data/Functor/Const.hpp"
#include "strata/Data/Functor/Product.hpp"
#include "strata/Data/Functor/Sum.hpp"
#include "strata/Control/Monad/STM.hpp"
#include "strata/System/IO.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Data/Proxy.hpp"

namespace strata::iface_laws {

using Rng = std::mt19937_64;
// A law function seeds its engine once and draws from it through this many rounds, so a failing
// round comes back when the same seed is used again.
inline constexpr int kRounds = 200;

// The remainder is taken on the unsigned draw, so it is 0 to 20 and the result -10 to 10, both
// ends included. The small range keeps the nested products in the laws far from overflow.
inline Int smallInt(Rng& r) { return Int(r() % 21) - 10; }

// Generators of structures of Int, one per type.
inline Maybe<Int> genMaybe(Rng& r) { return r() % 4 == 0 ? Maybe<Int>() : Just(smallInt(r)); }
// Lengths run from 0 to 4, so the empty list turns up often.
inline List<Int> genList(Rng& r) {
  std::vector<Int> v(r() % 5);
  for (Int& x : v) x = smallInt(r);
  return List<Int>(v);
}
// The head is drawn in its own statement because the order of evaluating constructor arguments is
// unspecified; drawing both inside the call could give other values for the same seed.
inline NonEmpty<Int> genNonEmpty(Rng& r) {
  Int h = smallInt(r);
  return NonEmpty<Int>(h, genList(r));
}
// About one value in four is a Left, so chains that stop early are met beside chains that run
// through.
inline Either<String, Int> genEither(Rng& r) {
  if (r() % 4 == 0) return Left(String(1, char('a' + r() % 3)));
  return Right(smallInt(r));
}
// The letter varies as well as the length, so strings joined in the wrong order can show: "a" then
// "b" is not "b" then "a".
inline std::pair<String, Int> genPair(Rng& r) {
  String s(r() % 3, char('a' + r() % 3));
  return {s, smallInt(r)};
}
inline Identity<Int> genIdentity(Rng& r) { return Identity(smallInt(r)); }
// The structure holds no Int, only the string, so mapping must leave it as it is.
inline Const<String, Int> genConst(Rng& r) { return Const<String, Int>(String(r() % 3, 'c')); }
// There is nothing to draw; the parameter stays so that the laws can call this like the other
// generators.
inline Proxy<Int> genProxy(Rng&) { return {}; }
using CLM = Compose<TyCon<List>, TyMaybe, Int>;
// The outer list has 0 to 3 elements, each of which may be empty on its own, so both layers vary.
inline CLM genCompose(Rng& r) {
  std::vector<Maybe<Int>> v(r() % 4);
  for (auto& m : v) m = genMaybe(r);
  return CLM(List<Maybe<Int>>(v));
}
using PML = functor::Product<TyMaybe, TyCon<List>, Int>;
// The Maybe is drawn before the list in a separate statement, which fixes the order of draws for a
// given seed.
inline PML genProduct(Rng& r) {
  auto m = genMaybe(r);
  return PML(m, genList(r));
}
using SML = functor::Sum<TyMaybe, TyCon<List>, Int>;
// An odd draw picks the Maybe side and an even one the list side.
inline SML genSum(Rng& r) {
  if (r() % 2) return functor::InL(genMaybe(r));
  return functor::InR(genList(r));
}
// The number is drawn now and captured by value, so running the action again gives the same
// result. The laws rely on this, since one action is run for several comparisons.
inline IO<Int> genIO(Rng& r) {
  Int x = smallInt(r);
  return IO<Int>([x] { return x; });
}
// A transaction that reads and rewrites one variable, so that a law which
// reorders or repeats effects shows in the variable.
inline const TVar<Int>& lawVar() {
  // One variable is created on the first call and shared by the generated transactions and by
  // Same, which puts it back to 1 before each observation.
  static const TVar<Int> v = runIO(newTVarIO(Int(1)));
  return v;
}
// The update does not commute. From 1, x = 4 and then x = 2 leave 7 and then 23, while the other
// order leaves 5 and then 19, so swapped effects show.
inline STM<Int> genSTM(Rng& r) {
  Int x = smallInt(r);
  return strata::bind(readTVar(lawVar()), [x](Int s) {
    return then(writeTVar(lawVar(), s * 3 + x), pure<TySTM>(s + x));
  });
}
// Used in two ways: as a structure under test, since Function is itself an applicative, and as the
// plain function the applicative laws apply.
inline Function<Int(Int)> genFn(Rng& r) {
  Int a = smallInt(r), b = smallInt(r);
  return Function<Int(Int)>([a, b](Int e) { return a * e + b; });
}

// Equality by observation for the types without ==. A law family takes
// another observation as its first template argument.
struct Same {
  template <class T>
  bool operator()(const T& a, const T& b) const {
    // The fallback: overload resolution prefers the versions below where they apply, being more
    // constrained or more specialised.
    return a == b;
  }
  // Carriers defined elsewhere say how to observe them (lawObserve, found
  // by argument-dependent lookup).
  template <class T>
    requires requires(const T& t) { lawObserve(t); }
  // The observation goes back through Same, so it may itself be of a type without ==.
  bool operator()(const T& a, const T& b) const {
    return (*this)(lawObserve(a), lawObserve(b));
  }
  // Structures of values without ==, element by element.
  template <class T>
    requires(!std::equality_comparable<T>)
  bool operator()(const Maybe<T>& a, const Maybe<T>& b) const {
    // An empty value equals only another empty one. Past this line both hold a value, which the
    // dereferences below need.
    if (!a || !b) return !a && !b;
    return (*this)(*a, *b);
  }
  template <class T>
    requires(!std::equality_comparable<T>)
  bool operator()(const List<T>& a, const List<T>& b) const {
    auto i = a.begin(), j = b.begin();
    for (; i != a.end() && j != b.end(); ++i, ++j)
      if (!(*this)(*i, *j)) return false;
    // The loop stops at the end of the shorter list, so both must have ended; otherwise a list
    // would equal its own prefix.
    return i == a.end() && j == b.end();
  }
  template <class T>
    requires(!std::equality_comparable<T>)
  bool operator()(const Identity<T>& a, const Identity<T>& b) const {
    return (*this)(a.runIdentity, b.runIdentity);
  }
  template <class A>
  bool operator()(const IO<A>& a, const IO<A>& b) const {
    // Both actions are run, and only their results are compared.
    return (*this)(runIO(a), runIO(b));
  }
  // The result and the variable's value, each run from the same start.
  template <class A>
  bool operator()(const STM<A>& a, const STM<A>& b) const {
    // The order matters: reset, run, then read the variable. Without the reset the second
    // transaction would start from what the first one left, and equal transactions would seem to
    // differ.
    auto observe = [](const STM<A>& m) {
      runIO(atomically(writeTVar(lawVar(), Int(1))));
      A x = runIO(atomically(m));
      return std::pair<A, Int>(std::move(x), runIO(readTVarIO(lawVar())));
    };
    auto [xa, va] = observe(a);
    auto [xb, vb] = observe(b);
    return va == vb && (*this)(xa, xb);
  }
  template <class A>
  bool operator()(const Function<A(Int)>& f, const Function<A(Int)>& g) const {
    // A function is sampled at a negative, a zero and two positive points. Two points settle a * e
    // + b; further ones help with the quadratics that g1 brings in.
    for (Int e : {-3, 0, 1, 7})
      if (!(*this)(f(e), g(e))) return false;
    return true;
  }
};

// f(x) built from a seed and x, so that the monad laws see functions whose
// result structure depends on the argument.
template <class Gen>
auto kleisli(Gen gen, std::uint64_t seed) {
  // The engine is rebuilt on each call from the seed and x, so equal arguments give equal
  // structures. An engine kept between calls would make the function impure, and the laws, which
  // call it more than once, would fail.
  return [gen, seed](Int x) {
    Rng r(seed ^ (std::uint64_t(x) * 0x9E3779B97F4A7C15ull));
    return Functor<TagOf<decltype(gen(r))>>::fmap([x](Int y) { return y + x; }, gen(r));
  };
}

// f1 and g1 do not commute, so a composition in the wrong order is caught: f1(g1(2)) is 11, but
// g1(f1(2)) is 25.
inline const auto f1 = [](Int x) { return x * 3 - 1; };
inline const auto g1 = [](Int x) { return x * x; };

// The ASSERT macros return from the enclosing function at the first failure, so it must return
// void, and the remaining laws and rounds are then skipped.
template <class Obs = Same, class Gen>
void functorLaws(Gen gen, std::uint64_t seed) {
  Rng r(seed);
  Obs same;
  for (int i = 0; i < kRounds; ++i) {
    auto x = gen(r);
    ASSERT_TRUE(same(fmap([](Int v) { return v; }, x), x)) << "fmap id";
    ASSERT_TRUE(same(fmap([](Int v) { return f1(g1(v)); }, x), fmap(f1, fmap(g1, x)))) << "fmap composition";
    ASSERT_TRUE(same(mapConst(Int(9), x), fmap([](Int) { return Int(9); }, x))) << "<$";
  }
}

template <class Obs = Same, class Gen>
void applicativeLaws(Gen gen, std::uint64_t seed) {
  using FA = decltype(gen(std::declval<Rng&>()));
  using F = TagOf<FA>;
  using Fn = Function<Int(Int)>;
  Rng r(seed);
  Obs same;
  for (int i = 0; i < kRounds; ++i) {
    FA v = gen(r);
    Int x = smallInt(r);
    Fn f = genFn(r);
    // A structure of functions with the shape (and effects) of a generated one.
    auto fns = [&](Rng& q) {
      // One factor is shared by the whole structure while each element supplies its own offset:
      // with a = 2, an element 3 becomes a function taking 5 to 13.
      Int a = smallInt(q);
      return fmap([a](Int s) { return Fn([a, s](Int e) { return a * e + s; }); }, gen(q));
    };
    auto u = fns(r);
    auto w = fns(r);
    ASSERT_TRUE(same(ap(pure<F>(Fn([](Int e) { return e; })), v), v)) << "identity";
    ASSERT_TRUE(same(ap(pure<F>(f), pure<F>(x)), pure<F>(f(x)))) << "homomorphism";
    ASSERT_TRUE(same(ap(u, pure<F>(x)), ap(pure<F>(Function<Int(Fn)>([x](Fn h) { return h(x); })), u)))
        << "interchange";
    // Curried, because each ap supplies one argument: first u's function, then w's, then the value
    // from v.
    auto composeFn = Function<Function<Fn(Fn)>(Fn)>([](Fn a) {
      return Function<Fn(Fn)>([a](Fn b) { return Fn([a, b](Int e) { return a(b(e)); }); });
    });
    ASSERT_TRUE(same(ap(ap(ap(pure<F>(composeFn), u), w), v), ap(u, ap(w, v)))) << "composition";
    ASSERT_TRUE(same(fmap(f, v), ap(pure<F>(f), v))) << "fmap via ap";
    FA v2 = gen(r);
    // Not symmetric, so swapped arguments show: 1 and 2 give 12, 2 and 1 give 21.
    auto plus = [](Int a, Int b) { return a * 10 + b; };
    ASSERT_TRUE(same(liftA2(plus, v, v2),
                     ap(fmap([plus](Int a) { return Fn([plus, a](Int b) { return plus(a, b); }); }, v), v2)))
        << "liftA2 via ap";
    // The first operand's value is dropped but its effects and shape still count, which is why the
    // comparison is with liftA2 and not with v2 alone.
    ASSERT_TRUE(same(seqRight(v, v2), liftA2([](Int, Int b) { return b; }, v, v2))) << "*>";
    ASSERT_TRUE(same(seqLeft(v, v2), liftA2([](Int a, Int) { return a; }, v, v2))) << "<*";
  }
}

template <class Obs = Same, class Gen>
void monadLaws(Gen gen, std::uint64_t seed) {
  using FA = decltype(gen(std::declval<Rng&>()));
  using F = TagOf<FA>;
  Rng r(seed);
  Obs same;
  for (int i = 0; i < kRounds; ++i) {
    FA m = gen(r);
    Int a = smallInt(r);
    // Each function takes its own seed from the engine, so k and h differ from each other and from
    // round to round.
    auto k = kleisli(gen, r());
    auto h = kleisli(gen, r());
    ASSERT_TRUE(same(strata::bind(pure<F>(a), k), k(a))) << "left identity";
    ASSERT_TRUE(same(strata::bind(m, [](Int x) { return pure<F>(x); }), m)) << "right identity";
    ASSERT_TRUE(same(strata::bind(strata::bind(m, k), h), strata::bind(m, [k, h](Int x) { return strata::bind(k(x), h); }))) << "associativity";
    // The elements become functions here so that ap can be compared with apM, its counterpart
    // built on bind.
    auto mf = fmap([](Int s) { return Function<Int(Int)>([s](Int e) { return e - s; }); }, gen(r));
    ASSERT_TRUE(same(ap(mf, m), apM(mf, m))) << "ap agrees with bind";
    ASSERT_TRUE(same(strata::then(m, k(a)), strata::bind(m, [k, a](Int) { return k(a); }))) << ">>";
  }
}

template <class Obs = Same, class Gen>
void traversableLaws(Gen gen, std::uint64_t seed) {
  Rng r(seed);
  Obs same;
  // Odd numbers give Nothing, negative ones too, since -3 % 2 is -1 and not 0; -4 gives -2.
  auto half = [](Int x) { return x % 2 == 0 ? Just(x / 2) : Maybe<Int>(); };
  // Only 4 and 5 can branch after half: 8 halves to 4 and spreads to {4, -4}, while 6 halves to 3
  // and stays {3}.
  auto spread = [](Int x) { return x > 3 ? List<Int>{x, -x} : List<Int>{x}; };
  for (int i = 0; i < kRounds; ++i) {
    auto t = gen(r);
    using T = decltype(t);
    ASSERT_TRUE(same(traverse([](Int x) { return Identity(x); }, t), Identity<T>(t))) << "identity";
    // Composition: one traversal in Compose equals the two nested.
    using C = Compose<TyMaybe, TyCon<List>, ArgOf<decltype(fmap(f1, t))>>;
    // The applicative is named outright. The result wraps a Maybe of a List of structures, the
    // same type the nested traversals build on the right.
    auto lhs = traverseAt<TyCon<Compose, TyMaybe, TyCon<List>>>(
        [&](Int x) { return Compose<TyMaybe, TyCon<List>, Int>(fmap(spread, half(x))); }, t);
    auto rhs = fmap([&](const T& u) { return traverse(spread, u); }, traverse(half, t));
    ASSERT_TRUE(same(lhs.getCompose, rhs)) << "composition";
    (void)sizeof(C);
    ASSERT_TRUE(same(fmap(f1, t), traverse([](Int x) { return Identity(f1(x)); }, t).runIdentity))
        << "fmap is traverse in Identity";
    auto toSum = [](Int x) { return Sum<Int>(x * 7); };
    // The parentheses keep the comma inside the template arguments from splitting the macro's
    // argument.
    ASSERT_EQ(foldMap(toSum, t), (traverseAt<TyCon<Const, Sum<Int>>>(
                                      [&](Int x) { return Const<Sum<Int>, Int>(toSum(x)); }, t)
                                      .getConst))
        << "foldMap is traverse in Const";
    ASSERT_TRUE(same(sequenceA(fmap(half, t)), traverse(half, t))) << "sequenceA";
    // toList agrees with foldr and the fold family.
    List<Int> l = toList(t);
    // The rest of the fold arrives lazily and is forced here, which rebuilds the list in order.
    ASSERT_EQ(foldr([](Int x, const Lazy<List<Int>>& rest) { return cons(x, *rest); }, List<Int>(), t), l);
    ASSERT_EQ(length(t), length(l));
    ASSERT_EQ(sum(t), sum(l));
    // The step depends on order: from 1, the elements 1, 2 give 14 and 2, 1 give 16.
    ASSERT_EQ(foldl([](Int acc, Int x) { return acc * 3 + x; }, Int(1), t),
              foldl([](Int acc, Int x) { return acc * 3 + x; }, Int(1), l));
    ASSERT_EQ(null(t), l.null());
  }
}

}  // namespace strata::iface_laws
