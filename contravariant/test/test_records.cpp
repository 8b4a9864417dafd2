// Which consumers are contravariant, divisible and decidable: the consumer
// types, the transformers and generic representation types over a consumer,
// and the mixed compositions, each against what its components have.
#include <gtest/gtest.h>

#include "strata/Data/Functor/Contravariant/Compose.hpp"
#include "strata/Data/Functor/Contravariant/Divisible.hpp"

namespace strata::contravariant {
namespace test_contra_records {

using P = TyCon<Predicate>;
using Cmp = TyCon<Comparison>;
using Eqv = TyCon<Equivalence>;
using OpS = TyCon<Op, String>;
using L = TyCon<List>;

// Contravariant, Divisible, Decidable; the Functor reading where it matters.
template <class F>
constexpr int level() {
  return IsDecidable<F> ? 3 : IsDivisible<F> ? 2 : IsContravariant<F> ? 1 : 0;
}

TEST(ContravariantRecords, TheConsumerTypes) {
  static_assert(level<P>() == 3 && level<Cmp>() == 3 && level<Eqv>() == 3 && level<OpS>() == 3);
  static_assert(level<TyProxy>() == 3 && level<TyU1>() == 3);
  // A constant consumer divides by its monoid but cannot choose.
  static_assert(level<TyCon<Const, String>>() == 2 && level<TyCon<Constant, String>>() == 2);
  // Without a monoid of the result: contravariant only.
  static_assert(level<TyCon<Op, Int>>() == 1 && level<TyCon<Const, Int>>() == 1);
  static_assert(!IsDivisible<TyCon<Constant, Int>>);
  // The combinators follow their components.
  static_assert(level<TyCon<Alt, P>>() == 3 && level<TyCon<Alt, TyCon<Const, String>>>() == 2);
  static_assert(level<TyCon<functor::Product, P, OpS>>() == 3);
  static_assert(level<TyCon<functor::Product, P, TyCon<Const, String>>>() == 2);
  static_assert(level<TyCon<functor::Product, P, TyCon<Op, Int>>>() == 1);
  static_assert(level<TyCon<strata::Compose, TyMaybe, P>>() == 3 && level<TyCon<strata::Compose, L, TyCon<Const, String>>>() == 2);
  // The outer layer must be applicative: a pair of an Int is a functor only.
  static_assert(level<TyCon<strata::Compose, TyCon<std::pair, Int>, P>>() == 1);
  // Neither a covariant type nor a consumer of consumers is contravariant.
  static_assert(level<TyMaybe>() == 0 && level<TyCon<strata::Compose, P, P>>() == 0);
}

TEST(ContravariantRecords, TransformersOverAConsumer) {
  static_assert(level<TyCon<IdentityT, P>>() == 3 && level<TyCon<Backwards, P>>() == 3 &&
                level<TyCon<Reverse, P>>() == 3);
  static_assert(level<TyCon<ReaderT, Int, P>>() == 3);
  static_assert(level<TyCon<StateT, Int, P>>() == 3 && level<TyCon<strict::StateT, Int, P>>() == 3);
  static_assert(level<TyCon<WriterT, String, P>>() == 3 && level<TyCon<strict::WriterT, String, P>>() == 3);
  static_assert(level<TyCon<RWST, Int, String, Int, P>>() == 3 &&
                level<TyCon<strict::RWST, Int, String, Int, P>>() == 3);
  // The optional and list carriers route with divide alone.
  static_assert(level<TyCon<MaybeT, P>>() == 3 && level<TyCon<ListT, P>>() == 3);
  static_assert(level<TyCon<MaybeT, TyCon<Const, String>>>() == 3 && level<TyCon<ListT, TyCon<Const, String>>>() == 3);
  // An error carrier divides but does not choose.
  static_assert(level<TyCon<ExceptT, String, P>>() == 2 && level<TyCon<ErrorT, String, P>>() == 2);
  // Each needs its component's level.
  static_assert(level<TyCon<ReaderT, Int, TyCon<Const, String>>>() == 2 &&
                level<TyCon<StateT, Int, TyCon<Const, String>>>() == 2);
  static_assert(!IsDivisible<TyCon<ReaderT, Int, TyCon<Op, Int>>> && !IsDivisible<TyCon<MaybeT, TyCon<Op, Int>>> &&
                !IsDivisible<TyCon<IdentityT, TyCon<Op, Int>>>);
  static_assert(level<TyCon<accessor::SettableAccessor>>() == 3);
}

TEST(ContravariantRecords, GenericRepresentationTypes) {
  static_assert(level<TyRec1<P>>() == 3 && level<TyM1<void, void, P>>() == 3);
  static_assert(level<TyProduct1<P, OpS>>() == 3 && level<TyComp1<TyMaybe, P>>() == 3);
  static_assert(level<TyRec1<TyCon<Const, String>>>() == 2 && level<TyProduct1<P, TyCon<Const, String>>>() == 2);
  static_assert(level<TyRec1<TyCon<Op, Int>>>() == 1 && level<TyComp1<TyCon<std::pair, Int>, P>>() == 1);
}

TEST(ContravariantRecords, MixedCompositions) {
  // Two consumers nest to a covariant functor.
  using CPP = TyCon<contravariant::Compose, P, P>;
  static_assert(IsFunctor<CPP> && level<CPP>() == 0);
  static_assert(!IsFunctor<TyCon<contravariant::Compose, TyMaybe, P>>);
  // A functor of consumers: every level of the consumer, given an
  // applicative functor; a functor of functors is a functor.
  static_assert(level<TyCon<ComposeFC, TyMaybe, P>>() == 3 && !IsFunctor<TyCon<ComposeFC, TyMaybe, P>>);
  static_assert(level<TyCon<ComposeFC, L, TyCon<Const, String>>>() == 2);
  static_assert(level<TyCon<ComposeFC, TyCon<std::pair, Int>, P>>() == 1);
  static_assert(IsFunctor<TyCon<ComposeFC, TyMaybe, L>> && level<TyCon<ComposeFC, TyMaybe, L>>() == 0);
  // A consumer of functors divides, given an applicative inner functor,
  // and never chooses.
  static_assert(level<TyCon<ComposeCF, P, TyMaybe>>() == 2 && level<TyCon<ComposeCF, P, L>>() == 2);
  static_assert(level<TyCon<ComposeCF, P, TyCon<std::pair, Int>>>() == 1);
  static_assert(level<TyCon<ComposeCF, TyCon<Op, Int>, TyMaybe>>() == 1);
  static_assert(IsFunctor<TyCon<ComposeCF, TyMaybe, L>> && level<TyCon<ComposeCF, TyMaybe, L>>() == 0);
}

}  // namespace test_contra_records
}  // namespace strata::contravariant
