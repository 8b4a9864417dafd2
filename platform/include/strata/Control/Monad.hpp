// Monads: applicatives whose next effect may depend on the previous result.
// bind(m, f) is `>>=`, then(m, k) is `>>`; pure<F> is the unit (`return`).
// MonadFail adds fail_<F, A>(message) for a failed pattern in a sequence.
//
//   auto r = bind(Just(Int(4)), [](Int x) { return x > 0 ? Just(x * 2) : Maybe<Int>(); });
//   auto j = join(Just(Just(Int(1))));      // Just 1
//
// Interface Monad<F> (requires Applicative<F>):
//   bind(m, f)    `>>=`, required
//   then(m, k)    `>>`; default bind ignoring the result
// Minimal complete definition: bind.
// Laws: bind(pure(a), f) == f(a); bind(m, pure) == m;
//       bind(bind(m, f), g) == bind(m, x -> bind(f(x), g));
//       ap agrees with bind (apM is the bind-based ap).
// Interface MonadFail<F> (requires Monad<F>): fail_<A>(message), required.
// Law: bind(fail_(s), f) == fail_(s).
// Interface MonadPlus<F> (requires Monad<F> and Alternative<F>):
//   mzero<A>()    default empty
//   mplus(a, b)   default alt
// Laws: mzero == empty, mplus == alt; bind(mzero, f) == mzero.
//
// Optional operation, found by deferM: Monad<F>::defer(f), the action f()
// makes, built only when run.
#pragma once

#include <type_traits>

#include "strata/Control/Applicative.hpp"
#include "strata/StackRoom.hpp"

namespace strata {

template <class F>
struct Monad;  // no primary: no implementation

template <class F>
concept IsMonad = IsApplicative<F> && requires(const App<F, Int>& m, App<F, Bool> (*f)(const Int&)) {
  { Monad<F>::bind(m, f) } -> std::same_as<App<F, Bool>>;
};

template <class Self, class F>
struct MonadDefaults {
  template <class FA, class FB>
  static FB then(const FA& m, const FB& k) {
    return Self::bind(m, [k](const auto&) { return k; });
  }
};

// An action passed as a temporary moves on into the result.
template <class FA, class Fn>
  requires IsMonad<TagOf<FA>>
auto bind(FA&& m, Fn&& f) {
  return Monad<TagOf<FA>>::bind(std::forward<FA>(m), std::forward<Fn>(f));
}
template <class FA, class FB>
  requires IsMonad<TagOf<FA>>
FB then(const FA& m, const FB& k) {
  return Monad<TagOf<FA>>::then(m, k);
}
template <class FFA>
  requires IsMonad<TagOf<FFA>>
ArgOf<FFA> join(const FFA& mm) {
  return Monad<TagOf<FFA>>::bind(mm, [](const ArgOf<FFA>& m) { return m; });
}
// `ap` through bind: the function's effect first.
template <class FF, class FA>
  requires IsMonad<TagOf<FA>>
auto apM(const FF& mf, const FA& ma) {
  using F = TagOf<FA>;
  return Monad<F>::bind(mf, [ma](const ArgOf<FF>& f) {
    return Functor<F>::fmap([f](const ArgOf<FA>& a) { return std::invoke(f, a); }, ma);
  });
}

template <class F>
struct MonadFail;  // no primary: no implementation

template <class F>
concept IsMonadFail = IsMonad<F> && requires(const String& s) {
  { MonadFail<F>::template fail_<Int>(s) } -> std::same_as<App<F, Int>>;
};
template <class F, class A>
  requires IsMonadFail<F>
App<F, A> fail_(const String& message) {
  return MonadFail<F>::template fail_<A>(message);
}

// The action f() makes. Where M's actions run later (Monad<M>::defer: IO)
// it is built when the action runs; elsewhere f() is called now, with room
// on the stack made sure of. An action built by recursion, or a carrier's
// run that calls an inner carrier's run, wraps the call in it so that deep
// nesting becomes steps of M's own loop, or frames on fresh stack, rather
// than an overflow.
template <class M, class Fn>
  requires IsMonad<M>
auto deferM(Fn&& f) {
  if constexpr (requires { Monad<M>::defer(std::forward<Fn>(f)); })
    return Monad<M>::defer(std::forward<Fn>(f));
  else
    return withStackRoom(f);
}

namespace platform::detail {
// A strict monad's bind calls its continuation from inside itself, so a
// chain nested to the right (a carrier's run over Maybe, recursion through
// bind) nests a frame per step: each call makes sure of stack room.
template <class Fn, class A>
auto continueWith(Fn& f, const A& a) {
  return withStackRoom([&] { return std::invoke(f, a); });
}
}  // namespace platform::detail

// m performed n times (none when n <= 0), its results dropped.
// Without a loop of the applicative's own, the repetition is built by
// doubling: p, p >> p, (p >> p) >> (p >> p), ... shared, and the powers that
// n's bits name sequenced, so building it and holding it take O(log n)
// values, and running it nests log n deep. Associativity of >> (*> for an
// applicative that is no monad) makes this the same action as n steps in a
// row.
template <class FA>
  requires IsApplicative<TagOf<FA>>
App<TagOf<FA>, Unit> replicateM_(Int n, const FA& m) {
  using F = TagOf<FA>;
  if constexpr (requires {
                  { Applicative<F>::replicate_(n, m) } -> std::same_as<App<F, Unit>>;
                }) {
    return Applicative<F>::replicate_(n, m);
  } else {
    if (n <= 0) return Applicative<F>::template pure<Unit>(unit);
    App<F, Unit> power = [&] {
      if constexpr (std::is_same_v<FA, App<F, Unit>>)
        return m;
      else
        return Functor<F>::fmap([](const auto&) { return unit; }, m);
    }();
    // A monad's `>>` makes its second operand's run only when the first has
    // run (a carrier's *> may make both at once, which would unfold every
    // power of the chain into n runs before the first step).
    auto seq = [](const App<F, Unit>& a, const App<F, Unit>& b) {
      if constexpr (IsMonad<F>)
        return Monad<F>::then(a, b);
      else
        return Applicative<F>::seqRight(a, b);
    };
    Int k = n;
    for (; !(k & 1); k >>= 1) power = seq(power, power);
    App<F, Unit> acc = power;
    while (k >>= 1) {
      power = seq(power, power);
      if (k & 1) acc = seq(acc, power);
    }
    return acc;
  }
}

template <class F>
struct MonadPlus;  // no primary: no implementation

template <class F>
concept IsMonadPlus = IsMonad<F> && IsAlternative<F> && requires(const App<F, Int>& x) {
  { MonadPlus<F>::template mzero<Int>() } -> std::same_as<App<F, Int>>;
  { MonadPlus<F>::mplus(x, x) } -> std::same_as<App<F, Int>>;
};

template <class Self, class F>
struct MonadPlusDefaults {
  template <class A>
  static App<F, A> mzero() {
    return Alternative<F>::template empty<A>();
  }
  template <class FA>
  static FA mplus(const FA& a, const FA& b) {
    return Alternative<F>::alt(a, b);
  }
};

template <class F, class A>
  requires IsMonadPlus<F>
App<F, A> mzero() {
  return MonadPlus<F>::template mzero<A>();
}
template <class FA>
  requires IsMonadPlus<TagOf<FA>>
FA mplus(const FA& a, const FA& b) {
  return MonadPlus<TagOf<FA>>::mplus(a, b);
}

// --- Implementations ------------------------------------------------------------

template <>
struct Monad<TyMaybe> : MonadDefaults<Monad<TyMaybe>, TyMaybe> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const Maybe<A>& m, Fn&& f) {
    if (!m) return Nothing;
    return platform::detail::continueWith(f, *m);
  }
};
template <>
struct MonadFail<TyMaybe> {
  template <class A>
  static Maybe<A> fail_(const String&) {
    return Nothing;
  }
};

template <>
struct Monad<TyCon<List>> : MonadDefaults<Monad<TyCon<List>>, TyCon<List>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const List<A>& m, Fn&& f) {
    return concatMap(std::decay_t<Fn>(std::forward<Fn>(f)), m);
  }
};
template <>
struct MonadFail<TyCon<List>> {
  template <class A>
  static List<A> fail_(const String&) {
    return List<A>();
  }
};

template <>
struct MonadPlus<TyMaybe> : MonadPlusDefaults<MonadPlus<TyMaybe>, TyMaybe> {};
template <>
struct MonadPlus<TyCon<List>> : MonadPlusDefaults<MonadPlus<TyCon<List>>, TyCon<List>> {};

template <>
struct Monad<TyCon<NonEmpty>> : MonadDefaults<Monad<TyCon<NonEmpty>>, TyCon<NonEmpty>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const NonEmpty<A>& m, Fn&& f) {
    using NB = ResultOf<Fn&, const A&>;
    NB first = platform::detail::continueWith(f, m.head());
    auto g = std::decay_t<Fn>(std::forward<Fn>(f));
    auto rest = concatMap([g](const A& a) { return std::invoke(g, a).toList(); }, m.tail());
    return NB(first.head(), append(first.tail(), rest));
  }
};

template <class E>
struct Monad<TyCon<Either, E>> : MonadDefaults<Monad<TyCon<Either, E>>, TyCon<Either, E>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const Either<E, A>& m, Fn&& f) {
    if (m.isLeft()) return Left(m.left());
    return platform::detail::continueWith(f, m.right());
  }
};

template <class X>
  requires IsMonoid<X>
struct Monad<TyCon<std::pair, X>> : MonadDefaults<Monad<TyCon<std::pair, X>>, TyCon<std::pair, X>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const std::pair<X, A>& m, Fn&& f) {
    auto r = platform::detail::continueWith(f, m.second);
    return {Monoid<X>::mappend(m.first, r.first), std::move(r.second)};
  }
};

template <class R>
struct Monad<TyConFn<R>> : MonadDefaults<Monad<TyConFn<R>>, TyConFn<R>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const Function<A(R)>& m, Fn&& f) {
    return [m, f = std::decay_t<Fn>(std::forward<Fn>(f))](R r) {
      return withStackRoom([&] { return std::invoke(f, m(r))(std::move(r)); });
    };
  }
};

// --- One-value wrappers and wrappers of a functor ------------------------------

template <template <class...> class W>
  requires platform::detail::OneValue<W>
struct Monad<TyCon<W>> : MonadDefaults<Monad<TyCon<W>>, TyCon<W>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const W<A>& m, Fn&& f) {
    return platform::detail::continueWith(f, platform::detail::onlyField(m));
  }
};

namespace platform::detail {
// Binds through F: k's wrapper is taken off before F's bind sees it.
template <class Self, template <class...> class W, class F>
struct DelegateMonad : MonadDefaults<Self, TyCon<W, F>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const W<F, A>& m, Fn&& f) {
    using WB = ResultOf<Fn&, const A&>;
    return WB(Monad<F>::bind(onlyField(m), [f = std::decay_t<Fn>(std::forward<Fn>(f))](const A& a) {
      return onlyField(std::invoke(f, a));
    }));
  }
  template <class A, class B>
  static W<F, B> then(const W<F, A>& m, const W<F, B>& k) {
    return W<F, B>(Monad<F>::then(onlyField(m), onlyField(k)));
  }
};
template <class W, class F>
struct DelegateMonadFail {
  template <class A>
  static App<W, A> fail_(const String& message) {
    return App<W, A>(MonadFail<F>::template fail_<A>(message));
  }
};
}  // namespace platform::detail

template <class F>
  requires IsMonad<F>
struct Monad<TyCon<Alt, F>> : platform::detail::DelegateMonad<Monad<TyCon<Alt, F>>, Alt, F> {};
template <class F>
  requires IsMonadPlus<F>
struct MonadPlus<TyCon<Alt, F>> : MonadPlusDefaults<MonadPlus<TyCon<Alt, F>>, TyCon<Alt, F>> {};
template <class F>
  requires IsMonad<F>
struct Monad<TyCon<Ap, F>> : platform::detail::DelegateMonad<Monad<TyCon<Ap, F>>, Ap, F> {};
template <class F>
  requires IsMonadPlus<F>
struct MonadPlus<TyCon<Ap, F>> : MonadPlusDefaults<MonadPlus<TyCon<Ap, F>>, TyCon<Ap, F>> {};
template <class F>
  requires IsMonadFail<F>
struct MonadFail<TyCon<Alt, F>> : platform::detail::DelegateMonadFail<TyCon<Alt, F>, F> {};
template <class F>
  requires IsMonadFail<F>
struct MonadFail<TyCon<Ap, F>> : platform::detail::DelegateMonadFail<TyCon<Ap, F>, F> {};

}  // namespace strata
