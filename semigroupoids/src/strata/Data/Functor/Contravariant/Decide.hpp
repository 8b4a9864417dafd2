// Consumers that route each input to one of two consumers: decide(h, x, y)
// hands a Left content to x and a Right content to y. Needs neither a unit
// consumer nor one of the empty type.
//
//   namespace sg = strata::semigroupoids;
//   auto p = sg::decided(Predicate<Int>(isEven), Predicate<String>(nonEmpty));   // on Either<Int, String>
//
// Interface Decide<F> (requires Contravariant<F>, its record `contravariant`):
//   decide(h, x, y)   no default; h has one declared parameter type.
// Law: decide is associative up to regrouping the choice.
// Implemented for Comparison, Equivalence, Predicate, Proxy (their choose),
// Op (only the chosen consumer runs), WrappedDivisible, the generic forms
// U1, V1, Rec1, M1, :*:, :.:, Alt, Backwards, Reverse, IdentityT,
// functor::Product, Compose (outer Apply) and the reader, state, writer and
// RWS carriers; MaybeT and ListT route through the inner type's divise, so
// an input that carries no value still reaches both consumers.
#pragma once

#include "strata/Data/Functor/Contravariant/Divise.hpp"

namespace strata::semigroupoids {

template <class F>
struct Decide;  // no primary: no implementation

namespace detail {
inline Either<Int, Int> probeChoice(Int x) { return Left(x); }
}  // namespace detail

template <class F>
concept IsDecide = IsContravariant<F> && requires(const App<F, Int>& x) {
  typename Decide<F>::contravariant;
  { Decide<F>::decide(detail::probeChoice, x, x) } -> std::same_as<App<F, Int>>;
};

template <class Fn, class FB, class FC>
  requires IsDecide<TagOf<FB>>
auto decide(Fn&& h, const FB& x, const FC& y) {
  return Decide<TagOf<FB>>::decide(std::forward<Fn>(h), x, y);
}
template <class F, class Fn, class FB, class FC>
auto decideAt(Fn&& h, const FB& x, const FC& y) {
  return Decide<F>::decide(std::forward<Fn>(h), x, y);
}
template <class FB, class FC>
auto decided(const FB& x, const FC& y) {
  using E = Either<ArgOf<FB>, ArgOf<FC>>;
  return decide([](E e) { return e; }, x, y);
}
template <class Gen, class Fn, class FB, class FC>
auto gdecide(Fn&& h, const FB& x, const FC& y) {
  auto rx = Gen::from1(x);
  return Gen::to1(Decide<TagOf<decltype(rx)>>::decide(std::forward<Fn>(h), rx, Gen::from1(y)));
}
template <class Gen, class FB, class FC>
auto gdecided(const FB& x, const FC& y) {
  using E = Either<ArgOf<FB>, ArgOf<FC>>;
  return gdecide<Gen>([](E e) { return e; }, x, y);
}

namespace detail {
template <class F>
struct DecideByChoose {
  using contravariant = Contravariant<F>;
  template <class Fn, class FB, class FC>
  static auto decide(Fn&& h, const FB& x, const FC& y) {
    return ::strata::contravariant::Decidable<F>::choose(std::forward<Fn>(h), x, y);
  }
};
}  // namespace detail

template <>
struct Decide<TyCon<Comparison>> : detail::DecideByChoose<TyCon<Comparison>> {};
template <>
struct Decide<TyCon<Equivalence>> : detail::DecideByChoose<TyCon<Equivalence>> {};
template <>
struct Decide<TyCon<Predicate>> : detail::DecideByChoose<TyCon<Predicate>> {};
template <>
struct Decide<TyProxy> : detail::DecideByChoose<TyProxy> {};
// Only the chosen consumer runs; nothing is asked of r.
template <class R>
struct Decide<TyCon<Op, R>> {
  using contravariant = Contravariant<TyCon<Op, R>>;
  template <class Fn, class B, class C>
  static Op<R, InputOf<Fn>> decide(Fn&& h, const Op<R, B>& x, const Op<R, C>& y) {
    using A = InputOf<Fn>;
    return Op<R, A>(Function<R(A)>([h = std::decay_t<Fn>(std::forward<Fn>(h)), x, y](A a) {
      auto e = std::invoke(h, a);
      return e.isLeft() ? x.getOp(e.left()) : y.getOp(e.right());
    }));
  }
};
template <class F>
  requires contravariant::IsDecidable<F>
struct Decide<TyCon<WrappedDivisible, F>> {
  using contravariant = Contravariant<TyCon<WrappedDivisible, F>>;
  template <class Fn, class B, class C>
  static WrappedDivisible<F, InputOf<Fn>> decide(Fn&& h, const WrappedDivisible<F, B>& x, const WrappedDivisible<F, C>& y) {
    return WrappedDivisible<F, InputOf<Fn>>(
        ::strata::contravariant::Decidable<F>::choose(std::forward<Fn>(h), x.unwrapDivisible, y.unwrapDivisible));
  }
};

template <>
struct Decide<generics::TyU1> {
  using contravariant = Contravariant<generics::TyU1>;
  template <class Fn>
  static generics::U1 decide(Fn&&, generics::U1, generics::U1) {
    return {};
  }
};
template <>
struct Decide<generics::TyV1> {
  using contravariant = Contravariant<generics::TyV1>;
  template <class Fn>
  static generics::V1 decide(Fn&&, const generics::V1& x, const generics::V1&) {
    return x;
  }
};

namespace detail {
template <class G>
struct DecideOp {
  using Carry = cv::Route;
  template <class Fn, class B, class C>
  static auto combine(Fn&& h, const B& b, const C& c) {
    return Decide<G>::decide(std::forward<Fn>(h), b, c);
  }
};
template <class Tag, class Shape>
struct DecideBy {
  using contravariant = Contravariant<Tag>;
  template <class Fn, class X, class Y>
  static auto decide(Fn&& h, const X& x, const Y& y) {
    return Shape::combine(std::forward<Fn>(h), x, y);
  }
};
template <class Tag, class M>
using DelegateDecide = DecideBy<Tag, cv::DelegateShape<DecideOp, Tag, M>>;
}  // namespace detail
template <class F>
  requires IsDecide<F>
struct Decide<TyCon<strata::Alt, F>> : detail::DelegateDecide<TyCon<strata::Alt, F>, F> {};
template <class F>
  requires IsDecide<F>
struct Decide<TyCon<Backwards, F>> : detail::DelegateDecide<TyCon<Backwards, F>, F> {};
template <class F>
  requires IsDecide<F>
struct Decide<TyCon<Reverse, F>> : detail::DelegateDecide<TyCon<Reverse, F>, F> {};
template <class F>
  requires IsDecide<F>
struct Decide<TyCon<IdentityT, F>> : detail::DelegateDecide<TyCon<IdentityT, F>, F> {};
template <class F>
  requires IsDecide<F>
struct Decide<generics::TyRec1<F>> : detail::DelegateDecide<generics::TyRec1<F>, F> {};
template <class K, class Meta, class X>
  requires IsDecide<X>
struct Decide<generics::TyM1<K, Meta, X>> {
  using contravariant = Contravariant<generics::TyM1<K, Meta, X>>;
  template <class Fn, class WB, class WC>
  static auto decide(Fn&& h, const WB& x, const WC& y) {
    auto inner = Decide<X>::decide(std::forward<Fn>(h), x.unM1, y.unM1);
    return generics::M1<K, Meta, decltype(inner)>{inner};
  }
};

// Each component decided with the same h: the generic form never chooses
// between constructors.
template <class F, class G>
  requires IsDecide<F> && IsDecide<G>
struct Decide<TyCon<functor::Product, F, G>>
    : detail::DecideBy<TyCon<functor::Product, F, G>, detail::cv::ProductShape<detail::DecideOp, F, G>> {};
template <class X, class Y>
  requires IsDecide<X> && IsDecide<Y>
struct Decide<generics::TyProduct<X, Y>> {
  using contravariant = Contravariant<generics::TyProduct<X, Y>>;
  template <class Fn, class PB, class PC>
  static auto decide(Fn&& h, const PB& x, const PC& y) {
    auto l = Decide<X>::decide(h, x.first, y.first);
    auto r = Decide<Y>::decide(h, x.second, y.second);
    return generics::Product<decltype(l), decltype(r)>{l, r};
  }
};
template <class F, class G>
  requires IsApply<F> && IsDecide<G>
struct Decide<TyCon<Compose, F, G>>
    : detail::DecideBy<TyCon<Compose, F, G>, detail::cv::ComposeShape<detail::DecideOp, detail::LiftF2, F, G>> {};
template <class F, class I>
  requires IsApply<F> && IsDecide<I>
struct Decide<generics::TyComp1<F, I>> {
  using contravariant = Contravariant<generics::TyComp1<F, I>>;
  template <class Fn, class CB, class CC>
  static auto decide(Fn&& h, const CB& x, const CC& y) {
    auto r = detail::cv::liftInnerWith<detail::LiftF2<F>, detail::DecideOp<I>>(std::decay_t<Fn>(h), x.unComp1, y.unComp1);
    return generics::Comp1<decltype(r)>{r};
  }
};

// --- Transformer carriers: contravariant's routings, over Decide ------------------------

template <class R, class M>
  requires IsDecide<M>
struct Decide<TyCon<ReaderT, R, M>>
    : detail::DecideBy<TyCon<ReaderT, R, M>, detail::cv::ReaderShape<detail::DecideOp, R, M>> {};
template <class S, class M>
  requires IsDecide<M>
struct Decide<TyCon<StateT, S, M>>
    : detail::DecideBy<TyCon<StateT, S, M>, detail::cv::StateShape<detail::DecideOp, S, M>> {};
template <class S, class M>
  requires IsDecide<M>
struct Decide<TyCon<strict::StateT, S, M>>
    : detail::DecideBy<TyCon<strict::StateT, S, M>, detail::cv::StrictStateShape<detail::DecideOp, S, M>> {};
template <class W, class M>
  requires IsDecide<M>
struct Decide<TyCon<WriterT, W, M>>
    : detail::DecideBy<TyCon<WriterT, W, M>, detail::cv::WriterShape<detail::DecideOp, W, M>> {};
template <class W, class M>
  requires IsDecide<M>
struct Decide<TyCon<strict::WriterT, W, M>>
    : detail::DecideBy<TyCon<strict::WriterT, W, M>, detail::cv::StrictWriterShape<detail::DecideOp, W, M>> {};
template <class R, class W, class S, class M>
  requires IsDecide<M>
struct Decide<TyCon<RWST, R, W, S, M>>
    : detail::DecideBy<TyCon<RWST, R, W, S, M>, detail::cv::RWSShape<detail::DecideOp, R, W, S, M>> {};
template <class R, class W, class S, class M>
  requires IsDecide<M>
struct Decide<TyCon<strict::RWST, R, W, S, M>>
    : detail::DecideBy<TyCon<strict::RWST, R, W, S, M>, detail::cv::StrictRWSShape<detail::DecideOp, R, W, S, M>> {};

// Both sides through M's divise: the side not chosen receives Nothing (or a
// shorter list), and h is applied at most once per value.
template <class M>
  requires IsDivise<M>
struct Decide<TyCon<MaybeT, M>>
    : detail::DecideBy<TyCon<MaybeT, M>, detail::cv::MaybeRouteShape<detail::DiviseOp, M>> {};
template <class M>
  requires IsDivise<M>
struct Decide<TyCon<ListT, M>> : detail::DecideBy<TyCon<ListT, M>, detail::cv::ListRouteShape<detail::DiviseOp, M>> {};

}  // namespace strata::semigroupoids
