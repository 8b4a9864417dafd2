// Consumers that split their input between two consumers, with no unit
// consumer: divise(h, x, y) feeds the first part of h's pair to x and the
// second to y. WrappedDivisible gives every Divisible type this interface.
//
//   namespace sg = strata::semigroupoids;
//   auto both = sg::divised(Predicate<Int>(isEven), Predicate<Int>(isPositive));   // on pairs
//   auto byLen = sg::divise([](String s) { return std::pair(Int(s.size()), s); }, cmpInt, cmpText);
//
// Interface Divise<F> (requires Contravariant<F>, its record `contravariant`):
//   divise(h, x, y)   no default; h has one declared parameter type.
// Law: divise is associative up to regrouping the split:
//   divise(h, divise(k, x, y), z) consumes as divise(h', x, divise(k', y, z)).
// Implemented for Comparison, Equivalence, Predicate, Proxy (as their
// Divisible divide), Op over a Semigroup, Const and Constant over a
// Semigroup, the generic forms U1, V1, Rec1, M1, :*:, :.:, the wrappers Alt,
// Backwards, Reverse, IdentityT, functor::Product, Compose (outer Apply),
// and the reader, state, writer, RWS, Maybe, Except, Error and list carriers.
#pragma once

#include "Data/Functor/Bind/Class.hpp"
#include "Data/Functor/Contravariant/Divisible.hpp"
#include "strata/Kiln/Generics/Forms.hpp"

#include <cstdlib>

namespace strata::semigroupoids {

// A specialization supplies the alias `contravariant` and a static divise. Naming either on an F
// without one fails on an incomplete type, which IsDivise reports as false instead of stopping the
// build.
template <class F>
struct Divise;  // no primary: no implementation

using contravariant::InputOf;
using contravariant::lazyFanout;
using contravariant::strictFanout;

namespace detail {
// The parameter type is spelled out because implementations read their result's input type from
// the split with InputOf. It appears here just inside the requires expression, so it is not run
// there.
inline std::pair<Int, Int> probeSplit(Int x) { return {x, x}; }
}  // namespace detail

// The test is made at Int alone and says nothing about the associativity law. Where an
// implementation's divise returns auto, checking the result type also compiles its body, so an
// error inside that body stops the build rather than making the concept false.
template <class F>
concept IsDivise = IsContravariant<F> && requires(const App<F, Int>& x) {
  typename Divise<F>::contravariant;
  { Divise<F>::divise(detail::probeSplit, x, x) } -> std::same_as<App<F, Int>>;
};

template <class Fn, class FB, class FC>
  requires IsDivise<TagOf<FB>>
auto divise(Fn&& h, const FB& x, const FC& y) {
  // The implementation is chosen from the type of x alone. y has to be a consumer of the same F,
  // with its own input type, or the chosen divise will not accept it.
  return Divise<TagOf<FB>>::divise(std::forward<Fn>(h), x, y);
}
template <class F, class Fn, class FB, class FC>
auto diviseAt(Fn&& h, const FB& x, const FC& y) {
  // F cannot be deduced here, so the caller names it first, as in diviseAt<F>(h, x, y). The tag of
  // x plays no part in the choice.
  return Divise<F>::divise(std::forward<Fn>(h), x, y);
}
// A consumer of pairs: first components to x, second to y.
template <class FA, class FB>
auto divised(const FA& x, const FB& y) {
  using P = std::pair<ArgOf<FA>, ArgOf<FB>>;
  // The split is the identity, so the input type of the result is P itself: given the pair (4, 7),
  // x receives 4 and y receives 7. The lambda declares P rather than auto because InputOf needs a
  // declared parameter type.
  return divise([](P p) { return p; }, x, y);
}
// Through the representation, built only when the result is first used;
// Gen supplies from1 and to1.
template <class Gen, class Fn, class FB, class FC>
auto gdivise(Fn&& h, const FB& x, const FC& y) {
  // Kept in a variable because its type picks the implementation: the tag is that of the
  // representation, not of x. The representation of y must fit that same implementation.
  auto rx = Gen::from1(x);
  return Gen::to1(Divise<TagOf<decltype(rx)>>::divise(std::forward<Fn>(h), rx, Gen::from1(y)));
}
template <class Gen, class FA, class FB>
auto gdivised(const FA& x, const FB& y) {
  using P = std::pair<ArgOf<FA>, ArgOf<FB>>;
  // The same identity split as in divised, sent through the representation instead of through the
  // type's own implementation.
  return gdivise<Gen>([](P p) { return p; }, x, y);
}

// Every Divisible (Decidable) type as a Divise (Decide, Conclude) type.
template <class F, class A>
struct WrappedDivisible {
  // Holds the consumer itself. The parameters F and A are stored apart so that the Divise
  // implementation can change A while keeping F.
  App<F, A> unwrapDivisible;
  explicit WrappedDivisible(App<F, A> x) : unwrapDivisible(std::move(x)) {}
};
template <class FA>
WrappedDivisible<TagOf<FA>, ArgOf<FA>> WrapDivisible(FA x) {
  return WrappedDivisible<TagOf<FA>, ArgOf<FA>>(std::move(x));
}

}  // namespace strata::semigroupoids

namespace strata {

// Divise of the wrapper names this implementation as its `contravariant`, and IsDivise demands it.
// It asks just for a contravariant F, which is less than the divisible F that divise needs. The
// new input type is the declared parameter type of f, so a generic lambda gives it nothing to
// read.
template <class F>
  requires IsContravariant<F>
struct Contravariant<TyCon<semigroupoids::WrappedDivisible, F>> {
  template <class Fn, class A>
  static semigroupoids::WrappedDivisible<F, detail::ParamOf_t<Fn>> contramap(Fn&& f, const semigroupoids::WrappedDivisible<F, A>& w) {
    return semigroupoids::WrappedDivisible<F, detail::ParamOf_t<Fn>>(Contravariant<F>::contramap(std::forward<Fn>(f), w.unwrapDivisible));
  }
};

}  // namespace strata

namespace strata::semigroupoids {

// --- Fixed consumers: their divide of Divisible ----------------------------------------

namespace detail {
// Used as a base class: a specialization that inherits from it exposes both members that IsDivise
// looks for and needs no body of its own.
template <class F>
struct DiviseByDivide {
  using contravariant = Contravariant<F>;
  template <class Fn, class FB, class FC>
  static auto divise(Fn&& h, const FB& x, const FC& y) {
    // The namespace is written from the global scope because the alias `contravariant` above hides
    // it inside this struct. A bare contravariant::Divisible would be looked up in the alias's
    // type.
    return ::strata::contravariant::Divisible<F>::divide(std::forward<Fn>(h), x, y);
  }
};
}  // namespace detail

template <>
struct Divise<TyCon<Comparison>> : detail::DiviseByDivide<TyCon<Comparison>> {};
template <>
struct Divise<TyCon<Equivalence>> : detail::DiviseByDivide<TyCon<Equivalence>> {};
template <>
struct Divise<TyCon<Predicate>> : detail::DiviseByDivide<TyCon<Predicate>> {};
template <>
struct Divise<TyProxy> : detail::DiviseByDivide<TyProxy> {};
// Any F with a Divisible implementation can be used as a Divise through this wrapper, even if
// Divise<F> itself has no specialization.
template <class F>
  requires contravariant::IsDivisible<F>
struct Divise<TyCon<WrappedDivisible, F>> {
  using contravariant = Contravariant<TyCon<WrappedDivisible, F>>;
  template <class Fn, class B, class C>
  static WrappedDivisible<F, InputOf<Fn>> divise(Fn&& h, const WrappedDivisible<F, B>& x, const WrappedDivisible<F, C>& y) {
    return WrappedDivisible<F, InputOf<Fn>>(
        ::strata::contravariant::Divisible<F>::divide(std::forward<Fn>(h), x.unwrapDivisible, y.unwrapDivisible));
  }
};

// x's result on the left of r's <>.
template <class R>
  requires IsSemigroup<R>
struct Divise<TyCon<Op, R>> {
  using contravariant = Contravariant<TyCon<Op, R>>;
  template <class Fn, class B, class C>
  static Op<R, InputOf<Fn>> divise(Fn&& h, const Op<R, B>& x, const Op<R, C>& y) {
    using A = InputOf<Fn>;
    // The closure owns its copies of h, x and y, so the result may outlive the arguments. Casting
    // to the decayed type stores a value even when h came in as an lvalue, and turns a function
    // into a pointer.
    return Op<R, A>(Function<R(A)>([h = std::decay_t<Fn>(std::forward<Fn>(h)), x, y](A a) {
      // h runs once for each input and both parts come from that one call. The closure is const,
      // so h must be callable as const.
      auto [b, c] = std::invoke(h, a);
      // Evaluated into a variable first so that x runs before y; as two arguments of one call
      // their order would be unspecified. The order of joining matters too when <> does not
      // commute: with text, "ab" from x and "cd" from y give "abcd".
      R left = x.getOp(b);
      return Semigroup<R>::sappend(left, y.getOp(c));
    }));
  }
};
namespace detail {
// The two contents joined; h is never applied.
template <template <class...> class W, class K>
struct ConstDivise {
  using contravariant = Contravariant<TyCon<W, K>>;
  template <class Fn, class B, class C>
  static W<K, InputOf<Fn>> divise(Fn&&, const W<K, B>& x, const W<K, C>& y) {
    // Just the unused input type changes, and it is still read from h's declared parameter. With
    // text contents "a" in x and "b" in y the result holds "ab"; swapping the operands would give
    // "ba".
    return W<K, InputOf<Fn>>(Semigroup<K>::sappend(strata::detail::onlyField(x), strata::detail::onlyField(y)));
  }
};
}  // namespace detail
// A semigroup is enough because there are always two contents to join, so no neutral element is
// called for.
template <class K>
  requires IsSemigroup<K>
struct Divise<TyCon<Const, K>> : detail::ConstDivise<Const, K> {};
template <class K>
  requires IsSemigroup<K>
struct Divise<TyCon<Constant, K>> : detail::ConstDivise<Constant, K> {};

// --- Generic forms -------------------------------------------------------------------

template <>
struct Divise<generics::TyU1> {
  using contravariant = Contravariant<generics::TyU1>;
  template <class Fn>
  static generics::U1 divise(Fn&&, generics::U1, generics::U1) {
    return {};
  }
};
// No value of V1 exists: x is all there is to give.
template <>
struct Divise<generics::TyV1> {
  using contravariant = Contravariant<generics::TyV1>;
  template <class Fn>
  static generics::V1 divise(Fn&&, const generics::V1& x, const generics::V1&) {
    return x;
  }
};

// --- Wrappers: the inner divise on the wrapped consumers, in order ---------------------

namespace detail {
// Requires that the carrier have a single field and that it can be brace-built from the result of
// M's divise. Backwards and Reverse use this body unchanged, so for them too x stays the first
// operand and y the second.
template <class Tag, class M>
struct DelegateDivise {
  using contravariant = Contravariant<Tag>;
  template <class Fn, class WB, class WC>
  static App<Tag, InputOf<Fn>> divise(Fn&& h, const WB& x, const WC& y) {
    return App<Tag, InputOf<Fn>>{Divise<M>::divise(std::forward<Fn>(h), strata::detail::onlyField(x), strata::detail::onlyField(y))};
  }
};
}  // namespace detail
template <class F>
  requires IsDivise<F>
struct Divise<TyCon<Alt, F>> : detail::DelegateDivise<TyCon<Alt, F>, F> {};
template <class F>
  requires IsDivise<F>
struct Divise<TyCon<Backwards, F>> : detail::DelegateDivise<TyCon<Backwards, F>, F> {};
template <class F>
  requires IsDivise<F>
struct Divise<TyCon<Reverse, F>> : detail::DelegateDivise<TyCon<Reverse, F>, F> {};
template <class F>
  requires IsDivise<F>
struct Divise<TyCon<IdentityT, F>> : detail::DelegateDivise<TyCon<IdentityT, F>, F> {};
template <class F>
  requires IsDivise<F>
struct Divise<generics::TyRec1<F>> : detail::DelegateDivise<generics::TyRec1<F>, F> {};
template <class K, class Meta, class X>
  requires IsDivise<X>
struct Divise<generics::TyM1<K, Meta, X>> {
  using contravariant = Contravariant<generics::TyM1<K, Meta, X>>;
  template <class Fn, class WB, class WC>
  static auto divise(Fn&& h, const WB& x, const WC& y) {
    auto inner = Divise<X>::divise(std::forward<Fn>(h), x.unM1, y.unM1);
    // The third argument of M1 is the type of the content, not a tag plus an input type, so it has
    // to be taken from the computed inner consumer. K and Meta pass through unchanged.
    return generics::M1<K, Meta, decltype(inner)>{inner};
  }
};

// --- Products and compositions ---------------------------------------------------------

// The same h serves both halves.
template <class F, class G>
  requires IsDivise<F> && IsDivise<G>
struct Divise<TyCon<functor::Product, F, G>> {
  using contravariant = Contravariant<TyCon<functor::Product, F, G>>;
  template <class Fn, class B, class C>
  static functor::Product<F, G, InputOf<Fn>> divise(Fn&& h, const functor::Product<F, G, B>& x,
                                                    const functor::Product<F, G, C>& y) {
    // h is passed as an lvalue both times. Forwarding it to the first call could move it away
    // before the second uses it.
    return {Divise<F>::divise(h, x.fst, y.fst), Divise<G>::divise(h, x.snd, y.snd)};
  }
};
template <class X, class Y>
  requires IsDivise<X> && IsDivise<Y>
struct Divise<generics::TyProduct<X, Y>> {
  using contravariant = Contravariant<generics::TyProduct<X, Y>>;
  template <class Fn, class PB, class PC>
  static auto divise(Fn&& h, const PB& x, const PC& y) {
    // As with functor::Product, h is not forwarded, since both halves need it. The halves are held
    // in variables because the result type is spelled from their types.
    auto l = Divise<X>::divise(h, x.first, y.first);
    auto r = Divise<Y>::divise(h, x.second, y.second);
    return generics::Product<decltype(l), decltype(r)>{l, r};
  }
};
namespace detail {
// Pairs of inner consumers from the outer structures, met by the outer liftF2.
template <class F, class Combine, class FGB, class FGC>
auto liftInnerF2(Combine combine, const FGB& x, const FGC& y) {
  // The outer F decides how the two structures meet; combine is handed one inner consumer from x
  // and one from y and returns the joined one.
  return Apply<F>::liftF2(std::move(combine), x, y);
}
}  // namespace detail
template <class F, class G>
  requires IsApply<F> && IsDivise<G>
struct Divise<TyCon<Compose, F, G>> {
  using contravariant = Contravariant<TyCon<Compose, F, G>>;
  template <class Fn, class B, class C>
  static Compose<F, G, InputOf<Fn>> divise(Fn&& h, const Compose<F, G, B>& x, const Compose<F, G, C>& y) {
    // The combining function owns its h and passes it on as a const lvalue, so the outer liftF2
    // can call it for several pairs of inner consumers without using h up.
    return Compose<F, G, InputOf<Fn>>(detail::liftInnerF2<F>(
        [h = std::decay_t<Fn>(std::forward<Fn>(h))](const App<G, B>& b, const App<G, C>& c) { return Divise<G>::divise(h, b, c); },
        x.getCompose, y.getCompose));
  }
};
template <class F, class I>
  requires IsApply<F> && IsDivise<I>
struct Divise<generics::TyComp1<F, I>> {
  using contravariant = Contravariant<generics::TyComp1<F, I>>;
  template <class Fn, class CB, class CC>
  static auto divise(Fn&& h, const CB& x, const CC& y) {
    using IB = ArgOf<decltype(x.unComp1)>;
    using IC = ArgOf<decltype(y.unComp1)>;
    // The types of the inner consumers, IB and IC, come from the declared types of the fields. The
    // decltype of a plain member access leaves out the const of x and y, so ArgOf sees the bare
    // types.
    auto r = detail::liftInnerF2<F>(
        [h = std::decay_t<Fn>(std::forward<Fn>(h))](const IB& b, const IC& c) { return Divise<I>::divise(h, b, c); },
        x.unComp1, y.unComp1);
    return generics::Comp1<decltype(r)>{r};
  }
};

// --- Transformer carriers: both consumers see the same environment and state -------------

template <class R, class M>
  requires IsDivise<M>
struct Divise<TyCon<ReaderT, R, M>> {
  using contravariant = Contravariant<TyCon<ReaderT, R, M>>;
  template <class Fn, class B, class C>
  static ReaderT<R, M, InputOf<Fn>> divise(Fn&& h, const ReaderT<R, M, B>& x, const ReaderT<R, M, C>& y) {
    // Nothing runs when divise is called. Each later run hands the same e to both readers and
    // joins the two consumers they return, and h stays in the closure for the next run.
    return {[h = std::decay_t<Fn>(std::forward<Fn>(h)), x, y](R e) { return Divise<M>::divise(h, x.runReaderT(e), y.runReaderT(e)); }};
  }
};
template <class S, class M>
  requires IsDivise<M>
struct Divise<TyCon<StateT, S, M>> {
  using contravariant = Contravariant<TyCon<StateT, S, M>>;
  template <class Fn, class B, class C>
  static StateT<S, M, InputOf<Fn>> divise(Fn&& h, const StateT<S, M, B>& x, const StateT<S, M, C>& y) {
    using A = InputOf<Fn>;
    // Both sides start from the same st; the state is not threaded from x into y.
    return {[h = std::decay_t<Fn>(std::forward<Fn>(h)), x, y](Lazy<S> st) {
      // The inner consumers take a value paired with a state, so h is lifted to such pairs: if h
      // splits 12 into (1, 2), then (12, s) is split into (1, s) and (2, s). The lambda must
      // declare LazyPair<A, S>, from which M's divise reads its input type. It copies h, so the
      // consumer it becomes part of does not refer back to this closure.
      return Divise<M>::divise([h](LazyPair<A, S> p) { return lazyFanout(h, p); }, x.runStateT(st), y.runStateT(st));
    }};
  }
};
template <class S, class M>
  requires IsDivise<M>
struct Divise<TyCon<strict::StateT, S, M>> {
  using contravariant = Contravariant<TyCon<strict::StateT, S, M>>;
  template <class Fn, class B, class C>
  static strict::StateT<S, M, InputOf<Fn>> divise(Fn&& h, const strict::StateT<S, M, B>& x, const strict::StateT<S, M, C>& y) {
    using A = InputOf<Fn>;
    return {[h = std::decay_t<Fn>(std::forward<Fn>(h)), x, y](S st) {
      // The same lifting of h as in the lazy StateT, over std::pair, so value and state are both
      // already computed when the split is made.
      return Divise<M>::divise([h](std::pair<A, S> p) { return strictFanout(h, p); }, x.runStateT(st), y.runStateT(st));
    }};
  }
};
template <class W, class M>
  requires IsDivise<M>
struct Divise<TyCon<WriterT, W, M>> {
  using contravariant = Contravariant<TyCon<WriterT, W, M>>;
  template <class Fn, class B, class C>
  static WriterT<W, M, InputOf<Fn>> divise(Fn&& h, const WriterT<W, M, B>& x, const WriterT<W, M, C>& y) {
    using A = InputOf<Fn>;
    // A writer takes no argument to run, so M's divise is called at once and no outer closure is
    // needed. The output travels with both parts: (12, w) with h giving (1, 2) becomes (1, w) and
    // (2, w).
    return {Divise<M>::divise([h = std::decay_t<Fn>(std::forward<Fn>(h))](LazyPair<A, W> p) { return lazyFanout(h, p); },
                              x.runWriterT, y.runWriterT)};
  }
};
template <class W, class M>
  requires IsDivise<M>
struct Divise<TyCon<strict::WriterT, W, M>> {
  using contravariant = Contravariant<TyCon<strict::WriterT, W, M>>;
  template <class Fn, class B, class C>
  static strict::WriterT<W, M, InputOf<Fn>> divise(Fn&& h, const strict::WriterT<W, M, B>& x, const strict::WriterT<W, M, C>& y) {
    using A = InputOf<Fn>;
    // Plain pairs here, matching what the strict runWriterT consumers take; the lazy fan-out works
    // on LazyPair and would not fit.
    return {Divise<M>::divise([h = std::decay_t<Fn>(std::forward<Fn>(h))](std::pair<A, W> p) { return strictFanout(h, p); },
                              x.runWriterT, y.runWriterT)};
  }
};
template <class R, class W, class S, class M>
  requires IsDivise<M>
struct Divise<TyCon<RWST, R, W, S, M>> {
  using contravariant = Contravariant<TyCon<RWST, R, W, S, M>>;
  template <class Fn, class B, class C>
  static RWST<R, W, S, M, InputOf<Fn>> divise(Fn&& h, const RWST<R, W, S, M, B>& x, const RWST<R, W, S, M, C>& y) {
    using A = InputOf<Fn>;
    // Both sides are run on the same e and the same st, once per run of the result.
    return {[h = std::decay_t<Fn>(std::forward<Fn>(h)), x, y](R e, Lazy<S> st) {
      // The triple is ordered value, state, output, and h acts on the value alone: (12, s, w) with
      // h giving (1, 2) is split into (1, s, w) for x and (2, s, w) for y.
      return Divise<M>::divise([h](LazyTriple<A, S, W> t) { return ::strata::contravariant::detail::lazyFanout3(h, t); }, x.runRWST(e, st),
                               y.runRWST(e, st));
    }};
  }
};
template <class R, class W, class S, class M>
  requires IsDivise<M>
struct Divise<TyCon<strict::RWST, R, W, S, M>> {
  using contravariant = Contravariant<TyCon<strict::RWST, R, W, S, M>>;
  template <class Fn, class B, class C>
  static strict::RWST<R, W, S, M, InputOf<Fn>> divise(Fn&& h, const strict::RWST<R, W, S, M, B>& x,
                                                      const strict::RWST<R, W, S, M, C>& y) {
    using A = InputOf<Fn>;
    return {[h = std::decay_t<Fn>(std::forward<Fn>(h)), x, y](R e, S st) {
      // The tuple keeps the order value, state, output of the lazy form. Exchanging S and W would
      // go unnoticed by the compiler when the two are the same type.
      return Divise<M>::divise([h](std::tuple<A, S, W> t) { return ::strata::contravariant::detail::strictFanout3(h, t); }, x.runRWST(e, st),
                               y.runRWST(e, st));
    }};
  }
};

// Optional, either and list inputs: h is applied once per value, shared by
// both sides; an input without a value reaches both sides as it is.
template <class M>
  requires IsDivise<M>
struct Divise<TyCon<MaybeT, M>> {
  using contravariant = Contravariant<TyCon<MaybeT, M>>;
  template <class Fn, class B, class C>
  static MaybeT<M, InputOf<Fn>> divise(Fn&& h, const MaybeT<M, B>& x, const MaybeT<M, C>& y) {
    using A = InputOf<Fn>;
    return {Divise<M>::divise(
        [h = std::decay_t<Fn>(std::forward<Fn>(h))](Maybe<A> o) {
          // Must come before *o, which has no value to read when o is empty. The default pair
          // holds two empty Maybes, so x and y both learn that the input was missing and h is not
          // called.
          if (!o) return std::pair<Maybe<B>, Maybe<C>>();
          auto [b, c] = std::invoke(h, *o);
          // Both parts are present whenever the input was: a Maybe holding 12, with h giving (1,
          // 2), becomes one holding 1 and one holding 2. There is no way for h to empty just one
          // side.
          return std::pair<Maybe<B>, Maybe<C>>(std::move(b), std::move(c));
        },
        x.runMaybeT, y.runMaybeT)};
  }
};
namespace detail {
// Serves both ExceptT and ErrorT, whose one field is an M-consumer of Either<E, value>. E stays
// the same on both sides, and just the value type is split.
template <class Tag, class E, class M>
struct EitherCarrierDivise {
  using contravariant = Contravariant<Tag>;
  template <class Fn, class XB, class XC>
  static App<Tag, InputOf<Fn>> divise(Fn&& h, const XB& x, const XC& y) {
    using A = InputOf<Fn>;
    using P = std::pair<Either<E, ArgOf<XB>>, Either<E, ArgOf<XC>>>;
    return App<Tag, A>{Divise<M>::divise(
        [h = std::decay_t<Fn>(std::forward<Fn>(h))](Either<E, A> v) {
          // The error is used twice so that each side gets its own copy, and h is not called. P
          // supplies the full Either types, since the value types B and C cannot be seen from an
          // error.
          if (v.isLeft()) return P(Left(v.left()), Left(v.left()));
          auto [b, c] = std::invoke(h, v.right());
          return P(Right(std::move(b)), Right(std::move(c)));
        },
        strata::detail::onlyField(x), strata::detail::onlyField(y))};
  }
};
}  // namespace detail
template <class E, class M>
  requires IsDivise<M>
struct Divise<TyCon<ExceptT, E, M>> : detail::EitherCarrierDivise<TyCon<ExceptT, E, M>, E, M> {};
template <class E, class M>
  requires IsDivise<M>
struct Divise<TyCon<ErrorT, E, M>> : detail::EitherCarrierDivise<TyCon<ErrorT, E, M>, E, M> {};
template <class M>
  requires IsDivise<M>
struct Divise<TyCon<ListT, M>> {
  using contravariant = Contravariant<TyCon<ListT, M>>;
  // M consumes whole lists, so the split turns one list into two of the same length and order. An
  // empty list gives two empty lists and h is not called.
  template <class Fn, class B, class C>
  static ListT<M, InputOf<Fn>> divise(Fn&& h, const ListT<M, B>& x, const ListT<M, C>& y) {
    using A = InputOf<Fn>;
    return {Divise<M>::divise(
        [h = std::decay_t<Fn>(std::forward<Fn>(h))](List<A> l) {
          // The pairs are kept in n so that both halves are read from one mapping of h; mapping h
          // separately for each side would apply it twice per element. If h splits 12 into (1, 2)
          // and 34 into (3, 4), the list [12, 34] gives n = [(1, 2), (3, 4)], then [1, 3] for x
          // and [2, 4] for y.
          List<std::pair<B, C>> n = list::map([h](const A& a) { return std::pair<B, C>(std::invoke(h, a)); }, l);
          return std::pair<List<B>, List<C>>(list::map([](const std::pair<B, C>& p) { return p.first; }, n),
                                             list::map([](const std::pair<B, C>& p) { return p.second; }, n));
        },
        x.runListT, y.runListT)};
  }
};

}  // namespace strata::semigroupoids
