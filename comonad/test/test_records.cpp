// The interface records of every type of the library and of the platform
// types it implements its interfaces for, as generic code finds them: the
// records each has, and a few it is known not to have (so a trait that
// answers yes without a record fails here).
#include "strata/Control/Comonad.hpp"
#include "strata/Control/Comonad/Env.hpp"
#include "strata/Control/Comonad/Identity.hpp"
#include "strata/Control/Comonad/Store.hpp"
#include "strata/Control/Comonad/Traced.hpp"
#include "strata/Data/Functor/Composition.hpp"

namespace strata::comonad::test_records {

using Str = String;
using L = TyCon<List>;
using Ne = TyCon<NonEmpty>;
using Pair = TyCon<std::pair, Str>;
using PairInt = TyCon<std::pair, Int>;
using FnStr = TyConFn<Str>;
using FnInt = TyConFn<Int>;
using Tree = TyCon<tree::Tree>;
using Tag = TyCon<tagged::Tagged, Unit>;
using Id = TyIdentity;
using IdT = TyCon<IdentityT, Ne>;
using SumNe = TyCon<functor::Sum, Ne, Id>;

// Comonad and ComonadApply of the platform's types.
static_assert(IsComonad<Pair> && IsComonad<TyCon<Arg, Str>> && IsComonad<FnStr> && IsComonad<Id> && IsComonad<IdT> &&
              IsComonad<Ne> && IsComonad<Tree> && IsComonad<SumNe> && IsComonad<Tag>);
static_assert(IsComonadApply<Pair> && IsComonadApply<FnStr> && IsComonadApply<Id> && IsComonadApply<IdT> &&
              IsComonadApply<Ne> && IsComonadApply<Tree>);
// Pairs zip through their first component's Semigroup, functions need a
// Monoid for their Comonad; Arg, Sum and Tagged have no <@>.
static_assert(!IsComonadApply<PairInt> && !IsComonad<FnInt> && !IsComonadApply<TyCon<Arg, Str>> &&
              !IsComonadApply<SumNe> && !IsComonadApply<Tag>);
static_assert(!IsComonad<L> && !IsComonad<TyMaybe> && !IsComonad<TyCon<IdentityT, L>>);

// Cokleisli: a functor, applicative and monad over its result, and an arrow.
using CoK = TyCon2<Cokleisli, Ne>;
using CoF = TyCon<Cokleisli, Ne, Int>;
static_assert(IsFunctor<CoF> && IsApplicative<CoF> && IsMonad<CoF>);
static_assert(IsCategory<CoK> && IsArrow<CoK> && IsArrowApply<CoK> && IsArrowChoice<CoK> && IsArrowLoop<CoK>);
static_assert(!IsArrowLoop<TyCon2<Cokleisli, TyCon<Arg, Str>>> && !IsArrowZero<CoK> && !IsComonad<CoF> &&
              !IsFoldable<CoF>);

// EnvT: Functor, Foldable, Traversable, Comonad, ComonadApply (Semigroup
// environment), Applicative (Monoid environment), Data; no Monad.
using EnvL = TyCon<EnvT, Str, Ne>;
using EnvI = TyCon<EnvT, Int, Ne>;
static_assert(IsFunctor<EnvL> && IsFoldable<EnvL> && IsTraversable<EnvL> && IsComonad<EnvL> && IsComonadApply<EnvL> &&
              IsApplicative<EnvL>);
static_assert(IsComonad<EnvI> && !IsComonadApply<EnvI> && !IsApplicative<EnvI> && !IsMonad<EnvL>);
static_assert(IsData<EnvT<Int, TyMaybe, Int>> && IsData<EnvT<Int, Id, Int>> && IsData<EnvT<Int, L, Int>> &&
              IsTypeable<EnvT<Int, TyMaybe, Int>>);
// StoreT: Functor, Applicative (Monoid position), Comonad, ComonadApply
// (Semigroup position); nothing to fold.
using StoreS = TyCon<StoreT, Str, Id>;
using StoreI = TyCon<StoreT, Int, Id>;
static_assert(IsFunctor<StoreS> && IsApplicative<StoreS> && IsComonad<StoreS> && IsComonadApply<StoreS>);
static_assert(IsComonad<StoreI> && !IsApplicative<StoreI> && !IsComonadApply<StoreI> && !IsFoldable<StoreS> &&
              !IsMonad<StoreS>);
// TracedT: Functor, Applicative, Comonad and ComonadApply (Monoid trace),
// Distributive, FunctorWithIndex; nothing to fold.
using TracedS = TyCon<TracedT, Str, Id>;
using TracedI = TyCon<TracedT, Int, Id>;
static_assert(IsFunctor<TracedS> && IsApplicative<TracedS> && IsComonad<TracedS> && IsComonadApply<TracedS> &&
              distributive::IsDistributive<TracedS> && keywalk::IsFunctorWithIndex<TyCon<TracedT, Str, L>>);
static_assert(IsFunctor<TracedI> && !IsComonad<TracedI> && !IsFoldable<TracedS> && !IsTraversable<TracedS> &&
              !keywalk::IsFoldableWithIndex<TyCon<TracedT, Str, L>>);

// The capabilities.
static_assert(IsComonadEnv<Pair> && IsComonadEnv<TyCon<Arg, Str>> && IsComonadEnv<EnvL> &&
              IsComonadEnv<TyCon<StoreT, Str, EnvL>> && IsComonadEnv<TyCon<TracedT, Str, EnvL>> &&
              IsComonadEnv<TyCon<IdentityT, EnvL>>);
static_assert(!IsComonadEnv<Id> && !IsComonadEnv<Ne> && !IsComonadEnv<StoreS> && !IsComonadEnv<TracedS>);
static_assert(IsComonadStore<StoreS> && IsComonadStore<TyCon<EnvT, Int, StoreS>> &&
              IsComonadStore<TyCon<TracedT, Str, StoreS>> && IsComonadStore<TyCon<IdentityT, StoreS>>);
static_assert(!IsComonadStore<Pair> && !IsComonadStore<EnvL> && !IsComonadStore<TracedS>);
static_assert(IsComonadTraced<TracedS> && IsComonadTraced<FnStr> && IsComonadTraced<TyCon<EnvT, Int, TracedS>> &&
              IsComonadTraced<TyCon<StoreT, Int, TracedS>> && IsComonadTraced<TyCon<IdentityT, TracedS>>);
static_assert(!IsComonadTraced<Pair> && !IsComonadTraced<EnvL> && !IsComonadTraced<StoreS>);

// The transformer operations (one operation each, so no record): lower and
// cohoist of the four layers; decompose and compose of Compose.
template <class TWA>
concept Lowers = requires(const TWA& x) { lower(x); };
template <class TWA>
concept Hoists = requires(const TWA& x) { cohoist<Id>([](const auto& w) { return Identity(extract(w)); }, x); };
using NeI = NonEmpty<Int>;
static_assert(Lowers<IdentityT<Ne, Int>> && Lowers<EnvT<Int, Ne, Int>> && Lowers<StoreT<Int, Ne, Int>> &&
              Lowers<TracedT<Str, Ne, Int>>);
static_assert(Hoists<IdentityT<Ne, Int>> && Hoists<EnvT<Int, Ne, Int>> && Hoists<StoreT<Int, Ne, Int>> &&
              Hoists<TracedT<Str, Ne, Int>>);
static_assert(!Lowers<NeI> && !Lowers<Identity<Int>> && !Hoists<NeI>);
static_assert(requires(const Compose<TyMaybe, L, Int>& c) {
  { Composition<Compose>::compose<TyMaybe, L, Int>(Composition<Compose>::decompose(c)) } -> std::same_as<Compose<TyMaybe, L, Int>>;
});

}  // namespace strata::comonad::test_records
