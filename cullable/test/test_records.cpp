// The filtering records of every container type, as generic code finds
// them: which of the four interfaces each type has, the index type of the
// indexed ones, the records of the helper types, and some records types are
// known not to have, so that a record gone missing or a trait that answers
// yes without one fails here.
#include <array>

#include "strata/Cullable.hpp"
#include "strata/Cullable/Combinators.hpp"
#include "strata/Cullable/Forms.hpp"
#include "strata/Cullable/Nub.hpp"
#include "strata/Cullable/Peat.hpp"
#include "strata/Cullable/Wrapped.hpp"

namespace strata::cullable {
namespace test_records {

namespace g = generics;
using L = TyCon<List>;
using M = TyMaybe;
using Fn = TyConFn<Int>;

template <class F>
constexpr std::array<bool, 4> marks() {
  return {IsFilterable<F>, IsCullable<F>, IsFilterableWithIndex<F>, IsCullableWithIndex<F>};
}
using Row = std::array<bool, 4>;
constexpr bool y = true, n = false;
constexpr Row all{y, y, y, y}, plain{y, y, n, n}, none{n, n, n, n};

template <class F, class I>
constexpr bool indexed = std::same_as<typename FilterableWithIndex<F>::Index, I> &&
                         std::same_as<typename CullableWithIndex<F>::Index, I>;

// Sequences, values of at most one element, vectors, maps.
static_assert(marks<L>() == all && indexed<L, Int>);
static_assert(marks<TyZipList>() == all && indexed<TyZipList, Int>);
static_assert(marks<TyCon<seq::Seq>>() == all && indexed<TyCon<seq::Seq>, Int>);
static_assert(marks<M>() == all && indexed<M, Unit>);
static_assert(marks<TyProxy>() == all && indexed<TyProxy, Void>);
static_assert(marks<TyCon<Either, String>>() == plain && marks<TyCon<Const, Int>>() == plain);
static_assert(marks<TyCon<vector::Vector>>() == all && indexed<TyCon<vector::Vector>, Int>);
static_assert(marks<TyCon<map::Map, String>>() == all && indexed<TyCon<map::Map, String>, String>);
static_assert(marks<TyCon<intmap::IntMap>>() == all && indexed<TyCon<intmap::IntMap>, Int>);
static_assert(marks<TyCon<hashmap::HashMap, String>>() == all && indexed<TyCon<hashmap::HashMap, String>, String>);
// A left side without an empty value has nowhere to put a dropped Right;
// a container that cannot be empty, or holds a function, has no filtering.
static_assert(marks<TyCon<Either, Int>>() == none);
static_assert(marks<TyCon<NonEmpty>>() == none && marks<TyIdentity>() == none && marks<Fn>() == none);
static_assert(marks<TyCon<tree::Tree>>() == none);

// Transformers: MaybeT filters by its entries (a mapping of the inner
// shape suffices; the traversals need its traversal), the one-field
// wrappers by the wrapped container's own records, index included.
static_assert(marks<TyCon<MaybeT, L>>() == plain && marks<TyCon<MaybeT, Fn>>() == Row{y, n, n, n});
static_assert(marks<TyCon<IdentityT, L>>() == all && indexed<TyCon<IdentityT, L>, Int>);
static_assert(marks<TyCon<Reverse, M>>() == all && indexed<TyCon<Reverse, M>, Unit>);
static_assert(marks<TyCon<Backwards, TyCon<map::Map, String>>>() == all &&
              indexed<TyCon<Backwards, TyCon<map::Map, String>>, String>);
static_assert(marks<TyCon<IdentityT, TyCon<Either, String>>>() == plain && marks<TyCon<Reverse, TyIdentity>>() == none);

// Combinators: the outer container of a Compose is only mapped or traversed.
using CLM = TyCon<Compose, L, M>;
static_assert(marks<CLM>() == all && indexed<CLM, std::pair<Int, Unit>>);
static_assert(marks<TyCon<Compose, TyCon<NonEmpty>, L>>() == all && marks<TyCon<Compose, Fn, L>>() == Row{y, n, y, n});
static_assert(marks<TyCon<Compose, L, TyIdentity>>() == none);
using PLM = TyCon<functor::Product, L, M>;
using SLM = TyCon<functor::Sum, L, M>;
static_assert(marks<PLM>() == all && indexed<PLM, Either<Int, Unit>>);
static_assert(marks<SLM>() == all && indexed<SLM, Either<Int, Unit>>);
static_assert(marks<TyCon<functor::Product, L, TyCon<Either, String>>>() == plain);
static_assert(marks<TyCon<functor::Sum, L, TyIdentity>>() == none);

// Generic representation forms: plain filtering only.
using Meta = void;
static_assert(marks<g::TyV1>() == plain && marks<g::TyU1>() == plain && marks<g::TyK1<String>>() == plain);
static_assert(marks<g::TyRec1<L>>() == plain && marks<g::TyM1<g::S, Meta, g::TyRec1<M>>>() == plain);
static_assert(marks<g::TyProduct<g::TyRec1<L>, g::TyK1<Int>>>() == plain);
static_assert(marks<g::TySum<g::TyU1, g::TyRec1<M>>>() == plain);
static_assert(marks<g::TyComp1<L, g::TyRec1<M>>>() == plain);
static_assert(marks<g::TyRec1<TyIdentity>>() == none && marks<g::TyProduct<g::TyRec1<L>, g::TyPar1>>() == none);

// The wrapper lending filtering to a foldable alternative: filtering with
// indices, but no indexed filtering traversal; the wrapped container's
// other records pass through.
using WL = TyCon<WrappedFoldable, L>;
static_assert(marks<WL>() == Row{y, y, y, n} && std::same_as<FilterableWithIndex<WL>::Index, Int>);
static_assert(marks<TyCon<WrappedFoldable, M>>() == Row{y, y, y, n});
static_assert(IsFunctor<WL> && IsFoldable<WL> && IsTraversable<WL> && IsApplicative<WL> && IsAlternative<WL>);
static_assert(keywalk::IsFunctorWithIndex<WL> && keywalk::IsFoldableWithIndex<WL> && keywalk::IsTraversableWithIndex<WL>);
static_assert(marks<TyCon<WrappedFoldable, TyCon<NonEmpty>>>() == none && !IsAlternative<TyCon<WrappedFoldable, TyCon<NonEmpty>>>);
static_assert(!IsMonad<WL> && IsFunctor<TyCon<WrappedFoldable, TyCon<NonEmpty>>>);

// The helper types: BoolPair maps its value; Peat is an applicative.
using BP = TyCon<BoolPair>;
static_assert(IsFunctor<BP> && !IsApplicative<BP> && !IsFoldable<BP> && marks<BP>() == none);
using PT = TyCon<Peat, Int, Int>;
static_assert(IsFunctor<PT> && IsApplicative<PT> && !IsMonad<PT> && !IsAlternative<PT> && !IsFoldable<PT>);

}  // namespace test_records
}  // namespace strata::cullable
