// The one-argument representation forms as constructors of their element.
// Each form has a tag whose App at P is the form at P (App<TyRec1<G>, P> is
// Rec1<App<G, P>>), and TyRep1<Tag> is the tag of Tag's whole Generic1
// representation, so Functor, Foldable, Traversable and Contravariant work
// over representations as over any container, and interfaces of later
// libraries can be given for each form.
//
//   using R = generics::TyRep1<TyCon<Pair1>>;      // App<R, P> is Rep1<TyCon<Pair1>, P>
//   auto r = Functor<R>::fmap(f, generics::from1(x));
//   Int n = strata::length(generics::from1(x));    // a form holding the element dispatches by value
//
// A value dispatches to its form's tag when the element shows in its type
// (a Par1, Rec1 or Comp1 somewhere); a form without it (U1, K1, V1 alone)
// is reached through its tag.
#pragma once

#include "strata/Data/Functor/Contravariant.hpp"
#include "strata/Data/Traversable.hpp"
#include "strata/Kiln/Generics.hpp"

namespace strata::generics {

// The parameter P is ignored, here and in the other constant tags, but it has to be there so that
// App can apply the tag as it applies a container's.
struct TyV1 {
  template <class P>
  using apply = V1;
};
struct TyU1 {
  template <class P>
  using apply = U1;
};
// The constant's type K is part of the tag, because P says nothing about it: TyK1<Int> applied at
// any P is K1<Int>.
template <class K>
struct TyK1 {
  template <class P>
  using apply = K1<K>;
};
using TyPar1 = TyCon<Par1>;
// G is the tag of an ordinary container, not of a form, so its interfaces come from Functor<G>,
// Foldable<G> and so on, and not from FormOps.
template <class G>
struct TyRec1 {
  template <class P>
  using apply = Rec1<App<G, P>>;
};
// A container G of inner forms I (f :.: g).
template <class G, class I>
struct TyComp1 {
  template <class P>
  using apply = Comp1<App<G, App<I, P>>>;
};
// Kind and Meta stay fixed while P varies, so mapping the element never loses the metadata. X is
// the tag of the form inside.
template <class Kind, class Meta, class X>
struct TyM1 {
  template <class P>
  using apply = M1<Kind, Meta, App<X, P>>;
};
// Both sides are applied at the same P: TySum<TyU1, TyPar1> at Int is Sum<U1, Par1<Int>>.
template <class X, class Y>
struct TySum {
  template <class P>
  using apply = Sum<App<X, P>, App<Y, P>>;
};
template <class X, class Y>
struct TyProduct {
  template <class P>
  using apply = Product<App<X, P>, App<Y, P>>;
};

}  // namespace strata::generics
namespace strata::platform::detail::generics {
using namespace strata::generics;
// The tag of a form applied at E, read from its structure.
template <class R, class E>
struct FormOf;
// The forms without an element match at any E. The primary template is only declared, so a type
// that is none of the forms fails to compile here instead of getting a wrong tag.
template <class E>
struct FormOf<V1, E> {
  using type = TyV1;
};
template <class E>
struct FormOf<U1, E> {
  using type = TyU1;
};
template <class K, class E>
struct FormOf<K1<K>, E> {
  using type = TyK1<K>;
};
// Both places must name the same E, so a Par1 of some other type finds no match.
template <class E>
struct FormOf<Par1<E>, E> {
  using type = TyPar1;
};
// The container's tag is read back from the applied type X through TyConOf, so X needs a TyConOf
// of its own.
template <class X, class E>
struct FormOf<Rec1<X>, E> {
  using type = TyRec1<typename TyConOf<X>::type>;
};
// TyConOf splits X into the outer container and its argument. The argument is itself a form
// applied at E, so it is read by recursion: Comp1<App<G, Par1<E>>> gives TyComp1<G, TyPar1>.
template <class X, class E>
struct FormOf<Comp1<X>, E> {
  using type = TyComp1<typename TyConOf<X>::type, typename FormOf<typename TyConOf<X>::arg, E>::type>;
};
template <class Kind, class Meta, class X, class E>
struct FormOf<M1<Kind, Meta, X>, E> {
  using type = TyM1<Kind, Meta, typename FormOf<X, E>::type>;
};
// Each side is read at the same E, so a side that does not mention the element still gets its tag:
// Sum<U1, Par1<E>> becomes TySum<TyU1, TyPar1>.
template <class X, class Y, class E>
struct FormOf<strata::generics::Sum<X, Y>, E> {
  using type = TySum<typename FormOf<X, E>::type, typename FormOf<Y, E>::type>;
};
template <class X, class Y, class E>
struct FormOf<strata::generics::Product<X, Y>, E> {
  using type = TyProduct<typename FormOf<X, E>::type, typename FormOf<Y, E>::type>;
};

// Guards the open specializations of Functor, Foldable, Traversable and Contravariant below, whose
// parameter Form would otherwise match tags that are no forms. A new form needs an entry here as
// well as in FormOf and FormOps.
template <class T>
inline constexpr bool isForm = false;
template <>
inline constexpr bool isForm<TyV1> = true;
template <>
inline constexpr bool isForm<TyU1> = true;
template <class K>
inline constexpr bool isForm<TyK1<K>> = true;
template <>
inline constexpr bool isForm<TyPar1> = true;
template <class G>
inline constexpr bool isForm<TyRec1<G>> = true;
template <class G, class I>
inline constexpr bool isForm<TyComp1<G, I>> = true;
template <class Kind, class Meta, class X>
inline constexpr bool isForm<TyM1<Kind, Meta, X>> = true;
template <class X, class Y>
inline constexpr bool isForm<TySum<X, Y>> = true;
template <class X, class Y>
inline constexpr bool isForm<TyProduct<X, Y>> = true;

// Whether a form has an interface: where every functor it holds (Rec1's,
// the outer layer of :.:) has it, so the traits answer false elsewhere
// instead of failing inside the operation.
enum class FormNeed { functor, foldable, traversable };
// Turns the enum value into the matching trait on a container tag, so that formHas is written once
// for all three interfaces.
template <FormNeed N, class G>
constexpr bool innerHas() {
  if constexpr (N == FormNeed::functor)
    return IsFunctor<G>;
  else if constexpr (N == FormNeed::foldable)
    return IsFoldable<G>;
  else
    return IsTraversable<G>;
}
// The primary answers true for any type, form or not, so it means something only together with
// isForm, as the specializations below use it.
template <FormNeed N, class Form>
inline constexpr bool formHas = true;  // V1, U1, K1, Par1
template <FormNeed N, class G>
inline constexpr bool formHas<N, TyRec1<G>> = innerHas<N, G>();
template <FormNeed N, class G, class I>
inline constexpr bool formHas<N, TyComp1<G, I>> = innerHas<N, G>() && formHas<N, I>;
template <FormNeed N, class Kind, class Meta, class X>
inline constexpr bool formHas<N, TyM1<Kind, Meta, X>> = formHas<N, X>;
// Both sides must have the interface even though a value holds one of them, because FormOps names
// the result types of both.
template <FormNeed N, class X, class Y>
inline constexpr bool formHas<N, TySum<X, Y>> = formHas<N, X> && formHas<N, Y>;
template <FormNeed N, class X, class Y>
inline constexpr bool formHas<N, TyProduct<X, Y>> = formHas<N, X> && formHas<N, Y>;

// ElementOfRep gives void where no element shows in the type, and that is the case this concept
// rules out.
template <class R>
concept ShowsElement = !std::is_void_v<typename ElementOfRep<R>::type>;

// Supplies both members of a TyConOf. For Sum<U1, Par1<Int>>, arg is Int and type is TySum<TyU1,
// TyPar1>, so App<type, arg> is the value's type again.
template <class R>
struct FormTyConOf {
  using arg = typename ElementOfRep<R>::type;
  using type = typename FormOf<R, arg>::type;
};

// The monoid a fold maps into: the image of the element the form shows, or
// of the callable's parameter where it shows none.
template <class Fn, class R>
struct FoldTarget {
  using type = ResultOf<Fn&, const ::strata::platform::detail::ParamOf_t<Fn>&>;
};
// More constrained than the primary, so it is chosen whenever the element shows. The callable is
// asked about a const element, which is how the folds below pass it.
template <class Fn, ShowsElement R>
struct FoldTarget<Fn, R> {
  using type = ResultOf<Fn&, const typename ElementOfRep<R>::type&>;
};
}  // namespace strata::platform::detail::generics
namespace strata::generics {

}  // namespace strata::generics
namespace strata::platform::detail::generics {
using namespace strata::generics;
// The element a representation is read at to find its forms.
struct FormHole {};
}  // namespace strata::platform::detail::generics
namespace strata::generics {

// The tag of Tag's one-argument representation.
template <class Tag>
using TyRep1 = typename platform::detail::generics::FormOf<Rep1<Tag, platform::detail::generics::FormHole>, platform::detail::generics::FormHole>::type;

}  // namespace strata::generics

namespace strata {

// The constraint is on the wrapped X, because the metadata holds no element. An M1 over U1 gets no
// TyConOf here, as there would be no arg to give, and must be used through its tag.
template <class Kind, class Meta, platform::detail::generics::ShowsElement X>
struct TyConOf<generics::M1<Kind, Meta, X>> : platform::detail::generics::FormTyConOf<generics::M1<Kind, Meta, X>> {};
template <class X, class Y>
  requires platform::detail::generics::ShowsElement<generics::Sum<X, Y>>
struct TyConOf<generics::Sum<X, Y>> : platform::detail::generics::FormTyConOf<generics::Sum<X, Y>> {};
template <class X, class Y>
  requires platform::detail::generics::ShowsElement<generics::Product<X, Y>>
struct TyConOf<generics::Product<X, Y>> : platform::detail::generics::FormTyConOf<generics::Product<X, Y>> {};
template <class X>
  requires platform::detail::generics::ShowsElement<generics::Rec1<X>>
struct TyConOf<generics::Rec1<X>> : platform::detail::generics::FormTyConOf<generics::Rec1<X>> {};
template <class X>
  requires platform::detail::generics::ShowsElement<generics::Comp1<X>>
struct TyConOf<generics::Comp1<X>> : platform::detail::generics::FormTyConOf<generics::Comp1<X>> {};

namespace platform::detail::generics {
using namespace strata::generics;
// Each form's operations, written once: fmap, contramap, a fold into a named
// monoid, a right fold whose rest is deferred, and traverse. None needs the
// element type, so the forms without one work as the others. Deferred rests
// hold copies of the callable: a fold's result may force them later.
template <class Form>
struct FormOps;

// The forms that hold no element: every operation keeps the value.
template <class Form>
struct ConstantOps {
  // The callable is dropped without being called, so the result type equals the input type
  // whatever the callable returns.
  template <class Fn, class X>
  static X fmap(Fn&&, const X& x) {
    return x;
  }
  template <class Fn, class X>
  static X contramap(Fn&&, const X& x) {
    return x;
  }
  // M cannot be deduced from the arguments, as nothing is mapped, so the caller names it. The
  // empty value leaves the rest of a surrounding product fold unchanged.
  template <class M, class Fn, class X>
  static M foldMapTo(Fn&, const X&) {
    return Monoid<M>::mempty();
  }
  // There is nothing to fold, so the result is the rest itself, and this is where that rest gets
  // computed.
  template <class Fn, class B, class X>
  static B foldrLazy(Fn&, const Lazy<B>& z, const X&) {
    return z.force();
  }
  // H is named by the caller because the callable, which would show it, is never called. The value
  // is lifted by pure, so a constant adds no effects of its own.
  template <class H, class Fn, class X>
  static auto traverse(Fn&, const X& x) {
    return Applicative<H>::template pure<X>(x);
  }
};
template <>
struct FormOps<TyV1> : ConstantOps<TyV1> {};
template <>
struct FormOps<TyU1> : ConstantOps<TyU1> {};
template <class K>
struct FormOps<TyK1<K>> : ConstantOps<TyK1<K>> {};

// A right fold of a container G whose accumulator stays deferred, so nothing
// after the container is computed before its elements are visited;
// visit(x, rest) folds one element onto the rest.
template <class G, class Visit, class B, class GX>
B foldrDeferred(const Visit& visit, const Lazy<B>& z, const GX& xs) {
  // The accumulator of this fold is a Lazy<B>, so the container hands the step its rest as a
  // Lazy<Lazy<B>>, and the two force calls peel both layers.
  auto step = [visit](const ArgOf<GX>& x, const Lazy<Lazy<B>>& rest) {
    // The step returns at once and does its work when forced. With elements a and b, the outer
    // force runs visit(a, rest), and visit(b, ...) runs only if that call forces its rest.
    // Everything is captured by copy, since a deferred value can outlive this frame.
    return lazy([visit, x, rest] { return visit(x, lazy([rest] { return rest.force().force(); })); });
  };
  return Foldable<G>::foldr(step, z, xs).force();
}

template <>
struct FormOps<TyPar1> {
  // The result type is taken from calling f as an lvalue on a const element, exactly as the body
  // does. f is not forwarded, here or in the other forms, because one callable may serve several
  // elements.
  template <class Fn, class P>
  static Par1<ResultOf<Fn&, const P&>> fmap(Fn&& f, const Par1<P>& x) {
    return {std::invoke(f, x.unPar1)};
  }
  template <class M, class Fn, class P>
  static M foldMapTo(Fn& f, const Par1<P>& x) {
    return std::invoke(f, x.unPar1);
  }
  // The callable gets the rest still deferred and decides itself whether to force it. This is
  // where a fold over nested forms finally calls f on an element.
  template <class Fn, class B, class P>
  static B foldrLazy(Fn& f, const Lazy<B>& z, const Par1<P>& x) {
    return std::invoke(f, x.unPar1, z);
  }
  // The callable returns an effect in H, and ArgOf reads the new element type B out of it. fmap
  // then puts the Par1 back inside the effect.
  template <class H, class Fn, class P>
  static auto traverse(Fn& f, const Par1<P>& x) {
    using B = ArgOf<ResultOf<Fn&, const P&>>;
    return Functor<H>::fmap([](const B& b) { return Par1<B>{b}; }, std::invoke(f, x.unPar1));
  }
};

template <class G>
struct FormOps<TyRec1<G>> {
  // The call appears twice, but decltype does not evaluate its operand, so f runs over the
  // container once. The other forms name their result types the same way.
  template <class Fn, class X>
  static auto fmap(Fn&& f, const Rec1<X>& x) {
    return Rec1<decltype(Functor<G>::fmap(f, x.unRec1))>{Functor<G>::fmap(f, x.unRec1)};
  }
  template <class Fn, class X>
  static auto contramap(Fn&& f, const Rec1<X>& x) {
    return Rec1<decltype(Contravariant<G>::contramap(f, x.unRec1))>{Contravariant<G>::contramap(f, x.unRec1)};
  }
  // G's own foldMap finds its monoid from f. M is only the type the result is returned as, so the
  // two must agree.
  template <class M, class Fn, class X>
  static M foldMapTo(Fn& f, const Rec1<X>& x) {
    return Foldable<G>::foldMap(f, x.unRec1);
  }
  // The visitor converts f's result to B, so f may return anything that converts to the
  // accumulator type.
  template <class Fn, class B, class X>
  static B foldrLazy(Fn& f, const Lazy<B>& z, const Rec1<X>& x) {
    return foldrDeferred<G>([f](const ArgOf<X>& a, const Lazy<B>& rest) { return B(std::invoke(f, a, rest)); }, z,
                            x.unRec1);
  }
  template <class H, class Fn, class X>
  static auto traverse(Fn& f, const Rec1<X>& x) {
    using GB = ArgOf<decltype(Traversable<G>::template traverse<H>(f, x.unRec1))>;
    // The container is rebuilt inside the effect first, and fmap only adds the Rec1 around it.
    return Functor<H>::fmap([](const GB& b) { return Rec1<GB>{b}; }, Traversable<G>::template traverse<H>(f, x.unRec1));
  }
};

// Each operation is made of two layers: an operation of the container G whose callable runs
// FormOps<I> on each inner form. The inner callable holds its own copy of f.
template <class G, class I>
struct FormOps<TyComp1<G, I>> {
  template <class Fn, class X>
  static auto fmap(Fn&& f, const Comp1<X>& x) {
    auto inner = [f](const ArgOf<X>& y) { return FormOps<I>::fmap(f, y); };
    return Comp1<decltype(Functor<G>::fmap(inner, x.unComp1))>{Functor<G>::fmap(inner, x.unComp1)};
  }
  // Only the inner layer is contravariant. The outer container is mapped with its ordinary
  // Functor, so G has to be a functor here and not a Contravariant.
  template <class Fn, class X>
  static auto contramap(Fn&& f, const Comp1<X>& x) {
    auto inner = [f](const ArgOf<X>& y) { return FormOps<I>::contramap(f, y); };
    return Comp1<decltype(Functor<G>::fmap(inner, x.unComp1))>{Functor<G>::fmap(inner, x.unComp1)};
  }
  // M is passed down by name because an inner form such as U1 could not tell it from f alone.
  template <class M, class Fn, class X>
  static M foldMapTo(Fn& f, const Comp1<X>& x) {
    return Foldable<G>::foldMap([f](const ArgOf<X>& y) { return FormOps<I>::template foldMapTo<M>(f, y); },
                                x.unComp1);
  }
  // The rest after one inner form becomes the starting value of that form's fold, which joins the
  // layers. For inner forms holding a, b and then c, the result is f(a, f(b, f(c, z))) with each
  // rest deferred.
  template <class Fn, class B, class X>
  static B foldrLazy(Fn& f, const Lazy<B>& z, const Comp1<X>& x) {
    return foldrDeferred<G>(
        [f](const ArgOf<X>& y, const Lazy<B>& rest) { return FormOps<I>::foldrLazy(f, rest, y); }, z,
        x.unComp1);
  }
  // The inner forms are traversed by the outer traversal's callable, so the effects follow the
  // order in which G visits them.
  template <class H, class Fn, class X>
  static auto traverse(Fn& f, const Comp1<X>& x) {
    auto inner = [f](const ArgOf<X>& y) { return FormOps<I>::template traverse<H>(f, y); };
    using GB = ArgOf<decltype(Traversable<G>::template traverse<H>(inner, x.unComp1))>;
    return Functor<H>::fmap([](const GB& b) { return Comp1<GB>{b}; },
                            Traversable<G>::template traverse<H>(inner, x.unComp1));
  }
};

template <class Kind, class Meta, class I>
struct FormOps<TyM1<Kind, Meta, I>> {
  // Fixes Kind and Meta, so only the payload type can change between input and output and the
  // metadata is carried over.
  template <class X>
  using Wrap = M1<Kind, Meta, X>;
  template <class Fn, class X>
  static auto fmap(Fn&& f, const Wrap<X>& x) {
    return Wrap<decltype(FormOps<I>::fmap(f, x.unM1))>{FormOps<I>::fmap(f, x.unM1)};
  }
  template <class Fn, class X>
  static auto contramap(Fn&& f, const Wrap<X>& x) {
    return Wrap<decltype(FormOps<I>::contramap(f, x.unM1))>{FormOps<I>::contramap(f, x.unM1)};
  }
  template <class M, class Fn, class X>
  static M foldMapTo(Fn& f, const Wrap<X>& x) {
    return FormOps<I>::template foldMapTo<M>(f, x.unM1);
  }
  // A wrapper adds nothing to a fold, so f and the rest go straight to the inner form.
  template <class Fn, class B, class X>
  static B foldrLazy(Fn& f, const Lazy<B>& z, const Wrap<X>& x) {
    return FormOps<I>::foldrLazy(f, z, x.unM1);
  }
  template <class H, class Fn, class X>
  static auto traverse(Fn& f, const Wrap<X>& x) {
    using B = ArgOf<decltype(FormOps<I>::template traverse<H>(f, x.unM1))>;
    return Functor<H>::fmap([](const B& b) { return Wrap<B>{b}; }, FormOps<I>::template traverse<H>(f, x.unM1));
  }
};

template <class L, class R>
struct FormOps<TySum<L, R>> {
  template <class Fn, class X, class Y>
  static auto fmap(Fn&& f, const strata::generics::Sum<X, Y>& s) {
    using Out = strata::generics::Sum<decltype(FormOps<L>::fmap(f, s.l1())), decltype(FormOps<R>::fmap(f, s.r1()))>;
    // The two branches of the conditional need one common type, so Out is spelled from both sides
    // and each branch builds it explicitly. l1 or r1 is evaluated only for the side that isL1
    // selects; in the decltypes they are not evaluated at all.
    return s.isL1() ? Out(L1{FormOps<L>::fmap(f, s.l1())}) : Out(R1{FormOps<R>::fmap(f, s.r1())});
  }
  template <class Fn, class X, class Y>
  static auto contramap(Fn&& f, const strata::generics::Sum<X, Y>& s) {
    using Out = strata::generics::Sum<decltype(FormOps<L>::contramap(f, s.l1())), decltype(FormOps<R>::contramap(f, s.r1()))>;
    return s.isL1() ? Out(L1{FormOps<L>::contramap(f, s.l1())}) : Out(R1{FormOps<R>::contramap(f, s.r1())});
  }
  // M is the same on both sides, so a sum of U1 and Par1 folds to the empty value or to f's result
  // without a difference in type.
  template <class M, class Fn, class X, class Y>
  static M foldMapTo(Fn& f, const strata::generics::Sum<X, Y>& s) {
    return s.isL1() ? FormOps<L>::template foldMapTo<M>(f, s.l1()) : FormOps<R>::template foldMapTo<M>(f, s.r1());
  }
  template <class Fn, class B, class X, class Y>
  static B foldrLazy(Fn& f, const Lazy<B>& z, const strata::generics::Sum<X, Y>& s) {
    return s.isL1() ? FormOps<L>::foldrLazy(f, z, s.l1()) : FormOps<R>::foldrLazy(f, z, s.r1());
  }
  template <class H, class Fn, class X, class Y>
  static auto traverse(Fn& f, const strata::generics::Sum<X, Y>& s) {
    using X2 = ArgOf<decltype(FormOps<L>::template traverse<H>(f, s.l1()))>;
    using Y2 = ArgOf<decltype(FormOps<R>::template traverse<H>(f, s.r1()))>;
    using Out = strata::generics::Sum<X2, Y2>;
    // The return type is deduced from both returns, which must agree. They do because each lambda
    // returns Out, so each fmap gives an effect of H holding Out. Only the effects of the held
    // side take place.
    if (s.isL1()) return Functor<H>::fmap([](const X2& x) { return Out(L1{x}); }, FormOps<L>::template traverse<H>(f, s.l1()));
    return Functor<H>::fmap([](const Y2& y) { return Out(R1{y}); }, FormOps<R>::template traverse<H>(f, s.r1()));
  }
};

template <class L, class R>
struct FormOps<TyProduct<L, R>> {
  template <class Fn, class X, class Y>
  static auto fmap(Fn&& f, const strata::generics::Product<X, Y>& p) {
    // The halves are computed in separate statements, so f visits the left half before the right
    // one.
    auto a = FormOps<L>::fmap(f, p.first);
    auto b = FormOps<R>::fmap(f, p.second);
    return strata::generics::Product<decltype(a), decltype(b)>{std::move(a), std::move(b)};
  }
  template <class Fn, class X, class Y>
  static auto contramap(Fn&& f, const strata::generics::Product<X, Y>& p) {
    auto a = FormOps<L>::contramap(f, p.first);
    auto b = FormOps<R>::contramap(f, p.second);
    return strata::generics::Product<decltype(a), decltype(b)>{std::move(a), std::move(b)};
  }
  template <class M, class Fn, class X, class Y>
  static M foldMapTo(Fn& f, const strata::generics::Product<X, Y>& p) {
    // The order of the result comes from mappend's argument positions. C++ does not fix which
    // argument is evaluated first, so f should not rely on it.
    return Monoid<M>::mappend(FormOps<L>::template foldMapTo<M>(f, p.first),
                              FormOps<R>::template foldMapTo<M>(f, p.second));
  }
  template <class Fn, class B, class X, class Y>
  static B foldrLazy(Fn& f, const Lazy<B>& z, const strata::generics::Product<X, Y>& p) {
    // The right half's fold is the deferred rest of the left half's. For Par1 values 1 and 2 with
    // z = 10 and f adding x to the forced rest, this gives 1 + (2 + 10) = 13. If f ignores its
    // rest on the left, the right half is never folded. The copies of f, z and second keep the
    // rest valid after this call, and mutable lets f be called as the same non-const type as
    // outside.
    return FormOps<L>::foldrLazy(
        f, lazy([f, z, second = p.second]() mutable { return FormOps<R>::foldrLazy(f, z, second); }), p.first);
  }
  template <class H, class Fn, class X, class Y>
  static auto traverse(Fn& f, const strata::generics::Product<X, Y>& p) {
    using X2 = ArgOf<decltype(FormOps<L>::template traverse<H>(f, p.first))>;
    using Y2 = ArgOf<decltype(FormOps<R>::template traverse<H>(f, p.second))>;
    // liftA2 joins the two effects with the left half as its first argument, and the lambda pairs
    // up the plain results.
    return Applicative<H>::liftA2([](const X2& a, const Y2& b) { return strata::generics::Product<X2, Y2>{a, b}; },
                                  FormOps<L>::template traverse<H>(f, p.first),
                                  FormOps<R>::template traverse<H>(f, p.second));
  }
};

}  // namespace platform::detail::generics

// The interfaces of every form tag, through its FormOps.
template <class Form>
  requires platform::detail::generics::isForm<Form> && platform::detail::generics::formHas<platform::detail::generics::FormNeed::functor, Form>
struct Functor<Form> : FunctorDefaults<Functor<Form>, Form> {
  // f is passed on as an lvalue, so FormOps deduces a reference and never moves the callable away.
  template <class Fn, class X>
  static auto fmap(Fn&& f, const X& x) {
    return platform::detail::generics::FormOps<Form>::fmap(f, x);
  }
};

template <class Form>
  requires platform::detail::generics::isForm<Form> && platform::detail::generics::formHas<platform::detail::generics::FormNeed::foldable, Form>
struct Foldable<Form> : FoldableDefaults<Foldable<Form>, Form> {
  // The monoid is settled once here, from the whole value's type, and then named all the way down.
  // That way the constant parts and the element parts of one value fold into the same M.
  template <class Fn, class X>
  static auto foldMap(Fn&& f, const X& x) {
    using M = typename platform::detail::generics::FoldTarget<Fn, X>::type;
    return platform::detail::generics::FormOps<Form>::template foldMapTo<M>(f, x);
  }
  // The starting value is already computed, so it is wrapped as a ready Lazy to fit foldrLazy. The
  // callable takes an element and a Lazy<B>, not a plain B.
  template <class Fn, class B, class X>
  static B foldr(Fn&& f, B z, const X& x) {
    return platform::detail::generics::FormOps<Form>::foldrLazy(f, Lazy<B>::ready(std::move(z)), x);
  }
};

template <class Form>
  requires platform::detail::generics::isForm<Form> && platform::detail::generics::formHas<platform::detail::generics::FormNeed::traversable, Form>
struct Traversable<Form> : TraversableDefaults<Traversable<Form>, Form> {
  template <class H, class Fn, class X>
  static auto traverse(Fn&& f, const X& x) {
    return platform::detail::generics::FormOps<Form>::template traverse<H>(f, x);
  }
  // A constant form's type does not name its element, so the default,
  // which reads the effect type from it, cannot serve.
  template <class H, class X>
  static auto sequenceA(const X& x) {
    // Each element is already an effect in H, so traversing with the identity collects them. H has
    // to be named by the caller.
    auto same = [](const auto& e) { return e; };
    return platform::detail::generics::FormOps<Form>::template traverse<H>(same, x);
  }
};

// --- Applicative, Alternative and Monad of the forms -------------------------
// The forms have the records their representation gives them: U1 all of
// them, Par1 Applicative and Monad, K1 Applicative over a Monoid (the two
// constants joined), Rec1 and M1 those of their inner structure, :*: those
// both parts have (componentwise), :.: Applicative where both layers have
// it and Alternative where the outer one does. V1 and :+: have none.

namespace platform::detail::generics {
using namespace strata::generics;
// Rec1 and M1 hold one inner structure of the tag Inner.
template <class Form>
struct OneInner {};
// OneInner gives Rec1 and M1 the same three names, Inner, wrap and unwrap, so that the
// Applicative, Alternative and Monad below are written once for both.
template <class G>
struct OneInner<TyRec1<G>> {
  using Inner = G;
  template <class X>
  static Rec1<X> wrap(X x) {
    return {std::move(x)};
  }
  // Returns a reference into t, so the result must not outlive the form it was taken from.
  template <class T>
  static const auto& unwrap(const T& t) {
    return t.unRec1;
  }
};
template <class Kind, class Meta, class X>
struct OneInner<TyM1<Kind, Meta, X>> {
  using Inner = X;
  template <class Y>
  static M1<Kind, Meta, Y> wrap(Y y) {
    return {std::move(y)};
  }
  template <class T>
  static const auto& unwrap(const T& t) {
    return t.unM1;
  }
};
// W and G are worked out from Form, so users name only the form tag. Every operation unwraps its
// arguments, runs G's version and wraps the result.
template <class Form, class W = OneInner<Form>, class G = typename W::Inner>
struct OneInnerApplicative : ApplicativeDefaults<Applicative<Form>, Form> {
  template <class A>
  static App<Form, A> pure(A x) {
    return W::wrap(Applicative<G>::template pure<A>(std::move(x)));
  }
  template <class Fn, class X, class Y>
  static auto liftA2(Fn&& f, const X& a, const Y& b) {
    return W::wrap(Applicative<G>::liftA2(std::forward<Fn>(f), W::unwrap(a), W::unwrap(b)));
  }
};
// some and many are handed to G as well, so the wrapped form repeats in the way the inner
// structure does.
template <class Form, class W = OneInner<Form>, class G = typename W::Inner>
struct OneInnerAlternative {
  template <class A>
  static App<Form, A> empty() {
    return W::wrap(Alternative<G>::template empty<A>());
  }
  template <class T>
  static T alt(const T& a, const T& b) {
    return W::wrap(Alternative<G>::alt(W::unwrap(a), W::unwrap(b)));
  }
  // Declared only where G has a stops for the unwrapped type, so a HasStops check gives the same
  // answer for the form as for its inner structure.
  template <class T>
    requires ::strata::platform::detail::HasStops<Alternative<G>, std::decay_t<decltype(W::unwrap(std::declval<const T&>()))>>
  static bool stops(const T& v) {
    return Alternative<G>::stops(W::unwrap(v));
  }
  template <class T>
  static auto some(const T& v) {
    return W::wrap(Alternative<G>::some(W::unwrap(v)));
  }
  template <class T>
  static auto many(const T& v) {
    return W::wrap(Alternative<G>::many(W::unwrap(v)));
  }
};
template <class Form, class W = OneInner<Form>, class G = typename W::Inner>
struct OneInnerMonad : MonadDefaults<Monad<Form>, Form> {
  template <class T, class Fn>
  static auto bind(const T& m, Fn&& k) {
    using R = std::decay_t<decltype(std::invoke(k, std::declval<const ArgOf<T>&>()))>;
    // The continuation returns a wrapped form while G's bind expects a bare one, so each result is
    // unwrapped on the way out. The lambda returns by value, which copies the inner part before
    // the temporary form is destroyed. The final R makes the type the one the continuation
    // returns.
    return R(W::wrap(Monad<G>::bind(W::unwrap(m), [k = std::decay_t<Fn>(std::forward<Fn>(k))](const auto& a) {
      return W::unwrap(std::invoke(k, a));
    })));
  }
};
}  // namespace platform::detail::generics

// U1 has a single value, so every operation here and in the next two records has only one possible
// result, and the callables are never called.
template <>
struct Applicative<generics::TyU1> : ApplicativeDefaults<Applicative<generics::TyU1>, generics::TyU1> {
  template <class A>
  static generics::U1 pure(A) {
    return {};
  }
  template <class Fn, class X, class Y>
  static generics::U1 liftA2(Fn&&, const X&, const Y&) {
    return {};
  }
};
template <>
struct Alternative<generics::TyU1> : AlternativeDefaults<Alternative<generics::TyU1>, generics::TyU1> {
  template <class A>
  static generics::U1 empty() {
    return {};
  }
  static generics::U1 alt(const generics::U1&, const generics::U1&) { return {}; }
  // Whatever the right side of alt is, the result is the same U1, so the left side already settles
  // it.
  static bool stops(const generics::U1&) { return true; }
  static generics::U1 some(const generics::U1&) { return {}; }
  static generics::U1 many(const generics::U1&) { return {}; }
};
template <>
struct Monad<generics::TyU1> : MonadDefaults<Monad<generics::TyU1>, generics::TyU1> {
  template <class Fn>
  static generics::U1 bind(const generics::U1&, Fn&&) {
    return {};
  }
};
template <>
struct MonadPlus<generics::TyU1> : MonadPlusDefaults<MonadPlus<generics::TyU1>, generics::TyU1> {};

// There is no element to combine, so liftA2 ignores its callable and joins the constants, left
// before right. With a list monoid, [1] and [2] give [1, 2]. pure drops its value and uses the
// empty constant, since any other would change what it is combined with.
template <class K>
  requires IsMonoid<K>
struct Applicative<generics::TyK1<K>> : ApplicativeDefaults<Applicative<generics::TyK1<K>>, generics::TyK1<K>> {
  template <class A>
  static generics::K1<K> pure(A) {
    return {Monoid<K>::mempty()};
  }
  template <class Fn>
  static generics::K1<K> liftA2(Fn&&, const generics::K1<K>& a, const generics::K1<K>& b) {
    return {Monoid<K>::mappend(a.unK1, b.unK1)};
  }
};

template <>
struct Applicative<generics::TyPar1> : ApplicativeDefaults<Applicative<generics::TyPar1>, generics::TyPar1> {
  template <class A>
  static generics::Par1<A> pure(A x) {
    return {std::move(x)};
  }
  // The two held values are combined by one call of f. Both are read as const, so neither argument
  // is consumed.
  template <class Fn, class A, class B>
  static generics::Par1<ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const generics::Par1<A>& a, const generics::Par1<B>& b) {
    return {std::invoke(f, a.unPar1, b.unPar1)};
  }
};
template <>
struct Monad<generics::TyPar1> : MonadDefaults<Monad<generics::TyPar1>, generics::TyPar1> {
  // The continuation already returns a Par1, so its result is returned as it is, without another
  // wrapping.
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const generics::Par1<A>& m, Fn&& k) {
    return std::invoke(k, m.unPar1);
  }
};

// The records of Rec1 and M1 exist exactly where the inner tag has them. For M1 that inner tag is
// a form itself, so nested metadata resolves layer by layer.
template <class G>
  requires IsApplicative<G>
struct Applicative<generics::TyRec1<G>> : platform::detail::generics::OneInnerApplicative<generics::TyRec1<G>> {};
template <class G>
  requires IsAlternative<G>
struct Alternative<generics::TyRec1<G>> : platform::detail::generics::OneInnerAlternative<generics::TyRec1<G>> {};
template <class G>
  requires IsMonad<G>
struct Monad<generics::TyRec1<G>> : platform::detail::generics::OneInnerMonad<generics::TyRec1<G>> {};
// Only the defaults are needed, since the operations themselves come from the Alternative and
// Monad records above.
template <class G>
  requires IsMonadPlus<G>
struct MonadPlus<generics::TyRec1<G>> : MonadPlusDefaults<MonadPlus<generics::TyRec1<G>>, generics::TyRec1<G>> {};

template <class Kind, class Meta, class X>
  requires IsApplicative<X>
struct Applicative<generics::TyM1<Kind, Meta, X>> : platform::detail::generics::OneInnerApplicative<generics::TyM1<Kind, Meta, X>> {};
template <class Kind, class Meta, class X>
  requires IsAlternative<X>
struct Alternative<generics::TyM1<Kind, Meta, X>> : platform::detail::generics::OneInnerAlternative<generics::TyM1<Kind, Meta, X>> {};
template <class Kind, class Meta, class X>
  requires IsMonad<X>
struct Monad<generics::TyM1<Kind, Meta, X>> : platform::detail::generics::OneInnerMonad<generics::TyM1<Kind, Meta, X>> {};
template <class Kind, class Meta, class X>
  requires IsMonadPlus<X>
struct MonadPlus<generics::TyM1<Kind, Meta, X>>
    : MonadPlusDefaults<MonadPlus<generics::TyM1<Kind, Meta, X>>, generics::TyM1<Kind, Meta, X>> {};

// :*: part by part: the left part's effects first.
template <class X, class Y>
  requires IsApplicative<X> && IsApplicative<Y>
struct Applicative<generics::TyProduct<X, Y>>
    : ApplicativeDefaults<Applicative<generics::TyProduct<X, Y>>, generics::TyProduct<X, Y>> {
  template <class A>
  static generics::Product<App<X, A>, App<Y, A>> pure(A x) {
    // The left half takes a copy of x, and this must come before the right half moves x away.
    auto l = Applicative<X>::template pure<A>(x);
    return {std::move(l), Applicative<Y>::template pure<A>(std::move(x))};
  }
  template <class Fn, class P, class Q>
  static auto liftA2(Fn&& f, const P& a, const Q& b) {
    // f is used for both halves, so it is passed as an lvalue and not forwarded. Separate
    // statements keep the left half first.
    auto l = Applicative<X>::liftA2(f, a.first, b.first);
    auto r = Applicative<Y>::liftA2(f, a.second, b.second);
    return generics::Product<decltype(l), decltype(r)>{std::move(l), std::move(r)};
  }
};
template <class X, class Y>
  requires IsAlternative<X> && IsAlternative<Y>
struct Alternative<generics::TyProduct<X, Y>>
    : AlternativeDefaults<Alternative<generics::TyProduct<X, Y>>, generics::TyProduct<X, Y>> {
  template <class A>
  static generics::Product<App<X, A>, App<Y, A>> empty() {
    return {Alternative<X>::template empty<A>(), Alternative<Y>::template empty<A>()};
  }
  // Each half chooses for itself, so the result may take its left half from a and its right half
  // from b.
  template <class T>
  static T alt(const T& a, const T& b) {
    return T{Alternative<X>::alt(a.first, b.first), Alternative<Y>::alt(a.second, b.second)};
  }
  template <class T>
    requires platform::detail::HasStops<Alternative<X>, decltype(T::first)> && platform::detail::HasStops<Alternative<Y>, decltype(T::second)>
  static bool stops(const T& v) {
    // Since alt joins the halves separately, one half that stops says nothing about the other, so
    // both have to stop.
    return Alternative<X>::stops(v.first) && Alternative<Y>::stops(v.second);
  }
};
template <class X, class Y>
  requires IsMonad<X> && IsMonad<Y>
struct Monad<generics::TyProduct<X, Y>> : MonadDefaults<Monad<generics::TyProduct<X, Y>>, generics::TyProduct<X, Y>> {
  template <class T, class Fn>
  static auto bind(const T& m, Fn&& k) {
    using R = std::decay_t<decltype(std::invoke(k, std::declval<const ArgOf<T>&>()))>;
    // The continuation is needed by both halves, so it is stored once and then copied into each
    // lambda.
    auto kp = std::decay_t<Fn>(std::forward<Fn>(k));
    auto l = Monad<X>::bind(m.first, [kp](const auto& a) { return std::invoke(kp, a).first; });
    // The continuation runs for the elements of both halves, and each half keeps only its own part
    // of the result. For Par1 values 1 and 2 and a k that maps n to the pair n + 10, n + 20, the
    // left gives k(1).first = 11 and the right k(2).second = 22.
    return R{std::move(l), Monad<Y>::bind(m.second, [kp](const auto& a) { return std::invoke(kp, a).second; })};
  }
};
template <class X, class Y>
  requires IsMonadPlus<X> && IsMonadPlus<Y>
struct MonadPlus<generics::TyProduct<X, Y>>
    : MonadPlusDefaults<MonadPlus<generics::TyProduct<X, Y>>, generics::TyProduct<X, Y>> {};

// :.: as Compose: the outer layer's liftA2 over the inner one's.
template <class G, class I>
  requires IsApplicative<G> && IsApplicative<I>
struct Applicative<generics::TyComp1<G, I>>
    : ApplicativeDefaults<Applicative<generics::TyComp1<G, I>>, generics::TyComp1<G, I>> {
  // The value is lifted into the inner layer first and that form into the outer one, matching the
  // nesting of the type.
  template <class A>
  static generics::Comp1<App<G, App<I, A>>> pure(A x) {
    return {Applicative<G>::template pure<App<I, A>>(Applicative<I>::template pure<A>(std::move(x)))};
  }
  template <class Fn, class P, class Q>
  static auto liftA2(Fn&& f, const P& a, const Q& b) {
    // The outer liftA2 pairs up inner forms, and its callable combines each pair with the inner
    // liftA2, which is where f meets the elements. f is moved or copied into the lambda, so G may
    // keep the lambda beyond this call.
    auto c = Applicative<G>::liftA2(
        [f = std::decay_t<Fn>(std::forward<Fn>(f))](const auto& x, const auto& y) { return Applicative<I>::liftA2(f, x, y); },
        a.unComp1, b.unComp1);
    return generics::Comp1<decltype(c)>{std::move(c)};
  }
};
template <class G, class I>
  requires IsAlternative<G> && IsApplicative<I>
struct Alternative<generics::TyComp1<G, I>>
    : AlternativeDefaults<Alternative<generics::TyComp1<G, I>>, generics::TyComp1<G, I>> {
  template <class A>
  static generics::Comp1<App<G, App<I, A>>> empty() {
    return {Alternative<G>::template empty<App<I, A>>()};
  }
  template <class T>
  static T alt(const T& a, const T& b) {
    return T{Alternative<G>::alt(a.unComp1, b.unComp1)};
  }
  template <class T>
    requires platform::detail::HasStops<Alternative<G>, decltype(T::unComp1)>
  static bool stops(const T& v) {
    return Alternative<G>::stops(v.unComp1);
  }
};

// A container of inner forms (f :.: g) is built when used as the container is.
template <class G, class I>
  requires IsDeferrable<G>
struct Defer<generics::TyComp1<G, I>> : platform::detail::DeferInner<G> {};

// Par1 holds the element itself, so it alone is not a consumer.
template <class Form>
  requires(platform::detail::generics::isForm<Form> && !std::is_same_v<Form, generics::TyPar1>)
struct Contravariant<Form> {
  // The callable reaches the containers under Rec1, which must be Contravariant themselves.
  // Constants come back unchanged, and sums, products and metadata pass it on to their parts.
  template <class Fn, class X>
  static auto contramap(Fn&& f, const X& x) {
    return platform::detail::generics::FormOps<Form>::contramap(f, x);
  }
};

}  // namespace strata

// Declared for the libraries that ask whether a type has a generic form
// (distributive).
namespace strata::generics {
using strata::platform::detail::generics::isForm;
}  // namespace strata::generics
