// The Distributive records, as generic code finds them: every type the Part
// lists (the representation forms through GDistributive, which is theirs),
// and types that cannot distribute.
#include <gtest/gtest.h>

#include "strata/Data/Distributive/Generic.hpp"

namespace strata::distributive::test_records {

struct Meta {};
using TyId = TyIdentity;
using generics::TyPar1;

// Those that need no other record.
static_assert(IsDistributive<TyId> && IsDistributive<TyProxy> && IsDistributive<tagged::TyTagged<Int>> &&
              IsDistributive<TyConFn<Int>> && IsDistributive<TyCon<Complex>>);
static_assert(IsDistributive<TyCon<Dual>> && IsDistributive<TyCon<Product>> && IsDistributive<TyCon<Sum>> &&
              IsDistributive<TyCon<Min>> && IsDistributive<TyCon<Max>> && IsDistributive<TyCon<First>> &&
              IsDistributive<TyCon<Last>>);
static_assert(IsDistributive<generics::TyU1> && IsDistributive<TyPar1>);
// Those built from their components' records.
static_assert(IsDistributive<TyCon<ReaderT, Int, TyId>> && IsDistributive<TyCon<IdentityT, TyId>> &&
              IsDistributive<TyCon<Backwards, TyId>> && IsDistributive<TyCon<Reverse, TyId>> &&
              IsDistributive<TyCon<WrappedMonad, TyId>>);
static_assert(IsDistributive<TyCon<Compose, TyId, TyConFn<Int>>> && IsDistributive<TyCon<functor::Product, TyId, TyProxy>>);
static_assert(IsDistributive<generics::TyRec1<TyId>> && IsDistributive<generics::TyM1<generics::S, Meta, TyPar1>> &&
              IsDistributive<generics::TyProduct<TyPar1, generics::TyU1>> &&
              IsDistributive<generics::TyComp1<TyConFn<Int>, TyPar1>>);

// Shapes that cannot be pulled out of another functor: several constructors,
// no element, an optional or varying count of elements.
static_assert(!IsDistributive<TyMaybe> && !IsDistributive<TyCon<List>> && !IsDistributive<TyCon<Either, Int>>);
static_assert(!IsDistributive<TyCon<monoid::First>> && !IsDistributive<TyCon<Compose, TyMaybe, TyId>> &&
              !IsDistributive<TyCon<ReaderT, Int, TyMaybe>>);
static_assert(!IsDistributive<generics::TySum<TyPar1, TyPar1>> && !IsDistributive<generics::TyK1<Int>> &&
              !IsDistributive<generics::TyV1>);

}  // namespace strata::distributive::test_records
