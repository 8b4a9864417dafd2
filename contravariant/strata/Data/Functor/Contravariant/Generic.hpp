// Consumers of whole data types from their generic representation, for any
// Decidable F: one consumer per field type (given for every type that meets
// an interface Q) is combined with divide across a constructor's fields and
// with choose across the constructors. With Comparison this is the
// structural ordering, with Equivalence the structural equality, with
// Predicate a test that every field passes.
//
//   auto cmp = deciding<TyCon<Comparison>>(Proxy<OrdInterface>{}, []<class B>(std::type_identity<B>) {
//     return Comparison<B>([](B x, B y) { return strata::compare(x, y); });
//   });                                                   // a Comparison<T> for a described T
//   Ordering o = deciding<TyCon<Comparison>, T>(...).getComparison(a, b);
//
// Q is a type with `template <class B> static constexpr bool holds`. The
// q-consumer c is called as c(std::type_identity<B>{}) for each field type B
// and gives an App<F, B>. The representation is first rearranged (swizzle):
// every sum node becomes a generic::Sum holding an Either, every product a
// generic::Prod holding a pair. Compositions (Comp1) have no place in it.
#pragma once

#include <type_traits>

#include "strata/Data/Functor/Contravariant/Divisible.hpp"
#include "strata/Kiln/Generics/List.hpp"
#include "strata/StackRoom.hpp"
#include "strata/Kiln/Records.hpp"

namespace strata::contravariant {

// Ready interfaces: total order and equality.
struct OrdInterface {
  template <class B>
  static constexpr bool holds = std::totally_ordered<B>;
};
struct EqInterface {
  template <class B>
  static constexpr bool holds = std::equality_comparable<B>;
};

namespace generic {
// f ::+: g and f ::*: g.
template <class F, class G>
struct Sum {
  Either<F, G> unSum;
};
template <class F, class G>
struct Prod {
  std::pair<F, G> unProd;
};

template <class R>
struct Swizzle {
  using type = R;
  static const R& swizzle(const R& v) { return v; }
};
template <class R>
using Swizzled = typename Swizzle<R>::type;

template <class K, class Meta, class X>
struct Swizzle<generics::M1<K, Meta, X>> {
  using type = generics::M1<K, Meta, Swizzled<X>>;
  static type swizzle(const generics::M1<K, Meta, X>& v) { return type{Swizzle<X>::swizzle(v.unM1)}; }
};
template <class X, class Y>
struct Swizzle<generics::Sum<X, Y>> {
  using type = Sum<Swizzled<X>, Swizzled<Y>>;
  static type swizzle(const generics::Sum<X, Y>& v) {
    using E = Either<Swizzled<X>, Swizzled<Y>>;
    return type{v.isL1() ? E(Left(Swizzle<X>::swizzle(v.l1()))) : E(Right(Swizzle<Y>::swizzle(v.r1())))};
  }
};
template <class X, class Y>
struct Swizzle<generics::Product<X, Y>> {
  using type = Prod<Swizzled<X>, Swizzled<Y>>;
  static type swizzle(const generics::Product<X, Y>& v) {
    return type{{Swizzle<X>::swizzle(v.first), Swizzle<Y>::swizzle(v.second)}};
  }
};
template <class FGP>
struct Swizzle<generics::Comp1<FGP>> {
  static_assert(!sizeof(FGP*), "a representation with a composition has no generic deciding");
};

template <class R>
auto swizzle(const R& v) {
  return Swizzled<R>(Swizzle<R>::swizzle(v));
}
}  // namespace generic

// A value of no type: it cannot exist, so this never returns.
[[noreturn]] Void absurd1(const generics::V1&);

template <class Q, class R>
struct GDeciding;  // by node of the rearranged representation
template <class Q, class R>
struct GDeciding1;
template <class Q, class Tag>
struct Deciding1;

namespace detail {
// The consumer of a node, built once per use of the result.
template <class Q, class R>
struct GDecide;

template <class Q>
struct GDecide<Q, generics::U1> {
  template <class F, class C, class... Par>
  static App<F, generics::U1> at(const C&, const Par&...) {
    return Divisible<F>::template conquer<generics::U1>();
  }
};
template <class Q>
struct GDecide<Q, generics::V1> {
  template <class F, class C, class... Par>
  static App<F, generics::V1> at(const C&, const Par&...) {
    return Decidable<F>::template lose<generics::V1>([](generics::V1 v) -> Void { absurd1(v); });
  }
};
template <class Q, class B>
struct GDecide<Q, generics::K1<B>> {
  static_assert(Q::template holds<B>, "a field type does not meet the interface");
  template <class F, class C, class... Par>
  static App<F, generics::K1<B>> at(const C& c, const Par&...) {
    return Contravariant<F>::contramap([](generics::K1<B> k) { return k.unK1; }, c(std::type_identity<B>{}));
  }
};
template <class Q, class K, class Meta, class X>
struct GDecide<Q, generics::M1<K, Meta, X>> {
  template <class F, class C, class... Par>
  static App<F, generics::M1<K, Meta, X>> at(const C& c, const Par&... r) {
    return Contravariant<F>::contramap([](generics::M1<K, Meta, X> m) { return m.unM1; },
                                       GDecide<Q, X>::template at<F>(c, r...));
  }
};
template <class Q, class X, class Y>
struct GDecide<Q, generic::Prod<X, Y>> {
  template <class F, class C, class... Par>
  static App<F, generic::Prod<X, Y>> at(const C& c, const Par&... r) {
    return Divisible<F>::divide([](generic::Prod<X, Y> p) { return p.unProd; }, GDecide<Q, X>::template at<F>(c, r...),
                                GDecide<Q, Y>::template at<F>(c, r...));
  }
};
template <class Q, class X, class Y>
struct GDecide<Q, generic::Sum<X, Y>> {
  template <class F, class C, class... Par>
  static App<F, generic::Sum<X, Y>> at(const C& c, const Par&... r) {
    return Decidable<F>::choose([](generic::Sum<X, Y> s) { return s.unSum; }, GDecide<Q, X>::template at<F>(c, r...),
                                GDecide<Q, Y>::template at<F>(c, r...));
  }
};
// One-argument nodes: the parameter's consumer r, and a nested structure
// decided by its own Deciding1.
template <class Q, class P>
struct GDecide<Q, generics::Par1<P>> {
  template <class F, class C, class FP>
  static App<F, generics::Par1<P>> at(const C&, const FP& r) {
    return Contravariant<F>::contramap([](generics::Par1<P> x) { return x.unPar1; }, r);
  }
};
// A consumer built on its first use, so that a recursive type (a list's
// rest is a list) does not build its consumers without end. The function
// consumers defer; any other F builds at once.
template <class F>
struct Deferred {
  template <class Build>
  static auto make(const Build& build) {
    return build();
  }
};
// A consumer whose one field is a stored function: the function of the
// consumer built on first use.
struct DeferredFunction {
  template <class Build>
  static auto make(const Build& build) {
    using T = ResultOf<const Build&>;
    Lazy<T> p = lazy(build);
    // Applying it recurses once per level of a nested value (a list's
    // rest), so each application checks for stack room.
    return T([p](const auto&... a) { return withStackRoom([&] { return strata::kiln::onlyField(p.force())(a...); }); });
  }
};
template <>
struct Deferred<TyCon<Predicate>> : DeferredFunction {};
template <>
struct Deferred<TyCon<Comparison>> : DeferredFunction {};
template <>
struct Deferred<TyCon<Equivalence>> : DeferredFunction {};
template <class R>
struct Deferred<TyCon<Op, R>> : DeferredFunction {};

template <class Q, class GP>
struct GDecide<Q, generics::Rec1<GP>> {
  template <class F, class C, class FP>
  static App<F, generics::Rec1<GP>> at(const C& c, const FP& r) {
    auto inner = Deferred<F>::make([c, r] { return Deciding1<Q, TagOf<GP>>::template deciding1<F>(Proxy<Q>{}, c, r); });
    return Contravariant<F>::contramap([](generics::Rec1<GP> x) { return x.unRec1; }, inner);
  }
};
}  // namespace detail

template <class Q, class R>
struct GDeciding {
  template <class F, class C>
    requires IsDecidable<F>
  static App<F, R> gdeciding(Proxy<Q>, const C& c) {
    return detail::GDecide<Q, R>::template at<F>(c);
  }
};
template <class Q, class R>
struct GDeciding1 {
  template <class F, class C, class FP>
    requires IsDecidable<F>
  static App<F, R> gdeciding1(Proxy<Q>, const C& c, const FP& r) {
    return detail::GDecide<Q, R>::template at<F>(c, r);
  }
};

// The consumer of a whole type: its representation, rearranged, decided.
template <class Q, class A>
  requires generics::IsGeneric<A>
struct Deciding {
  using SwRep = generic::Swizzled<generics::Rep<A>>;
  template <class F, class C>
    requires IsDecidable<F>
  static App<F, A> deciding(Proxy<Q> p, const C& c) {
    return Contravariant<F>::contramap([](A a) { return generic::swizzle(generics::from(a)); },
                                       GDeciding<Q, SwRep>::template gdeciding<F>(p, c));
  }
};
template <class Q, class Tag>
struct Deciding1 {
  template <class F, class C, class FP>
    requires IsDecidable<F>
  static App<F, App<Tag, ArgOf<FP>>> deciding1(Proxy<Q> p, const C& c, const FP& r) {
    using P = ArgOf<FP>;
    using SwRep = generic::Swizzled<generics::Rep1<Tag, P>>;
    return Contravariant<F>::contramap(
        [](App<Tag, P> x) { return generic::swizzle(generics::Generic1<Tag>::template from1<P>(x)); },
        GDeciding1<Q, SwRep>::template gdeciding1<F>(p, c, r));
  }
};

// deciding<F, A>(proxy, c) and deciding1<F, Tag>(proxy, c, r); the proxy
// only names Q.
template <class F, class A, class Q, class C>
App<F, A> deciding(Proxy<Q> p, const C& c) {
  return Deciding<Q, A>::template deciding<F>(p, c);
}
template <class F, class Tag, class Q, class C, class FP>
auto deciding1(Proxy<Q> p, const C& c, const FP& r) {
  return Deciding1<Q, Tag>::template deciding1<F>(p, c, r);
}

}  // namespace strata::contravariant
