// Consumers of a type without values complete the choosing interfaces:
// conclude(z) is the consumer built from a function into Void, so it either
// applies z (and never finishes with a value) or does not use it at all.
//
//   namespace sg = strata::semigroupoids;
//   auto never = sg::conclude<TyCon<Predicate>, Int>([](Int) -> Void { throw ...; });
//   auto p = sg::concluded<TyProxy>();                 // Proxy
//
// Interface Conclude<F> (requires Decide<F>, its record `decide`):
//   conclude<A>(z)   no default.
// Law: decide with a concluded side consumes as the other side.
// Implemented for Comparison, Equivalence, Predicate, Proxy (their lose), Op,
// WrappedDivisible, U1, Rec1, M1, :*:, :.: and Compose (outer Applicative's
// pure), Alt, Backwards, Reverse, IdentityT, functor::Product, the reader,
// state, writer and RWS carriers; MaybeT and ListT give the inner conquer.
#pragma once

#include "strata/Data/Functor/Contravariant/Decide.hpp"

namespace strata::semigroupoids {

template <class F>
struct Conclude;  // no primary: no implementation

using contravariant::lazyFst;

namespace detail {
inline Void probeVoid(Int) { std::abort(); }
}  // namespace detail

template <class F>
concept IsConclude = IsDecide<F> && requires {
  typename Conclude<F>::decide;
  { Conclude<F>::template conclude<Int>(detail::probeVoid) } -> std::same_as<App<F, Int>>;
};

template <class F, class A, class Fn>
  requires IsConclude<F>
App<F, A> conclude(Fn&& z) {
  return Conclude<F>::template conclude<A>(std::forward<Fn>(z));
}
template <class F>
  requires IsConclude<F>
App<F, Void> concluded() {
  return Conclude<F>::template conclude<Void>([](Void v) -> Void { return v; });
}
template <class Gen, class F, class A, class Fn>
auto gconclude(Fn&& z) {
  return Gen::to1(Conclude<F>::template conclude<A>(std::forward<Fn>(z)));
}
template <class Gen, class F>
auto gconcluded() {
  return Gen::to1(Conclude<F>::template conclude<Void>([](Void v) -> Void { return v; }));
}

namespace detail {
template <class F>
struct ConcludeByLose {
  using decide = Decide<F>;
  template <class A, class Fn>
  static App<F, A> conclude(Fn&& z) {
    return ::strata::contravariant::Decidable<F>::template lose<A>(std::forward<Fn>(z));
  }
};
}  // namespace detail

template <>
struct Conclude<TyCon<Comparison>> : detail::ConcludeByLose<TyCon<Comparison>> {};
template <>
struct Conclude<TyCon<Equivalence>> : detail::ConcludeByLose<TyCon<Equivalence>> {};
template <>
struct Conclude<TyCon<Predicate>> : detail::ConcludeByLose<TyCon<Predicate>> {};
template <>
struct Conclude<TyProxy> : detail::ConcludeByLose<TyProxy> {};
template <class R>
struct Conclude<TyCon<Op, R>> {
  using decide = Decide<TyCon<Op, R>>;
  template <class A, class Fn>
  static Op<R, A> conclude(Fn&& z) {
    return Op<R, A>(Function<R(A)>([z = std::decay_t<Fn>(std::forward<Fn>(z))](A a) -> R { return absurd<R>(std::invoke(z, a)); }));
  }
};
template <class F>
  requires contravariant::IsDecidable<F>
struct Conclude<TyCon<WrappedDivisible, F>> {
  using decide = Decide<TyCon<WrappedDivisible, F>>;
  template <class A, class Fn>
  static WrappedDivisible<F, A> conclude(Fn&& z) {
    return WrappedDivisible<F, A>(::strata::contravariant::Decidable<F>::template lose<A>(std::forward<Fn>(z)));
  }
};
template <>
struct Conclude<generics::TyU1> {
  using decide = Decide<generics::TyU1>;
  template <class A, class Fn>
  static generics::U1 conclude(Fn&&) {
    return {};
  }
};

namespace detail {
// The carriers' neutral consumers are contravariant's, here over Conclude.
template <class G>
struct ConcludeOp {
  template <class A, class Fn>
  static auto unit(Fn&& z) {
    return Conclude<G>::template conclude<A>(std::forward<Fn>(z));
  }
};
template <class Tag, class Unit>
struct ConcludeBy {
  using decide = Decide<Tag>;
  template <class A, class Fn>
  static auto conclude(Fn&& z) {
    return Unit::template make<A>(std::forward<Fn>(z));
  }
};
template <class Tag, class M>
using DelegateConclude = ConcludeBy<Tag, cv::DelegateUnit<ConcludeOp, Tag, M>>;
}  // namespace detail
template <class F>
  requires IsConclude<F>
struct Conclude<TyCon<strata::Alt, F>> : detail::DelegateConclude<TyCon<strata::Alt, F>, F> {};
template <class F>
  requires IsConclude<F>
struct Conclude<TyCon<Backwards, F>> : detail::DelegateConclude<TyCon<Backwards, F>, F> {};
template <class F>
  requires IsConclude<F>
struct Conclude<TyCon<Reverse, F>> : detail::DelegateConclude<TyCon<Reverse, F>, F> {};
template <class F>
  requires IsConclude<F>
struct Conclude<TyCon<IdentityT, F>> : detail::DelegateConclude<TyCon<IdentityT, F>, F> {};
template <class F>
  requires IsConclude<F>
struct Conclude<generics::TyRec1<F>> : detail::DelegateConclude<generics::TyRec1<F>, F> {};
template <class K, class Meta, class X>
  requires IsConclude<X>
struct Conclude<generics::TyM1<K, Meta, X>> : detail::DelegateConclude<generics::TyM1<K, Meta, X>, X> {};

template <class F, class G>
  requires IsConclude<F> && IsConclude<G>
struct Conclude<TyCon<functor::Product, F, G>>
    : detail::ConcludeBy<TyCon<functor::Product, F, G>, detail::cv::ProductUnit<detail::ConcludeOp, F, G>> {};
template <class X, class Y>
  requires IsConclude<X> && IsConclude<Y>
struct Conclude<generics::TyProduct<X, Y>> {
  using decide = Decide<generics::TyProduct<X, Y>>;
  template <class A, class Fn>
  static App<generics::TyProduct<X, Y>, A> conclude(Fn&& z) {
    return {Conclude<X>::template conclude<A>(z), Conclude<Y>::template conclude<A>(z)};
  }
};
// The outer pure of the inner consumer; the outer Apply serves decide only.
template <class F, class G>
  requires IsApply<F> && IsApplicative<F> && IsConclude<G>
struct Conclude<TyCon<Compose, F, G>> {
  using decide = Decide<TyCon<Compose, F, G>>;
  template <class A, class Fn>
  static Compose<F, G, A> conclude(Fn&& z) {
    return Compose<F, G, A>(Applicative<F>::template pure<App<G, A>>(Conclude<G>::template conclude<A>(std::forward<Fn>(z))));
  }
};
template <class F, class I>
  requires IsApply<F> && IsApplicative<F> && IsConclude<I>
struct Conclude<generics::TyComp1<F, I>> {
  using decide = Decide<generics::TyComp1<F, I>>;
  template <class A, class Fn>
  static App<generics::TyComp1<F, I>, A> conclude(Fn&& z) {
    return {Applicative<F>::template pure<App<I, A>>(Conclude<I>::template conclude<A>(std::forward<Fn>(z)))};
  }
};

// --- Transformer carriers: the same consumer for every environment and state -------------

template <class R, class M>
  requires IsConclude<M>
struct Conclude<TyCon<ReaderT, R, M>>
    : detail::ConcludeBy<TyCon<ReaderT, R, M>, detail::cv::ReaderUnit<detail::ConcludeOp, R, M>> {};
template <class S, class M>
  requires IsConclude<M>
struct Conclude<TyCon<StateT, S, M>>
    : detail::ConcludeBy<TyCon<StateT, S, M>, detail::cv::StateUnit<detail::ConcludeOp, S, M>> {};
template <class S, class M>
  requires IsConclude<M>
struct Conclude<TyCon<strict::StateT, S, M>>
    : detail::ConcludeBy<TyCon<strict::StateT, S, M>, detail::cv::StrictStateUnit<detail::ConcludeOp, S, M>> {};
template <class W, class M>
  requires IsConclude<M>
struct Conclude<TyCon<WriterT, W, M>>
    : detail::ConcludeBy<TyCon<WriterT, W, M>, detail::cv::WriterUnit<detail::ConcludeOp, W, M>> {};
template <class W, class M>
  requires IsConclude<M>
struct Conclude<TyCon<strict::WriterT, W, M>>
    : detail::ConcludeBy<TyCon<strict::WriterT, W, M>, detail::cv::StrictWriterUnit<detail::ConcludeOp, W, M>> {};
template <class R, class W, class S, class M>
  requires IsConclude<M>
struct Conclude<TyCon<RWST, R, W, S, M>>
    : detail::ConcludeBy<TyCon<RWST, R, W, S, M>, detail::cv::RWSUnit<detail::ConcludeOp, R, W, S, M>> {};
template <class R, class W, class S, class M>
  requires IsConclude<M>
struct Conclude<TyCon<strict::RWST, R, W, S, M>>
    : detail::ConcludeBy<TyCon<strict::RWST, R, W, S, M>, detail::cv::StrictRWSUnit<detail::ConcludeOp, R, W, S, M>> {};
// The inner consumer that accepts everything; z is not used.
template <class M>
  requires contravariant::IsDivisible<M> && IsDivise<M>
struct Conclude<TyCon<MaybeT, M>> {
  using decide = Decide<TyCon<MaybeT, M>>;
  template <class A, class Fn>
  static MaybeT<M, A> conclude(Fn&&) {
    return {::strata::contravariant::Divisible<M>::template conquer<Maybe<A>>()};
  }
};
template <class M>
  requires contravariant::IsDivisible<M> && IsDivise<M>
struct Conclude<TyCon<ListT, M>> {
  using decide = Decide<TyCon<ListT, M>>;
  template <class A, class Fn>
  static ListT<M, A> conclude(Fn&&) {
    return {::strata::contravariant::Divisible<M>::template conquer<List<A>>()};
  }
};

}  // namespace strata::semigroupoids
