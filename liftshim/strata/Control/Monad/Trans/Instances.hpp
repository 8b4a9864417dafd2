// Generic representations of the platform's transformer carriers and
// functor wrappers: Generic for each (one constructor, one field), and
// Generic1 for those whose element sits in a representable place (Constant,
// IdentityT, Backwards, Reverse, ReaderT, MaybeT, ExceptT, Lift).
//
//   auto r = generics::from(IdentityT<TyMaybe, Int>{Just(Int(1))});   // M1 ... K1<Maybe<Int>>
//   auto r1 = generics::from1(MaybeT<TyIdentity, Int>{...});           // a Comp1 over the inner functor
#pragma once

#include <string_view>

#include "strata/Control/Applicative/Backwards.hpp"
#include "strata/Control/Applicative/Lift.hpp"
#include "strata/Control/Monad/Trans/Accum.hpp"
#include "strata/Control/Monad/Trans/Cont.hpp"
#include "strata/Control/Monad/Trans/Except.hpp"
#include "strata/Control/Monad/Trans/Identity.hpp"
#include "strata/Control/Monad/Trans/Maybe.hpp"
#include "strata/Control/Monad/Trans/RWS/Lazy.hpp"
#include "strata/Control/Monad/Trans/RWS/Strict.hpp"
#include "strata/Control/Monad/Trans/Reader.hpp"
#include "strata/Control/Monad/Trans/Select.hpp"
#include "strata/Control/Monad/Trans/State/Lazy.hpp"
#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata/Control/Monad/Trans/Writer/Lazy.hpp"
#include "strata/Control/Monad/Trans/Writer/Strict.hpp"
#include "strata/Data/Data.hpp"
#include "strata/Data/Functor/Constant.hpp"
#include "strata/Data/Functor/Reverse.hpp"
#include "strata/Data/Typeable.hpp"
#include "strata/Kiln/Generics.hpp"

namespace strata::liftshim::transrep {

using namespace strata::generics;  // NOLINT: the forms

// Metadata of a one-constructor, one-field record, from a names record N
// (type, module, constructor, field).
template <class N>
struct DatM {
  // Read from the names record, so DatM of two different names records are different types even
  // where the strings agree, as with the lazy and strict StateT.
  static constexpr std::string_view datatypeName = N::type;
  static constexpr std::string_view moduleName = N::module;
  // Fixed here rather than taken from N, so a wrapper from another package can't use this template
  // as it stands.
  static constexpr std::string_view packageName = "transformers";
  // Holds only for types with one constructor and one field. Lift has two constructors and
  // therefore has its own metadata below.
  static constexpr bool isNewtype = true;
};
template <class N>
struct ConM {
  static constexpr std::string_view conName = N::con;
  static constexpr generics::Fixity conFixity = generics::Prefix;
  // Derived from the names record: ConstantN gives the field "getConstant", so its constructor
  // counts as a record.
  static constexpr bool conIsRecord = !N::field.empty();
};
template <class N>
struct SelM {
  // The same string decides conIsRecord in ConM, so the selector name and the record flag can't
  // disagree.
  static constexpr std::string_view selName = N::field;
  static constexpr SourceUnpackedness selSourceUnpackedness = SourceUnpackedness::NoSourceUnpackedness;
  static constexpr SourceStrictness selSourceStrictness = SourceStrictness::NoSourceStrictness;
  static constexpr DecidedStrictness selDecidedStrictness = DecidedStrictness::DecidedLazy;
};
// The layers nest from the outside in as datatype, constructor, selector. F is what stands for the
// field itself: K1 for Generic, and K1, Rec1 or Comp1 for Generic1, depending on where the element
// type sits.
template <class N, class F>
using WrapRep = D1<DatM<N>, C1<ConM<N>, S1<SelM<N>, F>>>;

// Generic of a wrapper T around its one field.
template <class T, class N, auto Field>
struct WrapperGeneric {
  using K = std::remove_cvref_t<decltype(std::declval<const T&>().*Field)>;
  using Rep = WrapRep<N, K1<K>>;
  // The four inner braces open D1, C1, S1 and K1 in that order. K is the member's type without
  // const and reference, so for IdentityT<TyMaybe, Int> the innermost layer is K1<Maybe<Int>>.
  static Rep from(const T& x) { return Rep{{{{x.*Field}}}}; }
  // Peels the three metadata layers and then K1, undoing from. T must accept its one field in
  // braces; a wrapper that gained a second field would no longer make the round trip, since only
  // the one named by Field is carried.
  static T to(const Rep& r) { return T{r.unM1.unM1.unM1.unK1}; }
};
// Shared by the to1 conversions of the one-field wrappers. N and F are deduced from the
// representation, so callers pass only the value.
template <class N, class F>
const F& field(const WrapRep<N, F>& r) {
  // The result refers into r, so it must not outlive it. Callers read the wrapped value from it at
  // once.
  return r.unM1.unM1.unM1;
}

// The member names type, module, con and field are the ones DatM, ConM and SelM read, so renaming
// one here means renaming it there too.
#define STRATA_TRANSREP_NAMES(Id, Type, Module, Con, Field)  \
  struct Id {                                                 \
    static constexpr std::string_view type = Type;            \
    static constexpr std::string_view module = Module;        \
    static constexpr std::string_view con = Con;              \
    static constexpr std::string_view field = Field;          \
  };
// One names record for each wrapper template. Lazy and strict variants share the type, constructor
// and field names and are told apart by the module string alone, so each needs its own record.
STRATA_TRANSREP_NAMES(ConstantN, "Constant", "Data.Functor.Constant", "Constant", "getConstant")
STRATA_TRANSREP_NAMES(IdentityTN, "IdentityT", "Control.Monad.Trans.Identity", "IdentityT", "runIdentityT")
STRATA_TRANSREP_NAMES(BackwardsN, "Backwards", "Control.Applicative.Backwards", "Backwards", "forwards")
STRATA_TRANSREP_NAMES(ReverseN, "Reverse", "Data.Functor.Reverse", "Reverse", "getReverse")
STRATA_TRANSREP_NAMES(ReaderTN, "ReaderT", "Control.Monad.Trans.Reader", "ReaderT", "runReaderT")
STRATA_TRANSREP_NAMES(MaybeTN, "MaybeT", "Control.Monad.Trans.Maybe", "MaybeT", "runMaybeT")
STRATA_TRANSREP_NAMES(ExceptTN, "ExceptT", "Control.Monad.Trans.Except", "ExceptT", "runExceptT")
STRATA_TRANSREP_NAMES(ContTN, "ContT", "Control.Monad.Trans.Cont", "ContT", "runContT")
STRATA_TRANSREP_NAMES(LazyStateTN, "StateT", "Control.Monad.Trans.State.Lazy", "StateT", "runStateT")
STRATA_TRANSREP_NAMES(StrictStateTN, "StateT", "Control.Monad.Trans.State.Strict", "StateT", "runStateT")
STRATA_TRANSREP_NAMES(LazyWriterTN, "WriterT", "Control.Monad.Trans.Writer.Lazy", "WriterT", "runWriterT")
STRATA_TRANSREP_NAMES(StrictWriterTN, "WriterT", "Control.Monad.Trans.Writer.Strict", "WriterT", "runWriterT")
STRATA_TRANSREP_NAMES(LazyRWSTN, "RWST", "Control.Monad.Trans.RWS.Lazy", "RWST", "runRWST")
STRATA_TRANSREP_NAMES(StrictRWSTN, "RWST", "Control.Monad.Trans.RWS.Strict", "RWST", "runRWST")
STRATA_TRANSREP_NAMES(AccumTN, "AccumT", "Control.Monad.Trans.Accum", "AccumT", "runAccumT")
STRATA_TRANSREP_NAMES(SelectTN, "SelectT", "Control.Monad.Trans.Select", "SelectT", "runSelectT")
#undef STRATA_TRANSREP_NAMES

struct LiftN {
  static constexpr std::string_view type = "Lift";
  static constexpr std::string_view module = "Control.Applicative.Lift";
};
// The name is a reference parameter, so the argument must be an object with static storage, not a
// string literal or a temporary. Each name makes a distinct constructor metadata type.
template <std::string_view const& Name>
struct LiftConM {
  static constexpr std::string_view conName = Name;
  static constexpr generics::Fixity conFixity = generics::Prefix;
  static constexpr bool conIsRecord = false;
};
// Being inline, the name is one object in the whole program, so LiftConM<pureName> is the same
// type in each source file that includes this header.
inline constexpr std::string_view pureName = "Pure";
inline constexpr std::string_view otherName = "Other";
// Serves the field of both Pure and Other, as neither alternative has a selector of its own to
// report.
struct NoSel {
  static constexpr std::string_view selName = "";
  static constexpr SourceUnpackedness selSourceUnpackedness = SourceUnpackedness::NoSourceUnpackedness;
  static constexpr SourceStrictness selSourceStrictness = SourceStrictness::NoSourceStrictness;
  static constexpr DecidedStrictness selDecidedStrictness = DecidedStrictness::DecidedLazy;
};
struct LiftDatM {
  static constexpr std::string_view datatypeName = "Lift";
  static constexpr std::string_view moduleName = "Control.Applicative.Lift";
  static constexpr std::string_view packageName = "transformers";
  // False because Lift chooses between two constructors, unlike the wrappers described by DatM.
  static constexpr bool isNewtype = false;
};
// The order of the sum is a rule that the conversions rely on: Pure is on the left and Other on
// the right. Swapping them here without changing from, to, from1 and to1 would break all four.
template <class PureField, class OtherField>
using LiftRep = D1<LiftDatM, generics::Sum<C1<LiftConM<pureName>, S1<NoSel, PureField>>, C1<LiftConM<otherName>, S1<NoSel, OtherField>>>>;

}  // namespace strata::liftshim::transrep

namespace strata::generics {

namespace tr = liftshim::transrep;

// Each specialization from here to SelectT only picks the names record and the member pointer;
// WrapperGeneric supplies Rep, from and to. The pointer must name the field that the braces of T
// fill.
template <class C, class A>
struct Generic<Constant<C, A>> : tr::WrapperGeneric<Constant<C, A>, tr::ConstantN, &Constant<C, A>::getConstant> {};
template <class M, class A>
struct Generic<IdentityT<M, A>> : tr::WrapperGeneric<IdentityT<M, A>, tr::IdentityTN, &IdentityT<M, A>::runIdentityT> {};
template <class F, class A>
struct Generic<Backwards<F, A>> : tr::WrapperGeneric<Backwards<F, A>, tr::BackwardsN, &Backwards<F, A>::forwards> {};
template <class F, class A>
struct Generic<Reverse<F, A>> : tr::WrapperGeneric<Reverse<F, A>, tr::ReverseN, &Reverse<F, A>::getReverse> {};
// The field is a function here, and it goes into K1 whole. Generic neither calls it nor looks
// inside; only Generic1 below takes its result apart.
template <class R, class M, class A>
struct Generic<ReaderT<R, M, A>> : tr::WrapperGeneric<ReaderT<R, M, A>, tr::ReaderTN, &ReaderT<R, M, A>::runReaderT> {};
// Asks nothing of M, whereas the Generic1 of MaybeT and ExceptT needs M to be a functor.
template <class M, class A>
struct Generic<MaybeT<M, A>> : tr::WrapperGeneric<MaybeT<M, A>, tr::MaybeTN, &MaybeT<M, A>::runMaybeT> {};
template <class E, class M, class A>
struct Generic<ExceptT<E, M, A>> : tr::WrapperGeneric<ExceptT<E, M, A>, tr::ExceptTN, &ExceptT<E, M, A>::runExceptT> {};
template <class R, class M, class A>
struct Generic<ContT<R, M, A>> : tr::WrapperGeneric<ContT<R, M, A>, tr::ContTN, &ContT<R, M, A>::runContT> {};
// The unqualified StateT is the lazy one and strict::StateT a separate template, so the two
// specializations don't clash. WriterT and RWST are paired in the same way, and the names record
// must match the variant.
template <class S, class M, class A>
struct Generic<StateT<S, M, A>> : tr::WrapperGeneric<StateT<S, M, A>, tr::LazyStateTN, &StateT<S, M, A>::runStateT> {};
template <class S, class M, class A>
struct Generic<strict::StateT<S, M, A>>
    : tr::WrapperGeneric<strict::StateT<S, M, A>, tr::StrictStateTN, &strict::StateT<S, M, A>::runStateT> {};
template <class W, class M, class A>
struct Generic<WriterT<W, M, A>> : tr::WrapperGeneric<WriterT<W, M, A>, tr::LazyWriterTN, &WriterT<W, M, A>::runWriterT> {};
template <class W, class M, class A>
struct Generic<strict::WriterT<W, M, A>>
    : tr::WrapperGeneric<strict::WriterT<W, M, A>, tr::StrictWriterTN, &strict::WriterT<W, M, A>::runWriterT> {};
template <class R, class W, class S, class M, class A>
struct Generic<RWST<R, W, S, M, A>>
    : tr::WrapperGeneric<RWST<R, W, S, M, A>, tr::LazyRWSTN, &RWST<R, W, S, M, A>::runRWST> {};
template <class R, class W, class S, class M, class A>
struct Generic<strict::RWST<R, W, S, M, A>>
    : tr::WrapperGeneric<strict::RWST<R, W, S, M, A>, tr::StrictRWSTN, &strict::RWST<R, W, S, M, A>::runRWST> {};
template <class W, class M, class A>
struct Generic<AccumT<W, M, A>> : tr::WrapperGeneric<AccumT<W, M, A>, tr::AccumTN, &AccumT<W, M, A>::runAccumT> {};
template <class R, class M, class A>
struct Generic<SelectT<R, M, A>> : tr::WrapperGeneric<SelectT<R, M, A>, tr::SelectTN, &SelectT<R, M, A>::runSelectT> {};

// One-argument representations.
template <class C>
struct Generic1<TyCon<Constant, C>> {
  // P does not occur on the right: Constant holds no element, so the representation is the same
  // type for each P.
  template <class P>
  using Rep1 = tr::WrapRep<tr::ConstantN, K1<C>>;
  template <class P>
  static Rep1<P> from1(const Constant<C, P>& x) {
    return Rep1<P>{{{{x.getConstant}}}};
  }
  // Since Rep1<P> doesn't mention P, the compiler can't deduce it from the argument; the caller
  // has to name it, as in to1<Int>(r).
  template <class P>
  static Constant<C, P> to1(const Rep1<P>& r) {
    return Constant<C, P>(tr::field(r).unK1);
  }
};

// Covers wrappers whose field is F applied to the element, which Rec1 holds directly without
// mapping over it. Make is the expression that rebuilds the wrapper and may use F, P and r, which
// are bound where the macro expands.
#define STRATA_TRANSREP_REC1(Tmpl, N, Field, Make)                                  \
  template <class F>                                                                \
  struct Generic1<TyCon<Tmpl, F>> {                                                 \
    template <class P>                                                              \
    using Rep1 = tr::WrapRep<tr::N, Rec1<App<F, P>>>;                               \
    template <class P>                                                              \
    static Rep1<P> from1(const Tmpl<F, P>& x) {                                     \
      return Rep1<P>{{{{x.Field}}}};                                                \
    }                                                                               \
    template <class P>                                                              \
    static Tmpl<F, P> to1(const Rep1<P>& r) {                                       \
      return Make;                                                                  \
    }                                                                               \
  };
// The parentheses around the last argument are needed: the comma in IdentityT<F, P> would
// otherwise split it into two macro arguments. They also let each wrapper choose between braces
// and a constructor call.
STRATA_TRANSREP_REC1(IdentityT, IdentityTN, runIdentityT, (IdentityT<F, P>{tr::field(r).unRec1}))
STRATA_TRANSREP_REC1(Backwards, BackwardsN, forwards, (Backwards<F, P>(tr::field(r).unRec1)))
STRATA_TRANSREP_REC1(Reverse, ReverseN, getReverse, (Reverse<F, P>(tr::field(r).unRec1)))
#undef STRATA_TRANSREP_REC1

// A function from R composed with Rec1 M: the conversions compose functions.
template <class R, class M>
struct Generic1<TyCon<ReaderT, R, M>> {
  // The composition has the function from R outside and Rec1 of M inside, so the representation is
  // itself a function returning Rec1<App<M, P>>.
  template <class P>
  using Rep1 = tr::WrapRep<tr::ReaderTN, Comp1<Function<Rec1<App<M, P>>(R)>>>;
  template <class P>
  static Rep1<P> from1(const ReaderT<R, M, P>& x) {
    // A copy, captured by value below, so the representation stays usable after x is gone.
    auto f = x.runReaderT;
    // Nothing runs during the conversion. The original function is called once for each call of
    // the new one, and its result is then wrapped in Rec1.
    return Rep1<P>{{{{Function<Rec1<App<M, P>>(R)>([f](R r) { return Rec1<App<M, P>>{f(std::move(r))}; })}}}};
  }
  template <class P>
  static ReaderT<R, M, P> to1(const Rep1<P>& rep) {
    // Copied for the same reason as in from1: the returned ReaderT must not depend on rep staying
    // alive.
    auto g = tr::field(rep).unComp1;
    // Unwraps Rec1 after each call. A value sent through from1 and to1 gives the same results as
    // before but passes through two more function layers.
    return ReaderT<R, M, P>{Function<App<M, P>(R)>([g](R r) { return g(std::move(r)).unRec1; })};
  }
};

// The inner functor's own fmap re-labels the element positions.
template <class M>
  requires IsFunctor<M>
struct Generic1<TyCon<MaybeT, M>> {
  // Comp1 needs the inner elements to be Rec1<Maybe<P>>, while the field holds plain Maybe<P>. The
  // types differ inside M, so the field can't simply be stored and has to be mapped.
  template <class P>
  using Rep1 = tr::WrapRep<tr::MaybeTN, Comp1<App<M, Rec1<Maybe<P>>>>>;
  template <class P>
  static Rep1<P> from1(const MaybeT<M, P>& x) {
    // Only the elements change; the structure of M stays. With Maybe as M, Just(Nothing) becomes
    // Just(Rec1{Nothing}), and an outer Nothing has no element to wrap.
    return Rep1<P>{{{{Functor<M>::fmap([](const Maybe<P>& m) { return Rec1<Maybe<P>>{m}; }, x.runMaybeT)}}}};
  }
  template <class P>
  static MaybeT<M, P> to1(const Rep1<P>& r) {
    // Maps the opposite way and strips Rec1 from each element, so M is traversed once in each
    // direction.
    return MaybeT<M, P>{Functor<M>::fmap([](const Rec1<Maybe<P>>& m) { return m.unRec1; }, tr::field(r).unComp1)};
  }
};
template <class E, class M>
  requires IsFunctor<M>
struct Generic1<TyCon<ExceptT, E, M>> {
  // Either<E, P> is wrapped as a whole, with E fixed and P as the element. The conversions never
  // look at which side it holds, so errors pass through like results.
  template <class P>
  using Rep1 = tr::WrapRep<tr::ExceptTN, Comp1<App<M, Rec1<Either<E, P>>>>>;
  template <class P>
  static Rep1<P> from1(const ExceptT<E, M, P>& x) {
    return Rep1<P>{{{{Functor<M>::fmap([](const Either<E, P>& m) { return Rec1<Either<E, P>>{m}; }, x.runExceptT)}}}};
  }
  template <class P>
  static ExceptT<E, M, P> to1(const Rep1<P>& r) {
    // The result type of the mapping is again M applied to Either<E, P>, which is what the braces
    // of ExceptT expect.
    return ExceptT<E, M, P>{
        Functor<M>::fmap([](const Rec1<Either<E, P>>& m) { return m.unRec1; }, tr::field(r).unComp1)};
  }
};

// Pure x is the left alternative, Other y the right.
template <class F, class A>
struct Generic<Lift<F, A>> {
  using Rep = tr::LiftRep<K1<A>, K1<App<F, A>>>;
  static Rep from(const Lift<F, A>& x) {
    using Sides = typename Rep::inner;
    // The side is tested before its value is read, so pure() is called only on a Pure and other()
    // only on the rest. The four braces open L1, C1, S1 and K1.
    if (x.isPure()) return Rep{Sides(L1<typename Sides::left>{{{{x.pure()}}}})};
    return Rep{Sides(R1<typename Sides::right>{{{{x.other()}}}})};
  }
  static Lift<F, A> to(const Rep& r) {
    // Must mirror from: left gives Pure, and whatever is not left is read through r1() as Other.
    if (r.unM1.isL1()) return Lift<F, A>(Pure<A>{r.unM1.l1().unM1.unM1.unK1});
    return Lift<F, A>(Other<App<F, A>>{r.unM1.r1().unM1.unM1.unK1});
  }
};
template <class F>
struct Generic1<TyCon<Lift, F>> {
  // Pure holds the element itself, hence Par1, while Other holds F applied to it, hence Rec1. In
  // Generic both sides are K1, because there the element has no special place.
  template <class P>
  using Rep1 = tr::LiftRep<Par1<P>, Rec1<App<F, P>>>;
  template <class P>
  static Rep1<P> from1(const Lift<F, P>& x) {
    using Sides = typename Rep1<P>::inner;
    // The same choice as in Generic, but the innermost brace now opens Par1 on the left and Rec1
    // on the right.
    if (x.isPure()) return Rep1<P>{Sides(L1<typename Sides::left>{{{{x.pure()}}}})};
    return Rep1<P>{Sides(R1<typename Sides::right>{{{{x.other()}}}})};
  }
  template <class P>
  static Lift<F, P> to1(const Rep1<P>& r) {
    // The innermost accessor differs by side, unPar1 or unRec1, so the two branches can't be
    // merged.
    if (r.unM1.isL1()) return Lift<F, P>(Pure<P>{r.unM1.l1().unM1.unM1.unPar1});
    return Lift<F, P>(Other<App<F, P>>{r.unM1.r1().unM1.unM1.unRec1});
  }
};

}  // namespace strata::generics

namespace strata {

namespace liftshim {
// "Constant" of module "Data.Functor.Constant": forall k. Type -> k -> Type.
const typeable::TyCon& constantTyCon();
}  // namespace liftshim

// Constant at the ordinary-type kind, applied to its two arguments.
template <IsTypeable C, IsTypeable A>
struct Typeable<Constant<C, A>> {
  // Applies the constructor to one argument at a time, C first and then A; the other order would
  // describe Constant<A, C>. The list given to mkTrCon has one entry, for the one kind variable
  // that constantTyCon declares.
  static TypeRep typeRep() {
    static const TypeRep r =
        mkTrApp(mkTrApp(mkTrCon(liftshim::constantTyCon(), {TypeRep()}), strata::typeRep<C>()), strata::typeRep<A>());
    // Built on the first call for each pair of C and A; later calls reuse it.
    return r;
  }
};

// The reflective interface of Constant: one constructor with one field,
// getConstant; the gmap family comes from the interface's defaults.
template <IsData C, IsData A>
struct Data<Constant<C, A>> : DataDefaults<Data<Constant<C, A>>, Constant<C, A>> {
  using T = Constant<C, A>;
  // The constructor list has a single entry, and toConstr refers to it by position, so the order
  // would matter if another were added.
  static DataType dataTypeOf() {
    static const DataType dt = mkDataType("Data.Functor.Constant.Constant", {ConstrDecl{"Constant", {"getConstant"}}});
    return dt;
  }
  // Positions count from 1. The value is ignored because there is only one constructor it could
  // have.
  static Constr toConstr(const T&) { return indexConstr(dataTypeOf(), 1); }
  template <class K, class Z>
  static auto gfoldl(K&& k, Z&& z, const T& x) {
    // z receives the bare constructor function and k then applies it to the stored field. One
    // field means exactly one k; A has no value in Constant, so there is nothing to fold for it.
    return k(z(con()), x.getConstant);
  }
  template <class K, class Z>
  static auto gunfold(K&& k, Z&& z, const Constr&) {
    // The same shape as gfoldl, but no value exists yet, so k has to produce the field itself. The
    // Constr goes unread, as there is no other constructor to choose.
    return k(z(con()));
  }

 private:
  // Shared by gfoldl and gunfold so that both build through the same function. The field type C is
  // spelled out because in gunfold it is the only sign of what k must produce.
  static auto con() {
    return constructor<T, C>([](C c) { return T(std::move(c)); });
  }
};

}  // namespace strata
