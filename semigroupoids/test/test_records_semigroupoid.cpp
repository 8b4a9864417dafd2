// The records of the consumers' choice and splitting, the non-empty
// traversals, the arrows and the fold wrappers, as generic code finds them:
// every record a type is said to have, and some it is known not to have, so
// that a record gone missing or a trait that answers yes without one fails
// here.
#include "strata/Data/Functor/Contravariant/Conclude.hpp"
#include "strata/Data/Groupoid.hpp"
#include "strata/Data/Isomorphism.hpp"
#include "strata/Data/Semigroup/Bifoldable.hpp"
#include "strata/Data/Semigroup/Foldable.hpp"
#include "strata/Data/Semigroup/Traversable.hpp"
#include "strata/Data/Semigroupoid.hpp"
#include "strata/Data/Semigroupoid/Categorical.hpp"
#include "strata/Data/Semigroupoid/Dual.hpp"
#include "strata/Data/Semigroupoid/Ob.hpp"
#include "strata/Data/Semigroupoid/Static.hpp"

#include <array>
#include <tuple>

namespace strata {
namespace sg = semigroupoids;
namespace test_records_semigroupoid {

namespace g = generics;
using Str = String;
using L = TyCon<List>;
using M = TyMaybe;
using NE = TyCon<NonEmpty>;
using PR = TyCon<Predicate>;
using CO = TyCon<Comparison>;

// ---- Splitting, choosing and concluding consumers ----------------------

template <class F>
constexpr std::array<bool, 3> consumer() {
  // The flags stand in the order divise, decide, conclude. Comparing the whole triple makes a
  // record that is unexpectedly present fail the build just as a missing one does.
  return {sg::IsDivise<F>, sg::IsDecide<F>, sg::IsConclude<F>};
}
using C3 = std::array<bool, 3>;
constexpr bool y = true, n = false;
// A consumer marked split can divide its input between two others but can neither choose nor
// conclude.
constexpr C3 all3{y, y, y}, split{y, n, n};

static_assert(consumer<CO>() == all3 && consumer<TyCon<Equivalence>>() == all3 && consumer<PR>() == all3);
static_assert(consumer<TyProxy>() == all3 && consumer<g::TyU1>() == all3);
// V1 splits and chooses (it has no values) but cannot conclude.
static_assert(consumer<g::TyV1>() == C3{y, y, n});
// Op splits only into a semigroup; it chooses and concludes into anything.
static_assert(consumer<TyCon<Op, Str>>() == all3 && consumer<TyCon<Op, Int>>() == C3{n, y, y});
// A constant splits by its content's semigroup and never chooses.
static_assert(consumer<TyCon<Const, Str>>() == split && consumer<TyCon<Constant, Str>>() == split);
// Int has no semigroup of its own, so it serves throughout as the content that must make a record
// vanish. Here even splitting is lost, where the same constant over Str keeps it.
static_assert(consumer<TyCon<Const, Int>>() == C3{n, n, n});
// Wrappers pass the wrapped consumer's records through.
static_assert(consumer<TyCon<strata::Alt, PR>>() == all3 && consumer<g::TyRec1<PR>>() == all3);
// Two wrappers are nested here, so the records have to pass through both layers to reach the
// Comparison.
static_assert(consumer<g::TyM1<g::S, void, g::TyRec1<CO>>>() == all3);
static_assert(consumer<TyCon<Backwards, PR>>() == all3 && consumer<TyCon<IdentityT, PR>>() == all3);
// IdentityT over a constant shows that a wrapper adds nothing either: the inner triple {y, n, n}
// comes out unchanged.
static_assert(consumer<TyCon<Reverse, PR>>() == all3 && consumer<TyCon<IdentityT, TyCon<Const, Str>>>() == split);
// The triple does not look at the contravariant functor itself, so that record of the wrapper is
// asked for separately.
static_assert(consumer<TyCon<sg::WrappedDivisible, PR>>() == all3 && IsContravariant<TyCon<sg::WrappedDivisible, PR>>);
// Products need both halves; compositions an outer Apply (and, to
// conclude, an outer Applicative).
static_assert(consumer<TyCon<functor::Product, PR, CO>>() == all3);
static_assert(consumer<g::TyProduct<g::TyRec1<PR>, g::TyRec1<CO>>>() == all3);
// The halves are {y, y, y} and {y, n, n}. A flag survives only where both have it, which leaves
// {y, n, n}.
static_assert(consumer<TyCon<functor::Product, PR, TyCon<Const, Str>>>() == split);
static_assert(consumer<TyCon<Compose, L, PR>>() == all3 && consumer<g::TyComp1<M, g::TyRec1<PR>>>() == all3);
// A map with fixed keys has an Apply but no Applicative, since no finite map can serve as pure for
// every key. So the composition splits and chooses but cannot conclude.
static_assert(consumer<TyCon<Compose, TyCon<map::Map, Int>, PR>>() == C3{y, y, n});
static_assert(consumer<TyCon<Compose, TyCon<tree::Tree>, PR>>() == all3 && consumer<TyCon<Compose, TyConFn<Int>, PR>>() == all3);
// Transformer carriers over a consumer.
static_assert(consumer<TyCon<ReaderT, Int, PR>>() == all3);
// The lazy and strict carriers are separate types with records of their own, so each needs its own
// check here and in the two lines below.
static_assert(consumer<TyCon<StateT, Int, PR>>() == all3 && consumer<TyCon<strict::StateT, Int, PR>>() == all3);
static_assert(consumer<TyCon<WriterT, Str, PR>>() == all3 && consumer<TyCon<strict::WriterT, Str, PR>>() == all3);
static_assert(consumer<TyCon<RWST, Int, Str, Int, PR>>() == all3 && consumer<TyCon<strict::RWST, Int, Str, Int, PR>>() == all3);
static_assert(consumer<TyCon<MaybeT, PR>>() == all3 && consumer<TyCon<ListT, PR>>() == all3);
// Predicate alone has all three records, so the two missing flags come from these carriers and not
// from what they wrap.
static_assert(consumer<TyCon<ExceptT, Int, PR>>() == split && consumer<TyCon<ErrorT, Int, PR>>() == split);
// MaybeT and ListT choose by the inner divise; they conclude by its conquer.
static_assert(consumer<TyCon<MaybeT, TyCon<Op, Int>>>() == C3{n, n, n} && consumer<TyCon<ListT, TyCon<Const, Str>>>() == all3);
// ReaderT hands on the inner triple {n, y, y} as it is, whereas MaybeT over the same Op loses all
// of it for want of the inner divise.
static_assert(consumer<TyCon<ReaderT, Int, TyCon<Op, Int>>>() == C3{n, y, y});
// Producers are no consumers.
static_assert(consumer<M>() == C3{n, n, n} && consumer<L>() == C3{n, n, n});

// ---- Non-empty traversals -----------------------------------------------

static_assert(sg::IsTraversable1<TyIdentity> && sg::IsTraversable1<g::TyPar1> && sg::IsTraversable1<TyCon<tagged::Tagged, Str>>);
static_assert(sg::IsTraversable1<TyCon<Sum>> && sg::IsTraversable1<TyCon<Product>> && sg::IsTraversable1<TyCon<Dual>>);
static_assert(sg::IsTraversable1<TyCon<First>> && sg::IsTraversable1<TyCon<Last>> && sg::IsTraversable1<TyCon<Min>> &&
              sg::IsTraversable1<TyCon<Max>>);
// For a pair only the second component is visited and the Str is carried along. One visited
// element is enough for the record.
static_assert(sg::IsTraversable1<TyCon<std::pair, Str>> && sg::IsTraversable1<TyCon<Complex>>);
// A tree has at least its root. V1 has no values at all, so the demand for an element holds
// vacuously.
static_assert(sg::IsTraversable1<NE> && sg::IsTraversable1<TyCon<tree::Tree>> && sg::IsTraversable1<g::TyV1>);
static_assert(sg::IsTraversable1<g::TyRec1<NE>> && sg::IsTraversable1<g::TyM1<g::S, void, g::TyRec1<NE>>>);
static_assert(sg::IsTraversable1<TyCon<IdentityT, NE>> && sg::IsTraversable1<TyCon<Backwards, NE>> &&
              sg::IsTraversable1<TyCon<strata::Alt, NE>> && sg::IsTraversable1<TyCon<Reverse, NE>>);
// Joker's Int parameter is not stored, so its elements are those of the NonEmpty. Lift holds
// either one pure value or the wrapped container, so it is non-empty exactly when the container
// is.
static_assert(sg::IsTraversable1<TyCon<Joker, NE, Int>> && sg::IsTraversable1<TyCon<Lift, NE>>);
static_assert(sg::IsTraversable1<TyCon<Compose, NE, TyIdentity>> && sg::IsTraversable1<g::TyComp1<NE, g::TyPar1>>);
static_assert(sg::IsTraversable1<TyCon<functor::Product, NE, TyIdentity>> && sg::IsTraversable1<g::TyProduct<g::TyPar1, g::TyRec1<NE>>>);
// A sum holds only one of its sides at a time, so both sides must be non-empty for the record to
// hold.
static_assert(sg::IsTraversable1<TyCon<functor::Sum, NE, TyIdentity>> && sg::IsTraversable1<g::TySum<g::TyPar1, g::TyRec1<NE>>>);
static_assert(sg::IsTraversable1<TyCon<Join, TyCon2<std::pair>>>);
// A container that can be empty has no non-empty traversal, nor does a
// combination with one.
static_assert(!sg::IsTraversable1<L> && !sg::IsTraversable1<M> && !sg::IsTraversable1<TyProxy> && !sg::IsTraversable1<g::TyU1>);
// The two constants hold no element of the last parameter, and a map may have no entries.
static_assert(!sg::IsTraversable1<TyCon<Const, Str>> && !sg::IsTraversable1<g::TyK1<Str>> && !sg::IsTraversable1<TyCon<map::Map, Int>>);
// A NonEmpty of Nothing holds no element. A product of NonEmpty and List does hold one, yet the
// record is still refused because it asks both halves for a non-empty traversal.
static_assert(!sg::IsTraversable1<TyCon<Compose, NE, M>> && !sg::IsTraversable1<TyCon<functor::Product, NE, L>>);
static_assert(!sg::IsTraversable1<TyCon<functor::Sum, M, NE>> && !sg::IsTraversable1<TyCon<Lift, L>>);
// Join over Either is the positive case among these refusals: Left or Right, there is exactly one
// element.
static_assert(!sg::IsTraversable1<TyConFn<Int>> && sg::IsTraversable1<TyCon<Join, TyCon2<Either>>>);

using P2 = TyCon2<std::pair>;
// Here the elements of both parameters count together. An Either has one on whichever side it is,
// a pair has two.
static_assert(sg::IsBitraversable1<TyCon2<Arg>> && sg::IsBitraversable1<TyCon2<Either>> && sg::IsBitraversable1<P2>);
// The leading tuple components are fixed and carried along; only the last two are traversed.
static_assert(sg::IsBitraversable1<TyCon2<std::tuple, Int>> && sg::IsBitraversable1<TyCon2<std::tuple, Int, Str>> &&
              sg::IsBitraversable1<TyCon2<std::tuple, Int, Str, Char>>);
// Const stores just its first parameter and Tagged just its second, which is enough, since one
// element on either side satisfies the record.
static_assert(sg::IsBitraversable1<TyCon2<Const>> && sg::IsBitraversable1<TyCon2<tagged::Tagged>>);
static_assert(sg::IsBitraversable1<TyCon2<Flip, P2>> && sg::IsBitraversable1<TyCon2<WrappedBifunctor, TyCon2<Either>>>);
static_assert(sg::IsBitraversable1<TyCon2<bifunctor::Product, P2, TyCon2<Arg>>>);
// Biff puts a container around each side of the pair and Tannen one around the whole, so the
// containers must be non-empty as well as the pair.
static_assert(sg::IsBitraversable1<TyCon2<Biff, P2, NE, TyIdentity>> && sg::IsBitraversable1<TyCon2<Tannen, NE, P2>>);
static_assert(sg::IsBitraversable1<TyCon2<Clown, NE>> && sg::IsBitraversable1<TyCon2<Joker, NE>>);
// The required records are there too: each is a traversal of its own.
static_assert(IsBitraversable<TyCon2<Arg>> && IsBitraversable<TyCon2<tagged::Tagged>> && IsBitraversable<TyCon2<Tannen, NE, P2>>);
static_assert(IsTraversable<TyCon<Complex>> && IsTraversable<g::TyPar1> && IsTraversable<TyCon<Joker, NE, Int>>);
// U1 and K1 are refused the non-empty traversal above but have the ordinary one, so the refusal is
// not for want of any traversal.
static_assert(IsTraversable<g::TyV1> && IsTraversable<g::TyU1> && IsTraversable<g::TyK1<Str>>);
// Each of these repeats an accepted case with one container exchanged for one that can be empty.
static_assert(!sg::IsBitraversable1<TyCon2<Biff, P2, NE, L>> && !sg::IsBitraversable1<TyCon2<Clown, L>> &&
              !sg::IsBitraversable1<TyCon2<Tannen, M, P2>>);
static_assert(sg::IsBitraversable1<TyCon2<bifunctor::Product, P2, TyCon2<Flip, TyCon2<Const>>>>);
static_assert(!sg::IsBitraversable1<TyFunction> && !sg::IsBitraversable1<TyCon2<map::Map>>);

// ---- Arrows -------------------------------------------------------------

using Fn2 = TyFunction;
static_assert(sg::IsSemigroupoid<Fn2> && sg::IsSemigroupoid<P2> && sg::IsSemigroupoid<TyCon2<Kleisli, M>>);
static_assert(sg::IsSemigroupoid<TyCon2<comonad::Cokleisli, NE>> && sg::IsSemigroupoid<TyCon2<Op>>);
static_assert(sg::IsSemigroupoid<TyCon2<Const>> && sg::IsSemigroupoid<TyCon2<tagged::Tagged>>);
static_assert(sg::IsSemigroupoid<TyCon2<Coercion>> && sg::IsSemigroupoid<TyCon2<TypeEq>> && sg::IsSemigroupoid<TyCon2<HTypeEq>>);
// Kleisli composes by a bind alone; its identity needs the monad.
static_assert(sg::IsSemigroupoid<TyCon2<Kleisli, TyCon<map::Map, Int>>> && !sg::IsOb<TyCon2<Kleisli, TyCon<map::Map, Int>>, Int>);
// Const over Int has no bind to compose with. Either cannot compose at all: Right b followed by
// Left b leaves neither an a nor a c.
static_assert(!sg::IsSemigroupoid<TyCon2<Kleisli, TyCon<Const, Int>>> && !sg::IsSemigroupoid<TyCon2<Either>>);
static_assert(sg::IsOb<Fn2, Int> && sg::IsOb<TyCon2<Kleisli, M>, Str> && sg::IsOb<TyCon2<comonad::Cokleisli, NE>, Int>);
// Pairs and Op compose, but no identity is on record for them at Int. A semigroupoid must not be
// taken to imply one.
static_assert(!sg::IsOb<P2, Int> && !sg::IsOb<TyCon2<Op>, Int>);
static_assert(sg::IsGroupoid<TyCon2<Coercion>> && sg::IsGroupoid<TyCon2<TypeEq>> && sg::IsGroupoid<TyCon2<HTypeEq>>);
// Composition alone gives no inverse, and neither does an identity: functions have both and are
// still no groupoid.
static_assert(!sg::IsGroupoid<Fn2> && !sg::IsGroupoid<P2> && !sg::IsGroupoid<TyCon2<Const>> && !sg::IsGroupoid<TyCon2<Kleisli, M>>);

// The carriers, and the platform's Category where they can have one.
using WC = TyCon2<sg::WrappedCategory, Fn2>;
static_assert(sg::IsSemigroupoid<WC> && IsCategory<WC> && !sg::IsGroupoid<WC>);
// This line and the next two go down in steps: Str is a monoid and gives a category, NonEmpty only
// a semigroup and gives composition without identity, Int neither and gives nothing.
static_assert(sg::IsSemigroupoid<TyCon2<sg::Semi, Str>> && IsCategory<TyCon2<sg::Semi, Str>>);
static_assert(sg::IsSemigroupoid<TyCon2<sg::Semi, NonEmpty<Int>>> && !IsCategory<TyCon2<sg::Semi, NonEmpty<Int>>>);
static_assert(!sg::IsSemigroupoid<TyCon2<sg::Semi, Int>> && !IsCategory<TyCon2<sg::Semi, Int>>);
using IsoF = TyCon2<sg::Iso, Fn2>;
// Functions are no groupoid above, but an Iso over them is.
static_assert(sg::IsSemigroupoid<IsoF> && IsCategory<IsoF> && sg::IsGroupoid<IsoF>);
// Inverses do not bring an identity with them: pairs have none, so Iso over pairs is a groupoid
// without being a Category.
static_assert(sg::IsGroupoid<TyCon2<sg::Iso, P2>> && !IsCategory<TyCon2<sg::Iso, P2>>);
using CatP = TyCon2<sg::Categorical, P2>;
// Categorical supplies the identity that pairs lack, but no inverses.
static_assert(sg::IsSemigroupoid<CatP> && IsCategory<CatP> && !sg::IsGroupoid<CatP>);
using DualF = TyCon2<sg::dual::Dual, Fn2>;
static_assert(sg::IsSemigroupoid<DualF> && IsCategory<DualF> && !sg::IsGroupoid<DualF>);
// Dual is a groupoid where its base is one, and the line below shows that it gains no identity its
// base does not have.
static_assert(sg::IsGroupoid<TyCon2<sg::dual::Dual, TyCon2<Coercion>>> && sg::IsGroupoid<TyCon2<sg::dual::Dual, IsoF>>);
static_assert(!IsCategory<TyCon2<sg::dual::Dual, P2>> && sg::IsSemigroupoid<TyCon2<sg::dual::Dual, P2>>);
// Being a Category over functions, or over pairs, does not make a carrier an Arrow.
static_assert(!IsArrow<WC> && !IsArrow<IsoF> && !IsArrow<CatP>);

// Static arrows: a container of results for a fixed input, an arrow
// between inputs and results.
using SM = TyCon<sg::Static, M, Int>;
using SNE = TyCon<sg::Static, NE, Str>;
static_assert(IsFunctor<SM> && sg::IsApply<SM> && IsApplicative<SM> && sg::IsAlt<SM> && sg::IsPlus<SM>);
// NonEmpty has a choice but no empty value, hence Alt without Plus. The comonad also relies on
// Str, the fixed input, being a monoid.
static_assert(sg::IsExtend<SNE> && comonad::IsComonad<SNE> && sg::IsAlt<SNE> && !sg::IsPlus<SNE>);
// With an input that is only a semigroup, extend remains and the comonad goes; with Int in the
// next line extend goes too.
static_assert(sg::IsExtend<TyCon<sg::Static, NE, NonEmpty<Int>>> && !comonad::IsComonad<TyCon<sg::Static, NE, NonEmpty<Int>>>);
static_assert(!sg::IsExtend<TyCon<sg::Static, NE, Int>> && !comonad::IsComonad<SM> && !IsMonad<SM> && !sg::IsBind<SM>);
static_assert(sg::IsApply<TyCon<sg::Static, TyCon<map::Map, Int>, Int>> && !IsApplicative<TyCon<sg::Static, TyCon<map::Map, Int>, Int>>);
using S2 = TyCon2<sg::Static, M>;
static_assert(sg::IsSemigroupoid<S2> && IsCategory<S2> && IsArrow<S2> && IsArrowChoice<S2>);
// The zero and plus come from Maybe's empty value and choice; over Identity, below, both are gone
// while the arrow and its choice stay.
static_assert(IsArrowZero<S2> && IsArrowPlus<S2> && !IsArrowApply<S2> && !IsArrowLoop<S2> && !sg::IsGroupoid<S2>);
using SI = TyCon2<sg::Static, TyIdentity>;
static_assert(IsArrow<SI> && IsArrowChoice<SI> && !IsArrowZero<SI> && !IsArrowPlus<SI>);
using SMap = TyCon2<sg::Static, TyCon<map::Map, Int>>;
// Composing needs only the container's Apply, but the identity needs its pure, which a map does
// not have.
static_assert(sg::IsSemigroupoid<SMap> && !IsCategory<SMap> && !IsArrow<SMap>);

// ---- The fold wrappers ----------------------------------------------------

static_assert(IsSemigroup<sg::JoinWith<Str>> && !IsMonoid<sg::JoinWith<Str>> && !IsSemigroup<sg::JoinWith<Int>>);
// Neither Act is a monoid although Maybe is an Applicative, so a fold through it must have at
// least one element to start from.
static_assert(IsSemigroup<sg::Act<M, Int>> && !IsMonoid<sg::Act<M, Int>> && IsFunctor<TyCon<sg::Act, M>>);
static_assert(IsSemigroup<sg::bifoldable::Act<M, Int>> && !IsMonoid<sg::bifoldable::Act<M, Int>> &&
              IsFunctor<TyCon<sg::bifoldable::Act, M>>);
// Act sequences its actions through the container's Apply, which Const over Int lacks because Int
// has no semigroup.
static_assert(!IsSemigroup<sg::Act<TyCon<Const, Int>, Int>> && !IsSemigroup<sg::bifoldable::Act<TyCon<Const, Int>, Int>>);
static_assert(IsSemigroup<sg::Alt_<M, Int>> && !IsMonoid<sg::Alt_<M, Int>> && !IsSemigroup<sg::Alt_<TyCon<tree::Tree>, Int>>);
// The two Acts have the same records but stay distinct types, so neither can stand in for the
// other in an overload or a specialization.
static_assert(!IsFunctor<TyCon<sg::Alt_, M>> && !std::same_as<sg::Act<M, Int>, sg::bifoldable::Act<M, Int>>);

}  // namespace test_records_semigroupoid
}  // namespace strata
