// The interface records of the library's types and of the types it gives
// non-empty folds, as generic code finds them: those each has and a few it
// is known not to have (a structure that can be empty has no Foldable1).
#include "strata/Control/Applicative/ZipList.hpp"
#include "strata/Data/Bifoldable1.hpp"
#include "strata/Data/Foldable1.hpp"

namespace strata::reducible::test_records {

using Str = String;
using L = TyCon<List>;
using Ne = TyCon<NonEmpty>;
using Id = TyIdentity;
namespace g = generics;

// The auxiliary types are semigroups (SMaybe a monoid too); JoinWith needs
// its element's.
static_assert(IsSemigroup<SMaybe<Str>> && IsMonoid<SMaybe<Str>> && IsSemigroup<FromMaybe<Int>> &&
              IsSemigroup<JoinWith<Str>> && IsSemigroup<NonEmptyDList<Int>>);
static_assert(!IsSemigroup<JoinWith<Int>> && !IsMonoid<NonEmptyDList<Int>> && !IsMonoid<FromMaybe<Int>>);

// Foldable1 of the base types.
static_assert(IsFoldable1<Ne> && IsFoldable1<TyCon<tree::Tree>> && IsFoldable1<TyCon<Complex>> &&
              IsFoldable1<TyCon<std::pair, Str>> && IsFoldable1<TyCon<std::tuple>> && IsFoldable1<Id> &&
              IsFoldable1<TyCon<tagged::Tagged, Unit>> && IsFoldable1<TyCon<Down>>);
static_assert(IsFoldable1<TyCon<First>> && IsFoldable1<TyCon<Last>> && IsFoldable1<TyCon<Max>> && IsFoldable1<TyCon<Min>> &&
              IsFoldable1<TyCon<Sum>> && IsFoldable1<TyCon<Product>> && IsFoldable1<TyCon<Dual>> &&
              IsFoldable1<g::TyPar1> && IsFoldable1<g::TyV1>);
// Structures that may be empty.
static_assert(!IsFoldable1<L> && !IsFoldable1<TyMaybe> && !IsFoldable1<TyCon<Either, Str>> && !IsFoldable1<TyProxy> &&
              !IsFoldable1<TyZipList> && !IsFoldable1<g::TyU1> && !IsFoldable1<g::TyK1<Int>>);

// The combinators and wrappers, where their parts have it (a sum needs
// every part: both sides of a sum or product, both layers of a
// composition).
static_assert(IsFoldable1<TyCon<functor::Product, Ne, Id>> &&
              IsFoldable1<TyCon<functor::Sum, Ne, Id>> && IsFoldable1<TyCon<Compose, Ne, Id>> &&
              IsFoldable1<TyCon<Reverse, Ne>> && IsFoldable1<TyCon<Backwards, Ne>> && IsFoldable1<TyCon<Lift, Ne>> &&
              IsFoldable1<TyCon<IdentityT, Ne>> && IsFoldable1<TyCon<Alt, Ne>> && IsFoldable1<TyCon<Ap, Ne>>);
static_assert(!IsFoldable1<TyCon<functor::Product, Ne, L>> && !IsFoldable1<TyCon<functor::Product, L, Ne>> && !IsFoldable1<TyCon<functor::Sum, Ne, L>> &&
              !IsFoldable1<TyCon<Compose, L, Ne>> && !IsFoldable1<TyCon<Reverse, L>> && !IsFoldable1<TyCon<IdentityT, L>>);
// The generic forms, as their twins.
static_assert(IsFoldable1<g::TyProduct<g::TyPar1, g::TyRec1<Ne>>> && IsFoldable1<g::TySum<g::TyPar1, g::TyRec1<Ne>>> &&
              IsFoldable1<g::TyComp1<Ne, g::TyPar1>> && IsFoldable1<g::TyM1<g::S, Unit, g::TyPar1>> &&
              IsFoldable1<g::TyRec1<Ne>>);
static_assert(!IsFoldable1<g::TyProduct<g::TyPar1, g::TyU1>> && !IsFoldable1<g::TySum<g::TyPar1, g::TyU1>> &&
              !IsFoldable1<g::TyRec1<L>> && !IsFoldable1<g::TyM1<g::S, Unit, g::TyU1>>);
// The bifunctor wrappers that hold one side's structure, and Join.
static_assert(IsFoldable1<TyCon<Joker, Ne, Int>> && IsFoldable1<TyCon<Join, TyCon2<std::pair>>> &&
              IsFoldable1<TyCon<Join, TyCon2<Const>>> && !IsFoldable1<TyCon<Joker, L, Int>>);

// Bifoldable1.
using T3 = TyCon2<std::tuple, Str>;
using T4 = TyCon2<std::tuple, Str, Int>;
using T5 = TyCon2<std::tuple, Str, Int, Bool>;
static_assert(IsBifoldable1<TyCon2<Arg>> && IsBifoldable1<TyCon2<Either>> && IsBifoldable1<TyCon2<std::pair>> &&
              IsBifoldable1<T3> && IsBifoldable1<T4> && IsBifoldable1<T5> && IsBifoldable1<TyCon2<Const>> &&
              IsBifoldable1<TyCon2<tagged::Tagged>>);
static_assert(IsBifoldable1<TyCon2<Flip, TyCon2<std::pair>>> && IsBifoldable1<TyCon2<Clown, Ne>> &&
              IsBifoldable1<TyCon2<Joker, Ne>> && IsBifoldable1<TyCon2<bifunctor::Product, TyCon2<Either>, TyCon2<Const>>> &&
              IsBifoldable1<TyCon2<Tannen, Ne, TyCon2<std::pair>>> && IsBifoldable1<TyCon2<Biff, TyCon2<std::pair>, Ne, Id>> &&
              IsBifoldable1<TyCon2<WrappedBifunctor, TyCon2<Either>>>);
static_assert(!IsBifoldable1<TyCon2<Clown, L>> && !IsBifoldable1<TyCon2<Tannen, L, TyCon2<std::pair>>> &&
              !IsBifoldable1<TyCon2<Biff, TyCon2<std::pair>, L, Id>>);

}  // namespace strata::reducible::test_records
