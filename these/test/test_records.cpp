// The interface records of These and These1, as generic code finds them:
// every record the types are said to have, and some they are known not to
// have, so that a record gone missing or a trait that answers yes without
// one fails here.
#include "strata/Data/Functor/These.hpp"
#include "strata/Data/These.hpp"
#include "strata/Control/DeepSeq.hpp"
#include "strata/Data/Binary.hpp"
#include "strata/Data/Bifunctor/Swap.hpp"
#include "strata/Data/Bifunctor/Regroup.hpp"
#include "strata/Data/Bifoldable1.hpp"
#include "strata/Data/Data.hpp"
#include "strata/Data/Enum.hpp"
#include "strata/Data/Hashable.hpp"
#include "strata/Data/Typeable.hpp"
#include "strata/Kiln/Generics.hpp"

namespace strata::these {
namespace test_records {

using S = String;
using TSS = These<S, S>;
using TII = These<Int, Int>;
using P = TyCon2<These>;
using FS = TyCon<These, S>;  // the first side a semigroup
using FI = TyCon<These, Int>;  // the first side not one

// The these-value.
static_assert(IsSemigroup<TSS> && !IsSemigroup<TII> && !IsMonoid<TSS>);
static_assert(IsFunctor<FI> && IsFoldable<FI> && IsTraversable<FI>);
static_assert(IsApplicative<FS> && IsMonad<FS> && !IsApplicative<FI> && !IsMonad<FI>);
static_assert(!IsAlternative<FS> && !IsMonadPlus<FS> && !reducible::IsFoldable1<FI>);
static_assert(IsBifunctor<P> && IsBifoldable<P> && IsBitraversable<P> && reducible::IsBifoldable1<P>);
static_assert(regroup::IsSwap<P> && regroup::IsRegroup<P>);
static_assert(IsNFData<TII> && IsNFData1<FI> && IsNFData2<P>);
static_assert(std::equality_comparable<TII> && std::three_way_comparable<TII> && IsShow<TII> && IsRead<TII>);
static_assert(IsEq1<FI> && IsOrd1<FI> && IsShow1<FI> && IsRead1<FI>);
static_assert(IsEq2<P> && IsOrd2<P> && IsShow2<P> && IsRead2<P>);
static_assert(generics::IsGeneric<TII> && generics::IsGeneric1<FI> && IsData<TII> && IsTypeable<TII>);
static_assert(binary::IsBinary<TII> && hashable::IsHashable<TII>);
static_assert(hashable::IsHashable1<FI> && hashable::IsHashable2<P>);
static_assert(!IsEnum<TII> && !IsBounded<TII> && !IsIx<TII>);
// Records built from the components' only where the components have them.
static_assert(!IsRead1<TyCon<These, Function<Int(Int)>>> && !IsShow1<TyCon<These, Function<Int(Int)>>>);
static_assert(!IsTypeable<These<Int, Function<Int(Int)>>>);

// The functor-level these-value.
using L = TyCon<List>;
using M = TyMaybe;
using NE = TyCon<NonEmpty>;
using V = TyCon<These1, L, L>;
using VA = These1<L, L, Int>;
static_assert(IsFunctor<V> && IsFoldable<V> && IsTraversable<V>);
static_assert(reducible::IsFoldable1<TyCon<These1, NE, NE>> && !reducible::IsFoldable1<V>);
static_assert(IsEq1<V> && IsOrd1<V> && IsShow1<V> && IsRead1<V>);
static_assert(std::equality_comparable<VA> && std::three_way_comparable<VA> && IsShow<VA> && IsRead<VA>);
static_assert(IsNFData<VA> && IsNFData1<V>);
static_assert(generics::IsGeneric<VA> && generics::IsGeneric1<V> && IsData<These1<M, M, Int>> && IsTypeable<VA>);
static_assert(!IsApplicative<V> && !IsMonad<V> && !IsSemigroup<VA> && !binary::IsBinary<VA> && !hashable::IsHashable<VA>);
// NonEmpty has no lifted reader, so neither has a These1 over it.
static_assert(!IsRead1<TyCon<These1, NE, L>> && !IsRead1<TyCon<These1, L, NE>>);

}  // namespace test_records
}  // namespace strata::these
