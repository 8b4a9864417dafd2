// Plus: the identity zero of Alt's choice, the empty value that alt passes
// over; psum chooses among the elements of a container, from the left.
//
//   namespace sg = strata::semigroupoids;
//   sg::zero<TyMaybe, Int>();                                     // Nothing
//   sg::psum(List<Maybe<Int>>{Nothing, Just(Int(2)), Nothing});   // Just 2
//   runIO(sg::psum(List<IO<Int>>{}));                             // raises "zero"
#pragma once

#include "strata/Data/Functor/Alt.hpp"
#include "strata/Data/Functor/Alt/Generics.hpp"
#include "strata/Data/Functor/Alt/Transformers.hpp"
#include "strata/Data/Foldable.hpp"

namespace strata::semigroupoids {

// A specialisation supplies a static template zero<A>(). The element type is named explicitly,
// since no argument exists to deduce it from.
template <class F>
struct Plus;  // no primary: no implementation

template <class F>
struct PlusDefaults {
  using altRecord = Alt<F>;
};

// Asks for an Alt as well, because zero is defined by how alt treats it. zero is tried at element
// type Int only.
template <class F>
concept IsPlus = IsAlt<F> && requires {
  { Plus<F>::template zero<Int>() } -> std::convertible_to<App<F, Int>>;
};

// Both F and A must be spelled out by the caller; nothing can be deduced.
template <class F, class A>
App<F, A> zero() {
  return Plus<F>::template zero<A>();
}
// x1 <!> (x2 <!> (... (xn <!> zero))): each right operand, zero included, is
// computed only if the alt before it needs it. Where alt keeps its left
// operand or gives the right one (DecidesByLeft), that is a loop to the first
// element kept.
template <class TFA>
auto psum(const TFA& xs) {
  using FA = ArgOf<TFA>;
  using F = TagOf<FA>;
  // Where the left operand alone decides, no fold is needed. For [Nothing, Just 2, Just 3] the
  // loop passes over Nothing and returns Just 2 without looking at the third element.
  if constexpr (DecidesByLeft<F, FA>) {
    for (const FA& x : Foldable<TagOf<TFA>>::toList(xs))
      if (Alt<F>::leftWins(x)) return x;
    // Reached when the container is empty or alt would keep none of its elements: [Nothing,
    // Nothing] ends here with Nothing.
    return FA(Plus<F>::template zero<ArgOf<FA>>());
  } else {
    // For elements x1 and x2 this is altLazy(x1, rest), with rest standing for altLazy(x2, zero).
    // rest is handed on as a Lazy, so it is altLazy that decides whether the remainder of the
    // container is combined at all.
    return Foldable<TagOf<TFA>>::foldr([](const FA& x, const Lazy<FA>& rest) { return Alt<F>::altLazy(x, rest); },
                                       Plus<F>::template zero<ArgOf<FA>>(), xs);
  }
}
// to1 of the representation's zero, over the platform's Generic1 of Tag.
template <class Tag, class A>
auto gzero() {
  // Works where the whole representation has a Plus, such as a single constructor whose fields are
  // all covered by the forms below. This header gives none for a sum of constructors.
  return generics::to1<Tag>(Plus<generics::TyRep1<Tag>>::template zero<A>());
}

// --- Base types and containers ------------------------------------------------------

template <>
struct Plus<TyProxy> : PlusDefaults<TyProxy> {
  template <class A>
  static Proxy<A> zero() {
    return {};
  }
};
template <>
struct Plus<TyCon<List>> : PlusDefaults<TyCon<List>> {
  template <class A>
  static List<A> zero() {
    return List<A>();
  }
};
template <>
struct Plus<TyMaybe> : PlusDefaults<TyMaybe> {
  template <class A>
  static Maybe<A> zero() {
    return Nothing;
  }
};
template <>
struct Plus<TyCon<monoid::First>> : PlusDefaults<TyCon<monoid::First>> {
  // Nothing marks an absent candidate, so First passes over it and keeps the other operand. The
  // same value serves Last, which differs only in which present candidate it prefers.
  template <class A>
  static monoid::First<A> zero() {
    return monoid::First<A>(Nothing);
  }
};
template <>
struct Plus<TyCon<monoid::Last>> : PlusDefaults<TyCon<monoid::Last>> {
  template <class A>
  static monoid::Last<A> zero() {
    return monoid::Last<A>(Nothing);
  }
};
template <>
struct Plus<TyCon<intmap::IntMap>> : PlusDefaults<TyCon<intmap::IntMap>> {
  // An empty map has no key that could hide or replace an entry of the other operand, whichever
  // side it stands on.
  template <class A>
  static intmap::IntMap<A> zero() {
    return intmap::IntMap<A>();
  }
};
template <>
struct Plus<TyCon<seq::Seq>> : PlusDefaults<TyCon<seq::Seq>> {
  template <class A>
  static seq::Seq<A> zero() {
    return seq::Seq<A>();
  }
};
template <class K>
struct Plus<TyCon<map::Map, K>> : PlusDefaults<TyCon<map::Map, K>> {
  template <class A>
  static map::Map<K, A> zero() {
    return map::Map<K, A>();
  }
};
template <class K>
struct Plus<TyCon<hashmap::HashMap, K>> : PlusDefaults<TyCon<hashmap::HashMap, K>> {
  template <class A>
  static hashmap::HashMap<K, A> zero() {
    return hashmap::HashMap<K, A>();
  }
};

namespace detail {
// Raises ErrorCall "zero" with this module's call-site record.
[[noreturn]] void raiseZero();
}  // namespace detail

// An action that raises when run: building and combining it raise nothing.
template <>
struct Plus<TyIO> : PlusDefaults<TyIO> {
  template <class A>
  static IO<A> zero() {
    // The throw sits inside the lambda, so it waits until the action is run. The lambda names its
    // result type A but has no return statement, which is sound because raiseZero is declared
    // noreturn.
    return IO<A>([]() -> A { detail::raiseZero(); });
  }
};

// --- Generic representation forms ------------------------------------------------

template <>
struct Plus<generics::TyU1> : PlusDefaults<generics::TyU1> {
  template <class A>
  static generics::U1 zero() {
    return {};
  }
};
// A constant field holds no element to choose, so its zero is the constant's own mempty. That is
// why K must be a monoid.
template <class K>
  requires IsMonoid<K>
struct Plus<generics::TyK1<K>> : PlusDefaults<generics::TyK1<K>> {
  template <class A>
  static generics::K1<K> zero() {
    return {Monoid<K>::mempty()};
  }
};
template <class Kind, class Meta, class X>
  requires IsPlus<X>
struct Plus<generics::TyM1<Kind, Meta, X>> : PlusDefaults<generics::TyM1<Kind, Meta, X>> {
  template <class A>
  static App<generics::TyM1<Kind, Meta, X>, A> zero() {
    return {Plus<X>::template zero<A>()};
  }
};
template <class G>
  requires IsPlus<G>
struct Plus<generics::TyRec1<G>> : PlusDefaults<generics::TyRec1<G>> {
  template <class A>
  static App<generics::TyRec1<G>, A> zero() {
    return {Plus<G>::template zero<A>()};
  }
};
template <class X, class Y>
  requires IsPlus<X> && IsPlus<Y>
struct Plus<generics::TyProduct<X, Y>> : PlusDefaults<generics::TyProduct<X, Y>> {
  // Both fields need a zero at once: for Maybe beside List the result holds Nothing and the empty
  // list.
  template <class A>
  static App<generics::TyProduct<X, Y>, A> zero() {
    return {Plus<X>::template zero<A>(), Plus<Y>::template zero<A>()};
  }
};
template <class G, class I>
  requires IsPlus<G> && IsFunctor<I>
struct Plus<generics::TyComp1<G, I>> : PlusDefaults<generics::TyComp1<G, I>> {
  template <class A>
  static App<generics::TyComp1<G, I>, A> zero() {
    return {Plus<G>::template zero<App<I, A>>()};
  }
};

// --- Wrappers ------------------------------------------------------------------------

template <class M>
  requires IsMonadPlus<M>
struct Plus<TyCon<WrappedMonad, M>> : PlusDefaults<TyCon<WrappedMonad, M>> {
  // Taken from MonadPlus, so M needs no Plus of its own. The two wrappers below likewise draw on
  // ArrowZero and Alternative.
  template <class A>
  static WrappedMonad<M, A> zero() {
    return WrappedMonad<M, A>(MonadPlus<M>::template mzero<A>());
  }
};
template <class K, class B>
  requires IsArrowPlus<K>
struct Plus<TyCon<WrappedArrow, K, B>> : PlusDefaults<TyCon<WrappedArrow, K, B>> {
  template <class A>
  static WrappedArrow<K, B, A> zero() {
    return WrappedArrow<K, B, A>(ArrowZero<K>::template zeroArrow<B, A>());
  }
};
template <class F>
  requires IsAlternative<F>
struct Plus<TyCon<WrappedApplicative, F>> : PlusDefaults<TyCon<WrappedApplicative, F>> {
  template <class A>
  static WrappedApplicative<F, A> zero() {
    return WrappedApplicative<F, A>(Alternative<F>::template empty<A>());
  }
};

// --- Functor combinators and carriers that wrap the inner zero ------------------------

template <class M>
  requires IsPlus<M>
struct Plus<TyCon<IdentityT, M>> : PlusDefaults<TyCon<IdentityT, M>> {
  template <class A>
  static IdentityT<M, A> zero() {
    return {Plus<M>::template zero<A>()};
  }
};
template <class F>
  requires IsPlus<F>
struct Plus<TyCon<Backwards, F>> : PlusDefaults<TyCon<Backwards, F>> {
  template <class A>
  static Backwards<F, A> zero() {
    return Backwards<F, A>(Plus<F>::template zero<A>());
  }
};
template <class F>
  requires IsPlus<F>
struct Plus<TyCon<Reverse, F>> : PlusDefaults<TyCon<Reverse, F>> {
  template <class A>
  static Reverse<F, A> zero() {
    return Reverse<F, A>(Plus<F>::template zero<A>());
  }
};
template <class W, class M>
  requires IsPlus<M>
struct Plus<TyCon<WriterT, W, M>> : PlusDefaults<TyCon<WriterT, W, M>> {
  // M's zero is taken at the type of a result paired with its log. No pair is built here, so W
  // carries no constraint and need not be a monoid.
  template <class A>
  static WriterT<W, M, A> zero() {
    return {Plus<M>::template zero<LazyPair<A, W>>()};
  }
};
template <class W, class M>
  requires IsPlus<M>
struct Plus<TyCon<strict::WriterT, W, M>> : PlusDefaults<TyCon<strict::WriterT, W, M>> {
  // Differs from the lazy writer in the element type alone: std::pair in place of LazyPair. The
  // element type must match what the carrier stores.
  template <class A>
  static strict::WriterT<W, M, A> zero() {
    return {Plus<M>::template zero<std::pair<A, W>>()};
  }
};
template <class F, class G>
  requires IsPlus<F> && IsFunctor<G>
struct Plus<TyCon<Compose, F, G>> : PlusDefaults<TyCon<Compose, F, G>> {
  template <class A>
  static Compose<F, G, A> zero() {
    return Compose<F, G, A>(Plus<F>::template zero<App<G, A>>());
  }
};
template <class F, class G>
  requires IsPlus<F> && IsPlus<G>
struct Plus<TyCon<functor::Product, F, G>> : PlusDefaults<TyCon<functor::Product, F, G>> {
  template <class A>
  static functor::Product<F, G, A> zero() {
    return {Plus<F>::template zero<A>(), Plus<G>::template zero<A>()};
  }
};
template <class F>
  requires IsPlus<F>
struct Plus<TyCon<Lift, F>> : PlusDefaults<TyCon<Lift, F>> {
  // Built with Other, the constructor that holds an F. The alternative, a pure value, would need
  // an A, and zero has none to give.
  template <class A>
  static Lift<F, A> zero() {
    return Lift<F, A>(Other(Plus<F>::template zero<A>()));
  }
};

// The carriers that are functions: the inner zero whatever the arguments,
// none of which is looked at.
template <class R, class M>
  requires IsPlus<M>
struct Plus<TyCon<ReaderT, R, M>> : PlusDefaults<TyCon<ReaderT, R, M>> {
  template <class A>
  static ReaderT<R, M, A> zero() {
    // M's zero is asked for on each run, inside the lambda, and not when the reader is built.
    return {[](const R&) { return Plus<M>::template zero<A>(); }};
  }
};
template <class S, class M>
  requires IsPlus<M>
struct Plus<TyCon<StateT, S, M>> : PlusDefaults<TyCon<StateT, S, M>> {
  template <class A>
  static StateT<S, M, A> zero() {
    // The state arrives as a Lazy and stays unforced. Over Maybe, running this gives Nothing, with
    // no final state beside it.
    return {[](const Lazy<S>&) { return Plus<M>::template zero<LazyPair<A, S>>(); }};
  }
};
template <class S, class M>
  requires IsPlus<M>
struct Plus<TyCon<strict::StateT, S, M>> : PlusDefaults<TyCon<strict::StateT, S, M>> {
  template <class A>
  static strict::StateT<S, M, A> zero() {
    return {[](const S&) { return Plus<M>::template zero<std::pair<A, S>>(); }};
  }
};
template <class W, class M>
  requires IsPlus<M>
struct Plus<TyCon<cps::WriterT, W, M>> : PlusDefaults<TyCon<cps::WriterT, W, M>> {
  // The argument is the log gathered so far. It is dropped, as M's zero is asked for without it.
  template <class A>
  static cps::WriterT<W, M, A> zero() {
    return {[](const W&) { return Plus<M>::template zero<std::pair<A, W>>(); }};
  }
};
template <class R, class W, class S, class M>
  requires IsPlus<M>
struct Plus<TyCon<RWST, R, W, S, M>> : PlusDefaults<TyCon<RWST, R, W, S, M>> {
  template <class A>
  static RWST<R, W, S, M, A> zero() {
    // The element type lists result, state and log in that order. The strict and cps versions
    // below use std::tuple in the same order, and cps takes the log so far as a third argument.
    return {[](const R&, const Lazy<S>&) { return Plus<M>::template zero<LazyTriple<A, S, W>>(); }};
  }
};
template <class R, class W, class S, class M>
  requires IsPlus<M>
struct Plus<TyCon<strict::RWST, R, W, S, M>> : PlusDefaults<TyCon<strict::RWST, R, W, S, M>> {
  template <class A>
  static strict::RWST<R, W, S, M, A> zero() {
    return {[](const R&, const S&) { return Plus<M>::template zero<std::tuple<A, S, W>>(); }};
  }
};
template <class R, class W, class S, class M>
  requires IsPlus<M>
struct Plus<TyCon<cps::RWST, R, W, S, M>> : PlusDefaults<TyCon<cps::RWST, R, W, S, M>> {
  template <class A>
  static cps::RWST<R, W, S, M, A> zero() {
    return {[](const R&, const S&, const W&) { return Plus<M>::template zero<std::tuple<A, S, W>>(); }};
  }
};

// --- Carriers whose failure is a value -------------------------------------------------

template <class M>
  requires IsFunctor<M> && IsMonad<M>
struct Plus<TyCon<MaybeT, M>> : PlusDefaults<TyCon<MaybeT, M>> {
  // The failure is an ordinary result of M, so M needs no Plus. Over IO, running this action
  // succeeds and yields Nothing, whereas IO's own zero raises. ListT below does the same with an
  // empty list.
  template <class A>
  static MaybeT<M, A> zero() {
    return {Applicative<M>::template pure<Maybe<A>>(Maybe<A>())};
  }
};
template <class M>
  requires IsApply<M> && IsApplicative<M>
struct Plus<TyCon<ListT, M>> : PlusDefaults<TyCon<ListT, M>> {
  template <class A>
  static ListT<M, A> zero() {
    return {Applicative<M>::template pure<List<A>>(List<A>())};
  }
};
template <class E, class M>
  requires IsFunctor<M> && IsMonad<M> && IsError<E>
struct Plus<TyCon<ErrorT, E, M>> : PlusDefaults<TyCon<ErrorT, E, M>> {
  // Failure needs an error value, and noMsg from the Error record supplies one without any detail
  // from the caller.
  template <class A>
  static ErrorT<E, M, A> zero() {
    return {Applicative<M>::template pure<Either<E, A>>(Either<E, A>(Left(Error<E>::noMsg())))};
  }
};
template <class E, class M>
  requires IsFunctor<M> && IsMonad<M> && IsSemigroup<E> && IsMonoid<E>
struct Plus<TyCon<ExceptT, E, M>> : PlusDefaults<TyCon<ExceptT, E, M>> {
  // The error is mempty, so joining it with another failure's error leaves that error unchanged.
  // This is why E must be a monoid here, where ErrorT asks for IsError.
  template <class A>
  static ExceptT<E, M, A> zero() {
    return {Applicative<M>::template pure<Either<E, A>>(Either<E, A>(Left(Monoid<E>::mempty())))};
  }
};

}  // namespace strata::semigroupoids
