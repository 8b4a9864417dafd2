// Alt: choice without an identity, keyed by constructor tags like Functor.
// alt(a, b) combines or chooses between two values of one type, the left
// preferred; some and many repeat a value one or more, zero or more times,
// given the caller's Applicative record (Ap, by default F's own). The
// transformer carriers' Alt is in Data/Functor/Alt/Transformers.hpp, the
// generic forms' in Data/Functor/Alt/Generics.hpp (Plus.hpp has both).
//
//   namespace sg = strata::semigroupoids;
//   sg::alt(Maybe<Int>(), Maybe<Int>(2));                 // Just 2
//   sg::many<Applicative<TyIO>>(readItem);                // items up to the first failure
//   sg::optional(Maybe<Int>());                           // Just Nothing
#pragma once

#include "strata/Data/Functor/Bind/Class.hpp"
#include "strata/Data/Functor/Bind/Class/Wrappers.hpp"
#include "strata/Control/Arrow.hpp"
#include "strata/Data/List.hpp"
#include "strata/Lazy.hpp"
#include "strata/System/IO.hpp"
#include "strata/System/Timeout.hpp"

#include <exception>
#include <functional>
#include <utility>

namespace strata::semigroupoids {

template <class F>
struct Alt;  // no primary: no implementation

// The repetition defaults are the platform's (Control/Applicative.hpp): the
// rest re-enters through a value built when used (Defer) where the type
// has one, the value where v stops (the optional member stops) elsewhere.
namespace detail {
using ::strata::kiln::ConsFn;
using ::strata::kiln::HasStops;
}  // namespace detail

template <class Self, class F>
struct AltDefaults {
  using functorRecord = Functor<F>;

  // The right operand as a Lazy, computed only if alt needs it; types whose
  // alt may ignore it say so.
  template <class FA>
  static FA altLazy(const FA& a, const Lazy<FA>& b) {
    return Self::alt(a, b.force());
  }
  // s = (cons <$> v) <*> m and m = s <!> pure [], as the platform's
  // Alternative defaults make them, with the caller's applicative
  // operations and this record's alt and many.
  template <class Ap, class FA>
  static App<F, List<ArgOf<FA>>> some(const FA& v) {
    return strata::kiln::repeatDefaults<Self, F, Ap>(true, v, [](const FA& x) { return Self::template many<Ap>(x); });
  }
  template <class Ap, class FA>
  static App<F, List<ArgOf<FA>>> many(const FA& v) {
    return strata::kiln::repeatDefaults<Self, F, Ap>(false, v, [](const FA& x) { return Self::template many<Ap>(x); });
  }
};

template <class F>
concept IsAlt = IsFunctor<F> && requires(const App<F, Int>& x) {
  { Alt<F>::alt(x, x) } -> std::convertible_to<App<F, Int>>;
};

// An optional member of a record whose alt either keeps its left operand,
// never reading the right one, or gives the right operand unchanged:
// leftWins(a) says which. Choices over many values (psum) then run as a loop.
template <class F, class FA>
concept DecidesByLeft = requires(const FA& a) {
  { Alt<F>::leftWins(a) } -> std::convertible_to<bool>;
};

// --- Free operations -------------------------------------------------------------

template <class FA>
FA alt(const FA& a, const FA& b) {
  return Alt<TagOf<FA>>::alt(a, b);
}
template <class Ap = void, class FA>
auto some(const FA& v) {
  using F = TagOf<FA>;
  using A = std::conditional_t<std::is_void_v<Ap>, Applicative<F>, Ap>;
  return Alt<F>::template some<A>(v);
}
template <class Ap = void, class FA>
auto many(const FA& v) {
  using F = TagOf<FA>;
  using A = std::conditional_t<std::is_void_v<Ap>, Applicative<F>, Ap>;
  return Alt<F>::template many<A>(v);
}
// (Just <$> v) <!> pure Nothing.
template <class Ap = void, class FA>
auto optional(const FA& v) {
  using F = TagOf<FA>;
  using A = ArgOf<FA>;
  using P = std::conditional_t<std::is_void_v<Ap>, Applicative<F>, Ap>;
  auto justs = Functor<F>::fmap([](const A& x) { return Maybe<A>(x); }, v);
  return Alt<F>::altLazy(justs, lazy([] { return P::template pure<Maybe<A>>(Maybe<A>()); }));
}

// A repetition operation for every element type, carried into a wrapper
// with the same representation.
template <class F>
struct Magic {
  template <class Ap, class FA>
  static App<F, List<ArgOf<FA>>> runMagic(const FA& v) {
    return Alt<F>::template many<Ap>(v);
  }
};

// --- Base types --------------------------------------------------------------------

template <>
struct Alt<TyCon<List>> : AltDefaults<Alt<TyCon<List>>, TyCon<List>> {
  template <class A>
  static bool stops(const List<A>& v) {
    return v.null();
  }
  template <class A>
  static List<A> alt(const List<A>& a, const List<A>& b) {
    return append(a, b);
  }
  template <class A>
  static List<A> altLazy(const List<A>& a, const Lazy<List<A>>& b) {
    return append(a, List<A>::lazy([b] { return b.force(); }));
  }
  template <class Ap, class A>
  static List<List<A>> some(const List<A>& v) {
    if (v.null()) return List<List<A>>();
    alternativeDiverges("some");
  }
  template <class Ap, class A>
  static List<List<A>> many(const List<A>& v) {
    if (v.null()) return Ap::template pure<List<A>>(List<A>());
    alternativeDiverges("many");
  }
};

template <>
struct Alt<TyMaybe> : AltDefaults<Alt<TyMaybe>, TyMaybe> {
  template <class A>
  static bool stops(const Maybe<A>& v) {
    return !v.has_value();
  }
  template <class A>
  static bool leftWins(const Maybe<A>& a) {
    return a.has_value();
  }
  template <class A>
  static Maybe<A> alt(const Maybe<A>& a, const Maybe<A>& b) {
    return a.has_value() ? a : b;
  }
  template <class A>
  static Maybe<A> altLazy(const Maybe<A>& a, const Lazy<Maybe<A>>& b) {
    return a.has_value() ? a : b.force();
  }
  template <class Ap, class A>
  static Maybe<List<A>> some(const Maybe<A>& v) {
    if (!v.has_value()) return Nothing;
    alternativeDiverges("some");
  }
  template <class Ap, class A>
  static Maybe<List<A>> many(const Maybe<A>& v) {
    if (!v.has_value()) return Ap::template pure<List<A>>(List<A>());
    alternativeDiverges("many");
  }
};

// A Left is dropped, error and all.
template <class E>
struct Alt<TyCon<Either, E>> : AltDefaults<Alt<TyCon<Either, E>>, TyCon<Either, E>> {
  template <class A>
  static bool stops(const Either<E, A>& v) {
    return v.isLeft();
  }
  template <class A>
  static bool leftWins(const Either<E, A>& a) {
    return !a.isLeft();
  }
  template <class A>
  static Either<E, A> alt(const Either<E, A>& a, const Either<E, A>& b) {
    return a.isLeft() ? b : a;
  }
  template <class A>
  static Either<E, A> altLazy(const Either<E, A>& a, const Lazy<Either<E, A>>& b) {
    return a.isLeft() ? b.force() : a;
  }
  template <class Ap, class A>
  static Either<E, List<A>> some(const Either<E, A>& v) {
    if (v.isLeft()) return Either<E, List<A>>(Left(v.left()));
    alternativeDiverges("some");
  }
  template <class Ap, class A>
  static Either<E, List<A>> many(const Either<E, A>& v) {
    if (v.isLeft()) return Ap::template pure<List<A>>(List<A>());
    alternativeDiverges("many");
  }
};

// The second operand is taken apart only once the first's tail is used up.
template <>
struct Alt<TyCon<NonEmpty>> : AltDefaults<Alt<TyCon<NonEmpty>>, TyCon<NonEmpty>> {
  template <class A>
  static NonEmpty<A> alt(const NonEmpty<A>& a, const NonEmpty<A>& b) {
    return NonEmpty<A>(a.head(), append(a.tail(), b.toList()));
  }
  template <class A>
  static NonEmpty<A> altLazy(const NonEmpty<A>& a, const Lazy<NonEmpty<A>>& b) {
    return NonEmpty<A>(a.head(), append(a.tail(), List<A>::lazy([b] { return b.force().toList(); })));
  }
};

// Every synchronous exception of the first action is absorbed, whatever its
// type (a thrown Int too); thread cancellation and the platform's deadline
// (Timeout, raised by a read on another action's behalf) go on, or a
// cancelled computation would carry on as if the first action had merely
// failed.
namespace detail {
template <class A, class OnFailure>
IO<A> catchSynchronous(const IO<A>& act, OnFailure h) {
  return catchAll(act, [h](const std::exception_ptr& e) -> IO<A> {
    try {
      std::rethrow_exception(e);
    } catch (const Timeout&) {
      return throwIO<A>(e);
    } catch (...) {
      rethrowIfForcedUnwind();
      return h();
    }
  });
}
template <class A>
IO<List<A>> manyLoop(const IO<A>& v, List<A> acc) {
  IO<Maybe<A>> attempt = catchSynchronous(Functor<TyIO>::fmap([](const A& x) { return Maybe<A>(x); }, v),
                                       [] { return Applicative<TyIO>::pure(Maybe<A>()); });
  return Monad<TyIO>::bind(attempt, [v, acc](const Maybe<A>& r) -> IO<List<A>> {
    if (!r.has_value()) return Applicative<TyIO>::pure(strata::reverse(acc));
    List<A> more = cons(r.value(), acc);
    return deferIO([v, more] { return manyLoop(v, more); });
  });
}
}  // namespace detail

template <>
struct Alt<TyIO> : AltDefaults<Alt<TyIO>, TyIO> {
  template <class A>
  static IO<A> alt(const IO<A>& a, const IO<A>& b) {
    return detail::catchSynchronous(a, [b] { return b; });
  }
  // The second action is built only once the first has failed, so a chain
  // of choices (psum) is made one link at a time as it runs.
  template <class A>
  static IO<A> altLazy(const IO<A>& a, const Lazy<IO<A>>& b) {
    return detail::catchSynchronous(a, [b] { return b.force(); });
  }
  // A loop rather than one handler per run, with the same results: the runs
  // up to the first that raises, in order; some's first run is unguarded.
  template <class Ap, class A>
  static IO<List<A>> many(const IO<A>& v) {
    return deferIO([v] { return detail::manyLoop(v, List<A>()); });
  }
  template <class Ap, class A>
  static IO<List<A>> some(const IO<A>& v) {
    return Monad<TyIO>::bind(v, [v](const A& x) {
      return Functor<TyIO>::fmap([x](const List<A>& xs) { return cons(x, xs); }, many<Ap>(v));
    });
  }
};

// The first operand wins; repetition is the endless list of its value.
template <>
struct Alt<TyIdentity> : AltDefaults<Alt<TyIdentity>, TyIdentity> {
  template <class A>
  static bool leftWins(const Identity<A>&) {
    return true;
  }
  template <class A>
  static Identity<A> alt(const Identity<A>& a, const Identity<A>&) {
    return a;
  }
  template <class A>
  static Identity<A> altLazy(const Identity<A>& a, const Lazy<Identity<A>>&) {
    return a;
  }
  template <class Ap, class A>
  static Identity<List<A>> some(const Identity<A>& v) {
    return Identity<List<A>>(strata::repeat(v.runIdentity));
  }
  template <class Ap, class A>
  static Identity<List<A>> many(const Identity<A>& v) {
    return Identity<List<A>>(strata::repeat(v.runIdentity));
  }
};

template <>
struct Alt<TyProxy> : AltDefaults<Alt<TyProxy>, TyProxy> {
  template <class A>
  static bool leftWins(const Proxy<A>&) {
    return true;
  }
  template <class A>
  static Proxy<A> alt(const Proxy<A>&, const Proxy<A>&) {
    return {};
  }
  template <class A>
  static Proxy<A> altLazy(const Proxy<A>&, const Lazy<Proxy<A>>&) {
    return {};
  }
  template <class Ap, class A>
  static Proxy<List<A>> some(const Proxy<A>&) {
    return {};
  }
  template <class Ap, class A>
  static Proxy<List<A>> many(const Proxy<A>&) {
    return {};
  }
};

// Semigroup First keeps the first operand, Last the second.
template <>
struct Alt<TyCon<First>> : AltDefaults<Alt<TyCon<First>>, TyCon<First>> {
  template <class A>
  static bool leftWins(const First<A>&) {
    return true;
  }
  template <class A>
  static First<A> alt(const First<A>& a, const First<A>&) {
    return a;
  }
  template <class A>
  static First<A> altLazy(const First<A>& a, const Lazy<First<A>>&) {
    return a;
  }
  template <class Ap, class A>
  static First<List<A>> some(const First<A>& v) {
    return First<List<A>>(strata::repeat(strata::kiln::onlyField(v)));
  }
  template <class Ap, class A>
  static First<List<A>> many(const First<A>& v) {
    return First<List<A>>(strata::repeat(strata::kiln::onlyField(v)));
  }
};
template <>
struct Alt<TyCon<Last>> : AltDefaults<Alt<TyCon<Last>>, TyCon<Last>> {
  template <class A>
  static Last<A> alt(const Last<A>&, const Last<A>& b) {
    return b;
  }
  template <class Ap, class A>
  static Last<List<A>> some(const Last<A>& v) {
    return Last<List<A>>(List<A>{strata::kiln::onlyField(v)});
  }
  template <class Ap, class A>
  static Last<List<A>> many(const Last<A>&) {
    return Last<List<A>>(List<A>());
  }
};

template <>
struct Alt<TyCon<monoid::First>> : AltDefaults<Alt<TyCon<monoid::First>>, TyCon<monoid::First>> {
  template <class A>
  static bool stops(const monoid::First<A>& v) {
    return !v.getFirst.has_value();
  }
  template <class A>
  static bool leftWins(const monoid::First<A>& a) {
    return a.getFirst.has_value();
  }
  template <class A>
  static monoid::First<A> alt(const monoid::First<A>& a, const monoid::First<A>& b) {
    return a.getFirst.has_value() ? a : b;
  }
  template <class A>
  static monoid::First<A> altLazy(const monoid::First<A>& a, const Lazy<monoid::First<A>>& b) {
    return a.getFirst.has_value() ? a : b.force();
  }
  template <class Ap, class A>
  static monoid::First<List<A>> some(const monoid::First<A>& v) {
    if (!v.getFirst.has_value()) return monoid::First<List<A>>(Nothing);
    alternativeDiverges("some");
  }
  template <class Ap, class A>
  static monoid::First<List<A>> many(const monoid::First<A>& v) {
    if (!v.getFirst.has_value()) return Ap::template pure<List<A>>(List<A>());
    alternativeDiverges("many");
  }
};
// The second operand if it holds a value: many never looks at v.
template <>
struct Alt<TyCon<monoid::Last>> : AltDefaults<Alt<TyCon<monoid::Last>>, TyCon<monoid::Last>> {
  template <class A>
  static monoid::Last<A> alt(const monoid::Last<A>& a, const monoid::Last<A>& b) {
    return b.getLast.has_value() ? b : a;
  }
  template <class Ap, class A>
  static monoid::Last<List<A>> some(const monoid::Last<A>& v) {
    if (!v.getLast.has_value()) return monoid::Last<List<A>>(Nothing);
    return monoid::Last<List<A>>(Maybe<List<A>>(List<A>{v.getLast.value()}));
  }
  template <class Ap, class A>
  static monoid::Last<List<A>> many(const monoid::Last<A>&) {
    return Ap::template pure<List<A>>(List<A>());
  }
};

// --- Wrappers of the platform's choice interfaces ----------------------------------

template <class M>
  requires IsMonadPlus<M>
struct Alt<TyCon<WrappedMonad, M>> : AltDefaults<Alt<TyCon<WrappedMonad, M>>, TyCon<WrappedMonad, M>> {
  template <class A>
  static WrappedMonad<M, A> alt(const WrappedMonad<M, A>& a, const WrappedMonad<M, A>& b) {
    return WrappedMonad<M, A>(MonadPlus<M>::mplus(a.unwrapMonad, b.unwrapMonad));
  }
  template <class Ap, class A>
  static WrappedMonad<M, List<A>> some(const WrappedMonad<M, A>& v) {
    return WrappedMonad<M, List<A>>(Alternative<M>::some(v.unwrapMonad));
  }
  template <class Ap, class A>
  static WrappedMonad<M, List<A>> many(const WrappedMonad<M, A>& v) {
    return WrappedMonad<M, List<A>>(Alternative<M>::many(v.unwrapMonad));
  }
};
template <class K, class B>
  requires IsArrowPlus<K>
struct Alt<TyCon<WrappedArrow, K, B>> : AltDefaults<Alt<TyCon<WrappedArrow, K, B>>, TyCon<WrappedArrow, K, B>> {
  template <class A>
  static WrappedArrow<K, B, A> alt(const WrappedArrow<K, B, A>& a, const WrappedArrow<K, B, A>& b) {
    return WrappedArrow<K, B, A>(ArrowPlus<K>::arrowPlus(a.unwrapArrow, b.unwrapArrow));
  }
};
template <class F>
  requires IsAlternative<F>
struct Alt<TyCon<WrappedApplicative, F>>
    : AltDefaults<Alt<TyCon<WrappedApplicative, F>>, TyCon<WrappedApplicative, F>> {
  template <class A>
  static WrappedApplicative<F, A> alt(const WrappedApplicative<F, A>& a, const WrappedApplicative<F, A>& b) {
    return WrappedApplicative<F, A>(Alternative<F>::alt(a.unwrapApplicative, b.unwrapApplicative));
  }
  template <class Ap, class A>
  static WrappedApplicative<F, List<A>> some(const WrappedApplicative<F, A>& v) {
    return WrappedApplicative<F, List<A>>(Alternative<F>::some(v.unwrapApplicative));
  }
  template <class Ap, class A>
  static WrappedApplicative<F, List<A>> many(const WrappedApplicative<F, A>& v) {
    return WrappedApplicative<F, List<A>>(Alternative<F>::many(v.unwrapApplicative));
  }
};

// --- Functor combinators ------------------------------------------------------------

namespace detail {
// alt of carriers that hold one inner value: the inner alt of the two.
template <class Self, class F, template <class...> class C, class... Fixed>
struct AltInner : AltDefaults<Self, F> {
  template <class A>
  static C<Fixed..., A> alt(const C<Fixed..., A>& a, const C<Fixed..., A>& b) {
    const auto& x = strata::kiln::onlyField(a);
    using M = TagOf<std::decay_t<decltype(x)>>;
    return C<Fixed..., A>{Alt<M>::alt(x, strata::kiln::onlyField(b))};
  }
};
// The same, the right operand handed to the inner altLazy unforced.
template <class Self, class F, template <class...> class C, class... Fixed>
struct AltInnerLazy : AltInner<Self, F, C, Fixed...> {
  template <class A>
  static C<Fixed..., A> altLazy(const C<Fixed..., A>& a, const Lazy<C<Fixed..., A>>& b) {
    const auto& x = strata::kiln::onlyField(a);
    using M = TagOf<std::decay_t<decltype(x)>>;
    return C<Fixed..., A>{Alt<M>::altLazy(x, lazy([b] { return strata::kiln::onlyField(b.force()); }))};
  }
};
}  // namespace detail

template <class F, class G>
  requires IsAlt<F> && IsFunctor<G>
struct Alt<TyCon<Compose, F, G>> : detail::AltInner<Alt<TyCon<Compose, F, G>>, TyCon<Compose, F, G>, Compose, F, G> {
  template <class A>
    requires kiln::HasStops<Alt<F>, App<F, App<G, A>>>
  static bool stops(const Compose<F, G, A>& v) {
    return Alt<F>::stops(v.getCompose);
  }
};
template <class F, class G>
  requires IsAlt<F> && IsAlt<G>
struct Alt<TyCon<functor::Product, F, G>>
    : AltDefaults<Alt<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {
  template <class A>
  static functor::Product<F, G, A> alt(const functor::Product<F, G, A>& a, const functor::Product<F, G, A>& b) {
    return {Alt<F>::alt(a.fst, b.fst), Alt<G>::alt(a.snd, b.snd)};
  }
  template <class A>
    requires kiln::HasStops<Alt<F>, App<F, A>> && kiln::HasStops<Alt<G>, App<G, A>>
  static bool stops(const functor::Product<F, G, A>& v) {
    return Alt<F>::stops(v.fst) && Alt<G>::stops(v.snd);
  }
};
// Same representation as F: F's own repetition serves.
template <class F>
  requires IsAlt<F>
struct Alt<TyCon<Reverse, F>> : detail::AltInner<Alt<TyCon<Reverse, F>>, TyCon<Reverse, F>, Reverse, F> {
  template <class Ap, class A>
  static Reverse<F, List<A>> some(const Reverse<F, A>& v) {
    return Reverse<F, List<A>>(Alt<F>::template some<Applicative<F>>(v.getReverse));
  }
  template <class Ap, class A>
  static Reverse<F, List<A>> many(const Reverse<F, A>& v) {
    return Reverse<F, List<A>>(Alt<F>::template many<Applicative<F>>(v.getReverse));
  }
};
// The operands keep their order; repetition runs through Backwards' own
// applicative operations.
template <class F>
  requires IsAlt<F>
struct Alt<TyCon<Backwards, F>> : detail::AltInner<Alt<TyCon<Backwards, F>>, TyCon<Backwards, F>, Backwards, F> {
  template <class A>
    requires kiln::HasStops<Alt<F>, App<F, A>>
  static bool stops(const Backwards<F, A>& v) {
    return Alt<F>::stops(v.forwards);
  }
};
template <class F>
  requires IsAlt<F>
struct Alt<TyCon<Lift, F>> : AltDefaults<Alt<TyCon<Lift, F>>, TyCon<Lift, F>> {
  template <class A>
  static Lift<F, A> alt(const Lift<F, A>& a, const Lift<F, A>& b) {
    if (a.isPure()) return a;
    if (b.isPure()) return b;
    return Lift<F, A>(Other(Alt<F>::alt(a.other(), b.other())));
  }
  template <class A>
  static Lift<F, A> altLazy(const Lift<F, A>& a, const Lazy<Lift<F, A>>& b) {
    if (a.isPure()) return a;
    return alt(a, b.force());
  }
  // A pure value always holds one.
  template <class A>
    requires kiln::HasStops<Alt<F>, App<F, A>>
  static bool stops(const Lift<F, A>& v) {
    return !v.isPure() && Alt<F>::stops(v.other());
  }
};

}  // namespace strata::semigroupoids

#include "strata/Data/Functor/Alt/Containers.hpp"
#include "strata/Kiln/Records.hpp"
