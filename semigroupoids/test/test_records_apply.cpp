// The Alt, Plus, Apply, Bind, Biapply and Extend records of the library's
// types and of the types it gives them, as generic code finds them: those
// each has where its requirements hold, and those it lacks when they fail.
#include "strata/Data/Bifunctor/Apply.hpp"
#include "strata/Data/Functor/Bind.hpp"
#include "strata/Data/Functor/Extend.hpp"
#include "strata/Data/Functor/Plus.hpp"

namespace strata::semigroupoids::test_records_apply {

using L = TyCon<List>;
using Ne = TyCon<NonEmpty>;
using Id = TyIdentity;
using M = TyMaybe;
using Str = String;
using Tr = TyCon<tree::Tree>;
using Ei = TyCon<Either, Str>;
namespace g = generics;

// ---- Alt and Plus -------------------------------------------------------------

// The base types: choice everywhere, an identity where a value may be absent.
static_assert(IsPlus<L> && IsPlus<M> && IsPlus<TyIO> && IsPlus<TyProxy> && IsPlus<TyCon<monoid::First>> &&
              IsPlus<TyCon<monoid::Last>>);
// These checks run at compile time, so a broken one stops the build. First and Last here are the
// wrappers that always hold a value, unlike the monoid:: ones above, which may be empty.
static_assert(IsAlt<Ei> && IsAlt<Ne> && IsAlt<Id> && IsAlt<TyCon<First>> && IsAlt<TyCon<Last>>);
// A zero must exist for every element type with nothing to build it from, which a container that
// always holds something cannot offer.
static_assert(!IsPlus<Ei> && !IsPlus<Ne> && !IsPlus<Id> && !IsPlus<TyCon<First>> && !IsPlus<TyCon<Last>>);
// Having Apply or Bind does not bring a choice: trees, functions and complex numbers all bind
// further down.
static_assert(!IsAlt<Tr> && !IsAlt<TyZipList> && !IsAlt<TyCon<std::pair, Str>> && !IsAlt<TyConFn<Int>> &&
              !IsAlt<TyCon<Complex>>);
// The wrappers of the platform's choice interfaces, and what they need.
static_assert(IsPlus<TyCon<WrappedMonad, L>> && IsPlus<TyCon<WrappedArrow, TyCon2<Kleisli, M>, Int>> &&
              IsPlus<TyCon<WrappedApplicative, M>> && IsPlus<TyCon<WrappedApplicative, L>>);
// Id has an Alt of its own, yet its wrapped form has none: the wrapper goes by the platform's
// Alternative, not by this library's record.
static_assert(!IsAlt<TyCon<WrappedMonad, Id>> && !IsAlt<TyCon<WrappedArrow, TyCon2<Kleisli, Id>, Int>> &&
              !IsAlt<TyCon<WrappedApplicative, Id>> && !IsAlt<TyCon<WrappedApplicative, Tr>>);
// The functor combinators: from their parts.
static_assert(IsPlus<TyCon<Compose, L, Tr>> && IsPlus<TyCon<functor::Product, L, M>> && IsPlus<TyCon<Reverse, L>> &&
              IsPlus<TyCon<Backwards, M>> && IsPlus<TyCon<Lift, L>>);
// Compose takes its choice from the outer container, so Ne gives Alt without Plus. A product needs
// Plus of both parts, and L cannot make up for Ne.
static_assert(IsAlt<TyCon<Compose, Ne, Tr>> && !IsPlus<TyCon<Compose, Ne, Tr>> && IsAlt<TyCon<functor::Product, Ne, L>> &&
              !IsPlus<TyCon<functor::Product, Ne, L>> && IsAlt<TyCon<Lift, Ei>> && !IsPlus<TyCon<Lift, Ei>>);
// An inner L does not help a Compose whose outer part is a tree, and one part without Alt is
// enough to deny it to a product.
static_assert(!IsAlt<TyCon<Compose, Tr, L>> && !IsAlt<TyCon<functor::Product, L, Tr>> && !IsAlt<TyCon<Reverse, Tr>> &&
              !IsAlt<TyCon<Backwards, Tr>> && !IsAlt<TyCon<Lift, Tr>>);
// The generic forms: a product and composition from their parts, a
// constant field through a semigroup (a monoid for an identity); the sum has none.
static_assert(IsPlus<g::TyU1> && IsPlus<g::TyK1<Str>> && IsPlus<g::TyRec1<L>> && IsPlus<g::TyM1<g::S, Unit, g::TyRec1<M>>> &&
              IsPlus<g::TyProduct<g::TyU1, g::TyRec1<L>>> && IsPlus<g::TyComp1<L, g::TyPar1>>);
// First<Int> is a semigroup without an empty value, so it gives the choice but no zero; Str above
// has both.
static_assert(IsAlt<g::TyK1<First<Int>>> && !IsPlus<g::TyK1<First<Int>>> && IsAlt<g::TyRec1<Ne>> && !IsPlus<g::TyRec1<Ne>>);
// A bare Int has no semigroup to combine by. The sum fails even though g::TyU1 has Plus on both
// sides, and the product fails through g::TyPar1.
static_assert(!IsAlt<g::TyK1<Int>> && !IsAlt<g::TyPar1> && !IsAlt<g::TySum<g::TyU1, g::TyU1>> && !IsAlt<g::TyRec1<Tr>> &&
              !IsAlt<g::TyProduct<g::TyU1, g::TyPar1>>);
// The containers: union or concatenation, empty as the identity.
static_assert(IsPlus<TyCon<map::Map, Str>> && IsPlus<TyCon<intmap::IntMap>> && IsPlus<TyCon<hashmap::HashMap, Str>> &&
              IsPlus<TyCon<seq::Seq>>);
// A set is not even a Functor here, as the MaybeApply checks below show, so having a union does
// not give it the record.
static_assert(!IsAlt<TyCon<set::Set>>);
// The transformer carriers.
using Cs = TyCon<ListT, M>;
// MaybeT, ErrorT and ExceptT get Plus over Id, which has none itself, so their choice comes from
// the failure they add.
static_assert(IsPlus<TyCon<IdentityT, M>> && IsPlus<TyCon<ReaderT, Int, L>> && IsPlus<TyCon<MaybeT, Id>> &&
              IsPlus<TyCon<ErrorT, Str, Id>> && IsPlus<TyCon<ExceptT, Str, Id>> && IsPlus<Cs> && IsPlus<TyCon<StateT, Int, M>> &&
              IsPlus<TyCon<strict::StateT, Int, M>> && IsPlus<TyCon<WriterT, Str, M>> && IsPlus<TyCon<strict::WriterT, Str, M>> &&
              IsPlus<TyCon<cps::WriterT, Str, M>> && IsPlus<TyCon<RWST, Int, Str, Int, M>> &&
              IsPlus<TyCon<strict::RWST, Int, Str, Int, M>> && IsPlus<TyCon<cps::RWST, Int, Str, Int, M>>);
// ExceptT depends on the error type: First<Int> can merge two errors but has no empty one, and Int
// can do neither. ReaderT simply mirrors its inner Ne.
static_assert(IsAlt<TyCon<ExceptT, First<Int>, Id>> && !IsPlus<TyCon<ExceptT, First<Int>, Id>> && !IsAlt<TyCon<ExceptT, Int, Id>> &&
              IsAlt<TyCon<ReaderT, Int, Ne>> && !IsPlus<TyCon<ReaderT, Int, Ne>>);
// The first five fail because a tree has no Alt. ListT fails for another reason: a pair over Int
// lacks even Apply.
static_assert(!IsAlt<TyCon<IdentityT, Tr>> && !IsAlt<TyCon<ReaderT, Int, Tr>> && !IsAlt<TyCon<StateT, Int, Tr>> &&
              !IsAlt<TyCon<WriterT, Str, Tr>> && !IsAlt<TyCon<cps::RWST, Int, Str, Int, Tr>> && !IsAlt<TyCon<ListT, TyCon<std::pair, Int>>>);

// ---- Apply and Bind ---------------------------------------------------------------

// Through the platform's applicative and monadic operations.
static_assert(IsBind<L> && IsBind<M> && IsBind<TyIO> && IsBind<Id> && IsBind<Tr> && IsBind<TyConFn<Int>> && IsBind<TyProxy> &&
              IsBind<TyCon<tagged::Tagged, Str>> && IsBind<Ne> && IsBind<TyCon<seq::Seq>> && IsBind<syntax::TyQ>);
// The record belongs to the wrapper before an element type is chosen, so Min and Max bind without
// asking for an order and Sum without asking for numbers.
static_assert(IsBind<TyCon<Min>> && IsBind<TyCon<Max>> && IsBind<TyCon<First>> && IsBind<TyCon<Last>> && IsBind<TyCon<Dual>> &&
              IsBind<TyCon<Sum>> && IsBind<TyCon<Product>> && IsBind<TyCon<Down>> && IsBind<TyCon<monoid::First>> &&
              IsBind<TyCon<monoid::Last>>);
// A zip list combines position by position and has no bind.
static_assert(IsApply<TyZipList> && !IsBind<TyZipList>);
// Without a unit: pairs over a semigroup, maps by intersection, complex numbers.
static_assert(IsBind<TyCon<std::pair, Max<Int>>> && IsBind<TyCon<map::Map, Str>> && IsBind<TyCon<intmap::IntMap>> &&
              IsBind<TyCon<hashmap::HashMap, Str>> && IsBind<TyCon<Complex>> && IsBind<Ei>);
// Int has no single way to combine, so pairs over it cannot join their first halves; Max<Int>
// above settles the choice.
static_assert(!IsApply<TyCon<std::pair, Int>> && !IsApply<TyCon<set::Set>>);
// Const and Constant combine their constants and cannot bind.
static_assert(IsApply<TyCon<Const, Max<Int>>> && IsApply<TyCon<Constant, Str>> && !IsBind<TyCon<Const, Str>> &&
              !IsApply<TyCon<Const, Int>> && !IsApply<TyCon<Constant, Int>>);
// The wrappers and combinators.
static_assert(IsBind<TyCon<WrappedMonad, Ne>> && IsApply<TyCon<WrappedArrow, TyCon2<Kleisli, Id>, Int>> &&
              IsApply<TyCon<WrappedApplicative, TyZipList>> && !IsBind<TyCon<WrappedApplicative, L>>);
// The name strata::Alt is qualified because plain Alt in this namespace is the library's record
// and not the wrapper.
static_assert(IsApply<TyCon<Compose, Ne, TyZipList>> && IsApply<TyCon<Backwards, TyZipList>> && IsApply<TyCon<Reverse, Ne>> &&
              IsApply<TyCon<Lift, TyCon<std::pair, Max<Int>>>> && IsBind<TyCon<functor::Product, Ne, M>> &&
              IsBind<TyCon<strata::Alt, Ne>>);
// Two binding lists still give a Compose that does not bind, as monads do not compose in general.
// A product binds only when both parts do, so the zip list holds it at Apply.
static_assert(!IsBind<TyCon<Compose, L, L>> && !IsBind<TyCon<Backwards, L>> && !IsBind<TyCon<Lift, L>> &&
              !IsBind<TyCon<functor::Product, Ne, TyZipList>> && IsApply<TyCon<functor::Product, Ne, TyZipList>>);
// A pair over Int maps but has no Apply, so each wrapper is shown to need one from what it wraps.
static_assert(!IsApply<TyCon<Compose, L, TyCon<std::pair, Int>>> && !IsApply<TyCon<Lift, TyCon<std::pair, Int>>> &&
              !IsApply<TyCon<Reverse, TyCon<std::pair, Int>>> && !IsApply<TyCon<strata::Alt, TyCon<std::pair, Int>>>);
// The generic forms.
static_assert(IsBind<g::TyV1> && IsBind<g::TyU1> && IsBind<g::TyPar1> && IsBind<g::TyRec1<Ne>> &&
              IsBind<g::TyM1<g::D, Unit, g::TyRec1<L>>> && IsBind<g::TyProduct<g::TyPar1, g::TyRec1<L>>>);
// A constant holds no result to hand to a bind's function. The sum has no Apply even though both
// its parts do, while the product is stopped by its Int constant alone.
static_assert(IsApply<g::TyK1<Str>> && !IsBind<g::TyK1<Str>> && !IsApply<g::TyK1<Int>> && IsApply<g::TyComp1<L, g::TyPar1>> &&
              !IsBind<g::TyComp1<L, g::TyPar1>> && !IsApply<g::TySum<g::TyPar1, g::TyU1>> &&
              !IsApply<g::TyProduct<g::TyPar1, g::TyK1<Int>>>);
// The transformer carriers: most pass to an inner Apply, the state-passing
// forms need its Bind, the writers a semigroup of outputs.
using Zl = TyZipList;
// Zl has Apply but no Bind, so these checks prove that the carriers do not ask for more than
// Apply.
static_assert(IsApply<TyCon<IdentityT, Zl>> && IsApply<TyCon<ReaderT, Int, Zl>> && IsApply<TyCon<ListT, Zl>> &&
              IsApply<TyCon<WriterT, Max<Int>, Zl>> && IsApply<TyCon<strict::WriterT, Max<Int>, Zl>> &&
              IsApply<TyCon<ContT, Int, Zl>>);
// The second action needs the state left by the first, and only an inner bind can pass it on.
// cps::WriterT falls in this group although its Str output combines well, while WriterT over Int
// fails for want of a semigroup.
static_assert(!IsApply<TyCon<StateT, Int, Zl>> && !IsApply<TyCon<strict::StateT, Int, Zl>> && !IsApply<TyCon<cps::WriterT, Str, Zl>> &&
              !IsApply<TyCon<RWST, Int, Str, Int, Zl>> && !IsApply<TyCon<cps::RWST, Int, Str, Int, Zl>> &&
              !IsApply<TyCon<WriterT, Int, Zl>> && !IsApply<TyCon<IdentityT, TyCon<std::pair, Int>>>);
// Ne gives a bind while ContT asks none of its inner type and binds over Zl too. ExceptT binds
// with plain Int errors, though its Alt above had to merge them.
static_assert(IsBind<TyCon<IdentityT, Ne>> && IsBind<TyCon<ReaderT, Int, Ne>> && IsBind<TyCon<StateT, Int, Ne>> &&
              IsBind<TyCon<strict::StateT, Int, Ne>> && IsBind<TyCon<cps::WriterT, Str, Ne>> &&
              IsBind<TyCon<cps::RWST, Int, Str, Int, Ne>> && IsBind<TyCon<ContT, Int, Zl>> && IsBind<TyCon<MaybeT, Id>> &&
              IsBind<TyCon<ExceptT, Int, Id>> && IsBind<TyCon<ErrorT, Int, Id>>);
// The same three carriers have Apply over Zl above, so it is the missing inner bind that shows
// here.
static_assert(!IsBind<TyCon<IdentityT, Zl>> && !IsBind<TyCon<ReaderT, Int, Zl>> && !IsBind<TyCon<ListT, Zl>>);
// The comonad transformers and comonadic arrows.
static_assert(IsApply<TyCon<comonad::EnvT, Max<Int>, Ne>> && IsApply<TyCon<comonad::StoreT, Max<Int>, Id>> &&
              IsApply<TyCon<comonad::TracedT, Str, Ne>> && IsApply<TyCon<comonad::Cokleisli, Tr, Int>>);
// EnvT and StoreT must combine two values of their first parameter, which Int does not allow.
// TracedT fails through its container instead.
static_assert(!IsApply<TyCon<comonad::EnvT, Int, Ne>> && !IsApply<TyCon<comonad::StoreT, Int, Id>> &&
              !IsApply<TyCon<comonad::TracedT, Str, TyCon<std::pair, Int>>>);

// ---- Biapply ----------------------------------------------------------------------

static_assert(IsBiapply<TyCon2<std::pair>> && IsBiapply<TyCon2<Arg>> && IsBiapply<TyCon2<std::tuple, Str>> &&
              IsBiapply<TyCon2<std::tuple, Str, Max<Int>>> && IsBiapply<TyCon2<std::tuple, Str, Str, Max<Int>>> &&
              IsBiapply<TyCon2<Const>> && IsBiapply<TyCon2<tagged::Tagged>>);
// The fixed leading parts of a tuple are combined by their semigroups, so one Int among them is
// enough to fail. Two Eithers may hold opposite sides, which leaves nothing to apply.
static_assert(!IsBiapply<TyCon2<std::tuple, Int>> && !IsBiapply<TyCon2<std::tuple, Str, Int>> && !IsBiapply<TyCon2<Either>>);
// Zl stands among the containers to show that Apply is enough for them and no Bind is asked.
static_assert(IsBiapply<TyCon2<Biff, TyCon2<std::pair>, Ne, Zl>> && IsBiapply<TyCon2<Clown, Zl>> && IsBiapply<TyCon2<Joker, Ne>> &&
              IsBiapply<TyCon2<Flip, TyCon2<Const>>> && IsBiapply<TyCon2<bifunctor::Product, TyCon2<std::pair>, TyCon2<Arg>>> &&
              IsBiapply<TyCon2<Tannen, Zl, TyCon2<std::pair>>> && IsBiapply<TyCon2<WrappedBifunctor, TyCon2<Arg>>>);
// Each case spoils a requirement: Either has no Biapply, and a pair over Int has no Apply. The
// second Biff keeps a good bifunctor, so its container alone is to blame.
static_assert(!IsBiapply<TyCon2<Biff, TyCon2<Either>, Ne, Ne>> && !IsBiapply<TyCon2<Biff, TyCon2<std::pair>, TyCon<std::pair, Int>, Ne>> &&
              !IsBiapply<TyCon2<Clown, TyCon<std::pair, Int>>> && !IsBiapply<TyCon2<Flip, TyCon2<Either>>> &&
              !IsBiapply<TyCon2<bifunctor::Product, TyCon2<std::pair>, TyCon2<Either>>> &&
              !IsBiapply<TyCon2<Tannen, Ne, TyCon2<Either>>> && !IsBiapply<TyCon2<WrappedBifunctor, TyCon2<Either>>>);
// Join applies where its bifunctor does.
static_assert(IsApply<TyCon<Join, TyCon2<std::pair>>> && !IsApply<TyCon<Join, TyCon2<Either>>>);

// ---- Extend -----------------------------------------------------------------------

static_assert(IsExtend<L> && IsExtend<Ne> && IsExtend<M> && IsExtend<Ei> && IsExtend<TyCon<std::pair, Int>> && IsExtend<Id> &&
              IsExtend<TyProxy> && IsExtend<TyCon<seq::Seq>> && IsExtend<Tr> && IsExtend<TyConFn<Str>> &&
              IsExtend<TyCon<tagged::Tagged, Int>> && IsExtend<TyCon<Sum>>);
// EnvT and StoreT extend with a plain Int although they could not apply with it: extending keeps
// the one value present and has no second to combine.
static_assert(IsExtend<TyCon<IdentityT, Ne>> && IsExtend<TyCon<strata::Alt, L>> && IsExtend<TyCon<functor::Sum, Ne, M>> &&
              IsExtend<TyCon<comonad::EnvT, Int, Ne>> && IsExtend<TyCon<comonad::StoreT, Int, Id>> &&
              IsExtend<TyCon<comonad::TracedT, Str, Ne>>);
// Here a sum does have the record, unlike for Alt and Apply, since extending works on one value
// and so on one side. The Int constant extends for the same reason.
static_assert(IsExtend<g::TyV1> && IsExtend<g::TyU1> && IsExtend<g::TyK1<Int>> && IsExtend<g::TyPar1> && IsExtend<g::TyRec1<L>> &&
              IsExtend<g::TyM1<g::S, Unit, g::TyPar1>> && IsExtend<g::TySum<g::TyPar1, g::TyU1>>);
// The functor sum needs Extend on both sides, so the zip list rules it out. A generic product has
// none even when both parts do.
static_assert(!IsExtend<TyZipList> && !IsExtend<TyIO> && !IsExtend<TyCon<functor::Sum, Ne, TyZipList>> &&
              !IsExtend<TyCon<IdentityT, TyIO>> && !IsExtend<g::TyProduct<g::TyPar1, g::TyPar1>> && !IsExtend<g::TyRec1<TyIO>>);

// ---- MaybeApply and WrappedApplicative --------------------------------------------

using MA = TyCon<MaybeApply, Ne>;
// MaybeApply adds the missing pure, so Ne becomes Applicative. It does not pass on Bind, although
// Ne has it.
static_assert(IsFunctor<MA> && IsApply<MA> && IsApplicative<MA> && IsExtend<MA> && comonad::IsComonad<MA> && !IsBind<MA>);
// Extend and Comonad follow the container separately: L may be empty, so nothing can always be
// extracted from it, yet it still extends. Zl offers neither.
static_assert(IsApplicative<TyCon<MaybeApply, Zl>> && !IsExtend<TyCon<MaybeApply, Zl>> && !comonad::IsComonad<TyCon<MaybeApply, L>> &&
              IsExtend<TyCon<MaybeApply, L>>);
// Without an inner Apply the wrapper keeps its Functor and loses the rest; over a set, which
// cannot be mapped, even that goes.
static_assert(!IsApply<TyCon<MaybeApply, TyCon<std::pair, Int>>> && !IsApplicative<TyCon<MaybeApply, TyCon<std::pair, Int>>> &&
              IsFunctor<TyCon<MaybeApply, TyCon<std::pair, Int>>> && !IsFunctor<TyCon<MaybeApply, TyCon<set::Set>>>);
using WA = TyCon<WrappedApplicative, M>;
// Over Maybe the wrapper has both families at once: the platform's Applicative and Alternative,
// and the library's Apply, Alt and Plus.
static_assert(IsFunctor<WA> && IsApplicative<WA> && IsAlternative<WA> && IsApply<WA> && IsAlt<WA> && IsPlus<WA>);
// The records drop away one by one with the inner type: Id lacks Alternative, a pair over Int
// keeps only its Functor, and a set has none of these.
static_assert(IsApplicative<TyCon<WrappedApplicative, Id>> && !IsAlternative<TyCon<WrappedApplicative, Id>> &&
              IsFunctor<TyCon<WrappedApplicative, TyCon<std::pair, Int>>> && !IsApplicative<TyCon<WrappedApplicative, TyCon<std::pair, Int>>> &&
              !IsApply<TyCon<WrappedApplicative, TyCon<std::pair, Int>>> && !IsFunctor<TyCon<WrappedApplicative, TyCon<set::Set>>>);

}  // namespace strata::semigroupoids::test_records_apply
