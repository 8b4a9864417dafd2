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

#include "strata/Data/Functor/Bind/Class.hpp"
#include "strata/Data/Functor/Contravariant/Divisible.hpp"
#include "strata/Kiln/Generics/Forms.hpp"
#include "strata/Kiln/Records.hpp"

#include <cstdlib>

namespace strata::semigroupoids {

template <class F>
struct Divise;  // no primary: no implementation

using contravariant::InputOf;
using contravariant::lazyFanout;
using contravariant::strictFanout;

namespace detail {
inline std::pair<Int, Int> probeSplit(Int x) { return {x, x}; }
}  // namespace detail

template <class F>
concept IsDivise = IsContravariant<F> && requires(const App<F, Int>& x) {
  typename Divise<F>::contravariant;
  { Divise<F>::divise(detail::probeSplit, x, x) } -> std::same_as<App<F, Int>>;
};

template <class Fn, class FB, class FC>
  requires IsDivise<TagOf<FB>>
auto divise(Fn&& h, const FB& x, const FC& y) {
  return Divise<TagOf<FB>>::divise(std::forward<Fn>(h), x, y);
}
template <class F, class Fn, class FB, class FC>
auto diviseAt(Fn&& h, const FB& x, const FC& y) {
  return Divise<F>::divise(std::forward<Fn>(h), x, y);
}
// A consumer of pairs: first components to x, second to y.
template <class FA, class FB>
auto divised(const FA& x, const FB& y) {
  using P = std::pair<ArgOf<FA>, ArgOf<FB>>;
  return divise([](P p) { return p; }, x, y);
}
// Through the representation, built only when the result is first used;
// Gen supplies from1 and to1.
template <class Gen, class Fn, class FB, class FC>
auto gdivise(Fn&& h, const FB& x, const FC& y) {
  auto rx = Gen::from1(x);
  return Gen::to1(Divise<TagOf<decltype(rx)>>::divise(std::forward<Fn>(h), rx, Gen::from1(y)));
}
template <class Gen, class FA, class FB>
auto gdivised(const FA& x, const FB& y) {
  using P = std::pair<ArgOf<FA>, ArgOf<FB>>;
  return gdivise<Gen>([](P p) { return p; }, x, y);
}

// Every Divisible (Decidable) type as a Divise (Decide, Conclude) type.
template <class F, class A>
struct WrappedDivisible {
  App<F, A> unwrapDivisible;
  explicit WrappedDivisible(App<F, A> x) : unwrapDivisible(std::move(x)) {}
};
template <class FA>
WrappedDivisible<TagOf<FA>, ArgOf<FA>> WrapDivisible(FA x) {
  return WrappedDivisible<TagOf<FA>, ArgOf<FA>>(std::move(x));
}

}  // namespace strata::semigroupoids

namespace strata {

template <class F>
  requires IsContravariant<F>
struct Contravariant<TyCon<semigroupoids::WrappedDivisible, F>> {
  template <class Fn, class A>
  static semigroupoids::WrappedDivisible<F, kiln::ParamOf_t<Fn>> contramap(Fn&& f, const semigroupoids::WrappedDivisible<F, A>& w) {
    return semigroupoids::WrappedDivisible<F, kiln::ParamOf_t<Fn>>(Contravariant<F>::contramap(std::forward<Fn>(f), w.unwrapDivisible));
  }
};

}  // namespace strata

namespace strata::semigroupoids {

// --- Fixed consumers: their divide of Divisible ----------------------------------------

namespace detail {
template <class F>
struct DiviseByDivide {
  using contravariant = Contravariant<F>;
  template <class Fn, class FB, class FC>
  static auto divise(Fn&& h, const FB& x, const FC& y) {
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
    return Op<R, A>(Function<R(A)>([h = std::decay_t<Fn>(std::forward<Fn>(h)), x, y](A a) {
      auto [b, c] = std::invoke(h, a);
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
    return W<K, InputOf<Fn>>(Semigroup<K>::sappend(strata::kiln::onlyField(x), strata::kiln::onlyField(y)));
  }
};
}  // namespace detail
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
//
// The carriers' splits are contravariant's shapes, here over Divise.

namespace detail {
namespace cv = ::strata::contravariant::detail;
template <class G>
struct DiviseOp {
  using Carry = cv::Fanout;
  template <class Fn, class B, class C>
  static auto combine(Fn&& h, const B& b, const C& c) {
    return Divise<G>::divise(std::forward<Fn>(h), b, c);
  }
};
// Compositions need only the outer Apply.
template <class F>
struct LiftF2 {
  template <class Fn, class X, class Y>
  static auto lift2(Fn&& f, const X& x, const Y& y) {
    return Apply<F>::liftF2(std::forward<Fn>(f), x, y);
  }
};
template <class Tag, class Shape>
struct DiviseBy {
  using contravariant = Contravariant<Tag>;
  template <class Fn, class X, class Y>
  static auto divise(Fn&& h, const X& x, const Y& y) {
    return Shape::combine(std::forward<Fn>(h), x, y);
  }
};
template <class Tag, class M>
using DelegateDivise = DiviseBy<Tag, cv::DelegateShape<DiviseOp, Tag, M>>;
}  // namespace detail
template <class F>
  requires IsDivise<F>
struct Divise<TyCon<strata::Alt, F>> : detail::DelegateDivise<TyCon<strata::Alt, F>, F> {};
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
    return generics::M1<K, Meta, decltype(inner)>{inner};
  }
};

// --- Products and compositions ---------------------------------------------------------

template <class F, class G>
  requires IsDivise<F> && IsDivise<G>
struct Divise<TyCon<functor::Product, F, G>>
    : detail::DiviseBy<TyCon<functor::Product, F, G>, detail::cv::ProductShape<detail::DiviseOp, F, G>> {};
template <class X, class Y>
  requires IsDivise<X> && IsDivise<Y>
struct Divise<generics::TyProduct<X, Y>> {
  using contravariant = Contravariant<generics::TyProduct<X, Y>>;
  template <class Fn, class PB, class PC>
  static auto divise(Fn&& h, const PB& x, const PC& y) {
    auto l = Divise<X>::divise(h, x.first, y.first);
    auto r = Divise<Y>::divise(h, x.second, y.second);
    return generics::Product<decltype(l), decltype(r)>{l, r};
  }
};
template <class F, class G>
  requires IsApply<F> && IsDivise<G>
struct Divise<TyCon<Compose, F, G>>
    : detail::DiviseBy<TyCon<Compose, F, G>, detail::cv::ComposeShape<detail::DiviseOp, detail::LiftF2, F, G>> {};
template <class F, class I>
  requires IsApply<F> && IsDivise<I>
struct Divise<generics::TyComp1<F, I>> {
  using contravariant = Contravariant<generics::TyComp1<F, I>>;
  template <class Fn, class CB, class CC>
  static auto divise(Fn&& h, const CB& x, const CC& y) {
    auto r = detail::cv::liftInnerWith<detail::LiftF2<F>, detail::DiviseOp<I>>(std::decay_t<Fn>(h), x.unComp1, y.unComp1);
    return generics::Comp1<decltype(r)>{r};
  }
};

// --- Transformer carriers: both consumers see the same environment and state -------------

template <class R, class M>
  requires IsDivise<M>
struct Divise<TyCon<ReaderT, R, M>>
    : detail::DiviseBy<TyCon<ReaderT, R, M>, detail::cv::ReaderShape<detail::DiviseOp, R, M>> {};
template <class S, class M>
  requires IsDivise<M>
struct Divise<TyCon<StateT, S, M>>
    : detail::DiviseBy<TyCon<StateT, S, M>, detail::cv::StateShape<detail::DiviseOp, S, M>> {};
template <class S, class M>
  requires IsDivise<M>
struct Divise<TyCon<strict::StateT, S, M>>
    : detail::DiviseBy<TyCon<strict::StateT, S, M>, detail::cv::StrictStateShape<detail::DiviseOp, S, M>> {};
template <class W, class M>
  requires IsDivise<M>
struct Divise<TyCon<WriterT, W, M>>
    : detail::DiviseBy<TyCon<WriterT, W, M>, detail::cv::WriterShape<detail::DiviseOp, W, M>> {};
template <class W, class M>
  requires IsDivise<M>
struct Divise<TyCon<strict::WriterT, W, M>>
    : detail::DiviseBy<TyCon<strict::WriterT, W, M>, detail::cv::StrictWriterShape<detail::DiviseOp, W, M>> {};
template <class R, class W, class S, class M>
  requires IsDivise<M>
struct Divise<TyCon<RWST, R, W, S, M>>
    : detail::DiviseBy<TyCon<RWST, R, W, S, M>, detail::cv::RWSShape<detail::DiviseOp, R, W, S, M>> {};
template <class R, class W, class S, class M>
  requires IsDivise<M>
struct Divise<TyCon<strict::RWST, R, W, S, M>>
    : detail::DiviseBy<TyCon<strict::RWST, R, W, S, M>, detail::cv::StrictRWSShape<detail::DiviseOp, R, W, S, M>> {};

// Optional, either and list inputs: h is applied once per value, shared by
// both sides; an input without a value reaches both sides as it is.
template <class M>
  requires IsDivise<M>
struct Divise<TyCon<MaybeT, M>>
    : detail::DiviseBy<TyCon<MaybeT, M>, detail::cv::MaybeSplitShape<detail::DiviseOp, M>> {};
template <class E, class M>
  requires IsDivise<M>
struct Divise<TyCon<ExceptT, E, M>>
    : detail::DiviseBy<TyCon<ExceptT, E, M>, detail::cv::EitherSplitShape<detail::DiviseOp, TyCon<ExceptT, E, M>, E, M>> {};
template <class E, class M>
  requires IsDivise<M>
struct Divise<TyCon<ErrorT, E, M>>
    : detail::DiviseBy<TyCon<ErrorT, E, M>, detail::cv::EitherSplitShape<detail::DiviseOp, TyCon<ErrorT, E, M>, E, M>> {};
template <class M>
  requires IsDivise<M>
struct Divise<TyCon<ListT, M>> : detail::DiviseBy<TyCon<ListT, M>, detail::cv::ListSplitShape<detail::DiviseOp, M>> {};

}  // namespace strata::semigroupoids
