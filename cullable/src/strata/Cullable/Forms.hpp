// Filtering of the generic representation forms: each form calls the same
// operation of its parts, so a type filters through its representation.
//
//   auto r = cullable::Filterable<generics::TyRep1<TyCon<Pair1>>>::filter(p, generics::from1(x));
#pragma once

#include "strata/Cullable.hpp"  // the interfaces this file implements

#include "strata/Kiln/Generics/Forms.hpp"

namespace strata::cullable {

namespace detail {
namespace gf = strata::generics;
// One body for mapMaybe and filter: `op(Part, x)` is the part's operation.
struct MapMaybeOp {
  // The function's type is fixed by the outer template, so run has only Part left to be named and
  // deduces X. A form can then write op.template run<Part>(x) without knowing which operation it
  // carries out.
  template <class Fn>
  struct With {
    Fn f;
    template <class Part, class X>
    auto run(const X& x) const {
      return Filterable<Part>::mapMaybe(f, x);
    }
  };
};
struct FilterOp {
  template <class P>
  struct With {
    // Filtering keeps the element type, so run returns the X it was given. MapMaybeOp leaves its
    // return type open because its function may change the element type.
    P f;
    template <class Part, class X>
    X run(const X& x) const {
      return Filterable<Part>::filter(f, x);
    }
  };
};
// There is no function to carry here, hence no With. The result type is deduced, since the
// elements lose their Maybe layer.
struct CatMaybesOp {
  template <class Part, class X>
  auto run(const X& x) const {
    return Filterable<Part>::catMaybes(x);
  }
};
// Self is the Filterable specialization that derives from this. It supplies a single go(op, x),
// which applies op to the parts and rebuilds the form, and the three operations below differ only
// in the op they pass. Self is still incomplete when this base is instantiated; that works because
// go is named only inside member templates, instantiated on use.
template <class Self, class Tag>
struct FormFilterable : FilterableDefaults<Self, Tag> {
  template <class X>
    requires(!std::same_as<X, DefaultProbe>)
  static auto catMaybes(const X& x) {
    return Self::go(CatMaybesOp{}, x);
  }
  template <class Fn, class X>
  static auto mapMaybe(const Fn& f, const X& x) {
    return Self::go(MapMaybeOp::With<std::decay_t<Fn>>{f}, x);
  }
  // Returning X requires go to rebuild the very type it was given. It does under FilterOp, where
  // each part's run returns its own input type: a Product<A, B> comes back as Product<A, B>.
  template <class P, class X>
  static X filter(const P& p, const X& x) {
    return Self::go(FilterOp::With<std::decay_t<P>>{p}, x);
  }
};
}  // namespace detail

template <>
struct Filterable<generics::TyV1> : detail::FormFilterable<Filterable<generics::TyV1>, generics::TyV1> {
  template <class Op>
  static generics::V1 go(const Op&, const generics::V1& x) {
    return x;
  }
};
template <>
struct Filterable<generics::TyU1> : detail::FormFilterable<Filterable<generics::TyU1>, generics::TyU1> {
  template <class Op>
  static generics::U1 go(const Op&, const generics::U1&) {
    return generics::U1{};
  }
};
// A constant holds no element positions, so op is ignored. Even when K is itself a container, its
// contents are not filtered.
template <class K>
struct Filterable<generics::TyK1<K>> : detail::FormFilterable<Filterable<generics::TyK1<K>>, generics::TyK1<K>> {
  template <class Op>
  static generics::K1<K> go(const Op&, const generics::K1<K>& x) {
    return x;
  }
};
// The wrapper is rebuilt around whatever type op returns, so a mapMaybe from Int to String
// elements changes the Rec1's argument along with the container inside.
template <class G>
  requires IsFilterable<G>
struct Filterable<generics::TyRec1<G>> : detail::FormFilterable<Filterable<generics::TyRec1<G>>, generics::TyRec1<G>> {
  template <class Op, class X>
  static auto go(const Op& op, const generics::Rec1<X>& x) {
    auto r = op.template run<G>(x.unRec1);
    return generics::Rec1<decltype(r)>{std::move(r)};
  }
};
// Kind and Meta pass unchanged into the result type; only the payload's type can differ.
template <class Kind, class Meta, class X>
  requires IsFilterable<X>
struct Filterable<generics::TyM1<Kind, Meta, X>>
    : detail::FormFilterable<Filterable<generics::TyM1<Kind, Meta, X>>, generics::TyM1<Kind, Meta, X>> {
  template <class Op, class Y>
  static auto go(const Op& op, const generics::M1<Kind, Meta, Y>& x) {
    auto r = op.template run<X>(x.unM1);
    return generics::M1<Kind, Meta, decltype(r)>{std::move(r)};
  }
};
// The two sides are filtered independently. Keeping even numbers in a product of [1, 2] and [3, 4]
// gives [2] and [4].
template <class X, class Y>
  requires IsFilterable<X> && IsFilterable<Y>
struct Filterable<generics::TyProduct<X, Y>>
    : detail::FormFilterable<Filterable<generics::TyProduct<X, Y>>, generics::TyProduct<X, Y>> {
  template <class Op, class A, class B>
  static auto go(const Op& op, const generics::Product<A, B>& x) {
    auto a = op.template run<X>(x.first);
    auto b = op.template run<Y>(x.second);
    return generics::Product<decltype(a), decltype(b)>{std::move(a), std::move(b)};
  }
};
template <class X, class Y>
  requires IsFilterable<X> && IsFilterable<Y>
struct Filterable<generics::TySum<X, Y>> : detail::FormFilterable<Filterable<generics::TySum<X, Y>>, generics::TySum<X, Y>> {
  // Only the side present is filtered, but the result type names both, so the absent side's type
  // is computed from an unevaluated call. The alternative never changes: a left value whose
  // elements are all dropped is still a left value.
  template <class Op, class A, class B>
  static auto go(const Op& op, const generics::Sum<A, B>& x) {
    using RA = decltype(op.template run<X>(std::declval<const A&>()));
    using RB = decltype(op.template run<Y>(std::declval<const B&>()));
    using S = generics::Sum<RA, RB>;
    if (x.isL1()) return S(generics::L1<RA>{op.template run<X>(x.l1())});
    return S(generics::R1<RB>{op.template run<Y>(x.r1())});
  }
};
// The outer container needs only a Functor because nothing is removed from it; elements are
// dropped inside the inner containers. Keeping even numbers in [[1, 2], [3]] gives [[2], []], with
// the emptied inner list still in place.
template <class G, class I>
  requires IsFunctor<G> && IsFilterable<I>
struct Filterable<generics::TyComp1<G, I>>
    : detail::FormFilterable<Filterable<generics::TyComp1<G, I>>, generics::TyComp1<G, I>> {
  template <class Op, class X>
  static auto go(const Op& op, const generics::Comp1<X>& x) {
    // The lambda holds its own copy of op, since a lazy outer container may call it after go has
    // returned.
    auto r = Functor<G>::fmap([op](const auto& inner) { return op.template run<I>(inner); }, x.unComp1);
    return generics::Comp1<decltype(r)>{std::move(r)};
  }
};

// Cullable: the parts' own wither, witherM or filterA, rewrapped through
// fmap; a product's left part runs first; a composition's outer container
// is traversed by mapM for witherM and by traverse otherwise.
template <>
struct Cullable<generics::TyV1> : CullableDefaults<Cullable<generics::TyV1>, generics::TyV1> {
  // H is named by the caller. With no elements to visit, the function is never called and pure
  // adds no effects.
  template <class H, class Fn>
  static auto wither(Fn&&, const generics::V1& x) {
    return Applicative<H>::pure(x);
  }
};
template <>
struct Cullable<generics::TyU1> : CullableDefaults<Cullable<generics::TyU1>, generics::TyU1> {
  template <class H, class Fn>
  static auto wither(Fn&&, const generics::U1&) {
    return Applicative<H>::pure(generics::U1{});
  }
};
template <class K>
struct Cullable<generics::TyK1<K>> : CullableDefaults<Cullable<generics::TyK1<K>>, generics::TyK1<K>> {
  // The constant is lifted as it stands: its contents are not visited, even if K is a container.
  template <class H, class Fn>
  static auto wither(Fn&&, const generics::K1<K>& x) {
    return Applicative<H>::pure(x);
  }
};
template <class G>
  requires IsCullable<G>
struct Cullable<generics::TyRec1<G>> : detail::PartwiseCullable<Cullable<generics::TyRec1<G>>, generics::TyRec1<G>> {
  // Here op.run returns its result inside Op::action, so the constructor is put back with fmap,
  // which adds no effects of its own. The lambda's parameter is a const reference, and decay_t
  // recovers the plain type for the wrapper.
  template <class Op, class X>
  static auto go(const Op& op, const generics::Rec1<X>& x) {
    return Functor<typename Op::action>::fmap([](const auto& r) { return generics::Rec1<std::decay_t<decltype(r)>>{r}; },
                                              op.template run<G>(x.unRec1));
  }
};
template <class Kind, class Meta, class X>
  requires IsCullable<X>
struct Cullable<generics::TyM1<Kind, Meta, X>>
    : detail::PartwiseCullable<Cullable<generics::TyM1<Kind, Meta, X>>, generics::TyM1<Kind, Meta, X>> {
  template <class Op, class Y>
  static auto go(const Op& op, const generics::M1<Kind, Meta, Y>& x) {
    return Functor<typename Op::action>::fmap(
        [](const auto& r) { return generics::M1<Kind, Meta, std::decay_t<decltype(r)>>{r}; }, op.template run<X>(x.unM1));
  }
};
template <class X, class Y>
  requires IsCullable<X> && IsCullable<Y>
struct Cullable<generics::TyProduct<X, Y>>
    : detail::PartwiseCullable<Cullable<generics::TyProduct<X, Y>>, generics::TyProduct<X, Y>> {
  template <class Op, class A, class B>
  static auto go(const Op& op, const generics::Product<A, B>& x) {
    // C++ leaves open which of the two operands is built first; the effects are ordered by their
    // positions in liftA2. Under an action type such as Maybe, a failure on either side fails the
    // whole product.
    return Applicative<typename Op::action>::liftA2(
        [](const auto& a, const auto& b) {
          return generics::Product<std::decay_t<decltype(a)>, std::decay_t<decltype(b)>>{a, b};
        },
        op.template run<X>(x.first), op.template run<Y>(x.second));
  }
};
template <class X, class Y>
  requires IsCullable<X> && IsCullable<Y>
struct Cullable<generics::TySum<X, Y>> : detail::PartwiseCullable<Cullable<generics::TySum<X, Y>>, generics::TySum<X, Y>> {
  // ArgOf takes the result type out of the action type, so both branches return the same H of S.
  // The absent side contributes its type only, and none of its actions run.
  template <class Op, class A, class B>
  static auto go(const Op& op, const generics::Sum<A, B>& x) {
    using H = typename Op::action;
    using RA = ArgOf<decltype(op.template run<X>(std::declval<const A&>()))>;
    using RB = ArgOf<decltype(op.template run<Y>(std::declval<const B&>()))>;
    using S = generics::Sum<RA, RB>;
    if (x.isL1()) return Functor<H>::fmap([](const RA& a) { return S(generics::L1<RA>{a}); }, op.template run<X>(x.l1()));
    return Functor<H>::fmap([](const RB& b) { return S(generics::R1<RB>{b}); }, op.template run<Y>(x.r1()));
  }
};
// The outer container must be Traversable, not just a Functor, because each inner run yields an
// action and these have to be combined into one.
template <class G, class I>
  requires IsTraversable<G> && IsCullable<I>
struct Cullable<generics::TyComp1<G, I>>
    : detail::PartwiseCullable<Cullable<generics::TyComp1<G, I>>, generics::TyComp1<G, I>> {
  template <class Op, class X>
  static auto go(const Op& op, const generics::Comp1<X>& x) {
    // t is one action whose result is the outer container of culled inner ones; the fmap below
    // only adds Comp1. At Maybe, a single inner Nothing makes the whole result Nothing.
    auto t = Op::template across<G>([op](const auto& inner) { return op.template run<I>(inner); }, x.unComp1);
    return Functor<typename Op::action>::fmap([](const auto& r) { return generics::Comp1<std::decay_t<decltype(r)>>{r}; }, t);
  }
};

}  // namespace strata::cullable
