// The indexed interface records and the auxiliary types' records, as generic
// code finds them: those each type has and those it is known not to have.
#include "strata/Data/Traversable/WithIndex.hpp"

namespace strata::keywalk::test_records {

using L = TyCon<List>;
using Ne = TyCon<NonEmpty>;
using Id = TyIdentity;
using Str = String;
namespace g = generics;

template <class F>
constexpr bool all3 = IsFunctorWithIndex<F> && IsFoldableWithIndex<F> && IsTraversableWithIndex<F>;
template <class F>
constexpr bool none3 = !IsFunctorWithIndex<F> && !IsFoldableWithIndex<F> && !IsTraversableWithIndex<F>;

// The containers and the base types: all three interfaces.
static_assert(all3<L> && all3<Ne> && all3<TyZipList> && all3<TyCon<seq::Seq>> && all3<TyCon<map::Map, Str>> &&
              all3<TyCon<intmap::IntMap>> && all3<TyCon<std::pair, Str>> && all3<TyCon<tree::Tree>> &&
              all3<TyCon<vector::Vector>> && all3<TyCon<hashmap::HashMap, Str>> && all3<TyCon<array::Array, Int>>);
static_assert(all3<Id> && all3<TyCon<tagged::Tagged, Unit>> && all3<TyMaybe> && all3<TyProxy> && all3<TyCon<Const, Str>> &&
              all3<TyCon<Constant, Str>>);
// Their indices.
static_assert(std::same_as<IndexOf<L>, Int> && std::same_as<IndexOf<TyCon<map::Map, Str>>, Str> &&
              std::same_as<IndexOf<TyCon<tree::Tree>>, List<Int>> && std::same_as<IndexOf<TyCon<std::pair, Str>>, Str> &&
              std::same_as<IndexOf<TyMaybe>, Unit> && std::same_as<IndexOf<TyProxy>, Void>);

// The combinators and wrappers, where every part has the interface.
static_assert(all3<TyCon<Compose, L, TyMaybe>> && all3<TyCon<functor::Sum, L, Id>> && all3<TyCon<functor::Product, Ne, TyMaybe>> &&
              all3<TyCon<IdentityT, L>> && all3<TyCon<Backwards, L>> && all3<TyCon<Reverse, L>>);
static_assert(std::same_as<IndexOf<TyCon<Compose, L, TyMaybe>>, std::pair<Int, Unit>> &&
              std::same_as<IndexOf<TyCon<functor::Sum, L, Id>>, Either<Int, Unit>>);
static_assert(none3<TyCon<Either, Str>> && none3<TyCon<Compose, L, TyCon<Either, Str>>> &&
              none3<TyCon<functor::Sum, TyCon<Either, Str>, L>> && none3<TyCon<functor::Product, L, TyCon<Either, Str>>> &&
              none3<TyCon<IdentityT, TyCon<Either, Str>>> && none3<TyCon<Reverse, TyCon<Either, Str>>>);
// A function or reader can be mapped with its argument, not folded.
static_assert(IsFunctorWithIndex<TyConFn<Str>> && IsFunctorWithIndex<TyCon<ReaderT, Str, L>> &&
              std::same_as<IndexOf<TyCon<ReaderT, Str, L>>, std::pair<Str, Int>>);
static_assert(!IsFoldableWithIndex<TyConFn<Str>> && !IsTraversableWithIndex<TyConFn<Str>> &&
              !IsFoldableWithIndex<TyCon<ReaderT, Str, L>> && !IsFunctorWithIndex<TyCon<ReaderT, Str, TyCon<Either, Str>>>);

// The generic forms, as their twins; the metadata wrapper has none, nor a
// form that holds it.
static_assert(all3<g::TyV1> && all3<g::TyU1> && all3<g::TyK1<Int>> && all3<g::TyPar1> && all3<g::TyRec1<L>> &&
              all3<g::TyComp1<L, g::TyPar1>> && all3<g::TyProduct<g::TyPar1, g::TyRec1<L>>> && all3<g::TySum<g::TyU1, g::TyPar1>>);
static_assert(none3<g::TyM1<g::S, Unit, g::TyPar1>> && none3<g::TyRec1<TyCon<Either, Str>>> &&
              none3<g::TyProduct<g::TyPar1, g::TyM1<g::S, Unit, g::TyPar1>>> && none3<g::TySum<g::TyM1<g::C, Unit, g::TyU1>, g::TyPar1>> &&
              none3<g::TyComp1<L, g::TyM1<g::S, Unit, g::TyPar1>>>);

// The auxiliary types: Indexing is a functor over a functor and applicative
// over an applicative; Traversed needs an applicative, Sequenced a monad.
using Tv = TyZipList;
static_assert(IsFunctor<TyCon<Indexing, L>> && IsApplicative<TyCon<Indexing, L>> && IsApplicative<TyCon<Indexing, Tv>>);
static_assert(IsSemigroup<Traversed<Int, L>> && IsMonoid<Traversed<Int, L>> && IsMonoid<Traversed<Int, Tv>>);
static_assert(IsSemigroup<Sequenced<Int, TyMaybe>> && IsMonoid<Sequenced<Int, TyMaybe>> && !IsMonoid<Sequenced<Int, Tv>> &&
              !IsSemigroup<Sequenced<Int, Tv>>);
static_assert(!IsApplicative<TyCon<Indexing, TyCon<std::pair, Int>>> && !IsMonoid<Traversed<Int, TyCon<std::pair, Int>>>);

}  // namespace strata::keywalk::test_records
