// Semigroupoids: arrows that compose but need not have identities. o(f, g)
// is f after g (the input goes through g first), keyed like Category by a
// two-parameter tag. WrappedCategory makes any platform Category one; Semi
// is an arrow that carries only a semigroup value.
//
//   namespace sg = strata::semigroupoids;
//   Function<Int(Int)> inc = [](Int x) { return x + 1; }, dbl = [](Int x) { return x * 2; };
//   sg::o(inc, dbl)(3);                               // 7
//   sg::o(std::pair(1, 2.5), std::pair(true, 7));     // (true, 2.5)
//
// Interface Semigroupoid<K>: o(f, g) alone; the record is the operation.
// Law: o(f, o(g, h)) == o(o(f, g), h).
// Implemented for plain functions, pairs, Kleisli (over Bind), Cokleisli
// (over Extend), Op, Const (the right operand), Tagged (the left operand),
// Coercion, TypeEq, HTypeEq, WrappedCategory and Semi; Iso, Categorical,
// Dual and Static in their own headers.
#pragma once

#include "strata/Control/Comonad.hpp"
#include "strata/Data/Functor/Bind/Class.hpp"
#include "strata/Data/Functor/Extend.hpp"
#include "strata/Data/Tagged.hpp"
#include "strata/Control/Arrow.hpp"
#include "strata/Control/Category.hpp"
#include "strata/Data/Functor/Const.hpp"
#include "strata/Data/Functor/Contravariant.hpp"
#include "strata/Data/Type/Coercion.hpp"
#include "strata/Data/Type/Equality.hpp"

namespace strata::semigroupoids {

template <class K>
struct Semigroupoid;  // no primary: no implementation

template <class K>
concept IsSemigroupoid = requires(const App2<K, Int, Int>& f) {
  { Semigroupoid<K>::o(f, f) } -> std::same_as<App2<K, Int, Int>>;
};

// f after g.
template <class KJB, class KAJ>
  requires IsSemigroupoid<Tag2Of<KJB>>
auto o(const KJB& f, const KAJ& g) {
  return Semigroupoid<Tag2Of<KJB>>::o(f, g);
}
template <class K, class KJB, class KAJ>
auto oAt(const KJB& f, const KAJ& g) {
  return Semigroupoid<K>::o(f, g);
}

// --- Carriers ------------------------------------------------------------------------

// Any platform Category as a semigroupoid.
template <class K, class A, class B>
struct WrappedCategory {
  App2<K, A, B> unwrapCategory;
  explicit WrappedCategory(App2<K, A, B> f) : unwrapCategory(std::move(f)) {}
};
template <class K, class A, class B>
WrappedCategory<K, A, B> WrapCategory(App2<K, A, B> f) {
  return WrappedCategory<K, A, B>(std::move(f));
}

// An arrow that is only a value of M, whatever its ends.
template <class M, class A, class B>
struct Semi {
  M getSemi;
  explicit Semi(M m) : getSemi(std::move(m)) {}
  friend bool operator==(const Semi&, const Semi&) = default;
};

// --- Implementations ---------------------------------------------------------------

template <>
struct Semigroupoid<TyFunction> {
  template <class B, class J, class A>
  static Function<B(A)> o(const Function<B(J)>& f, const Function<J(A)>& g) {
    return Function<B(A)>([f, g](A a) { return f(g(std::move(a))); });
  }
};

// A pair (x, y) goes from x's type to y's: g's first component, f's second.
template <>
struct Semigroupoid<TyCon2<std::pair>> {
  template <class J, class B, class A, class J2>
  static std::pair<A, B> o(const std::pair<J, B>& f, const std::pair<A, J2>& g) {
    B keep = f.second;
    return {g.first, std::move(keep)};
  }
};

template <class M>
  requires IsBind<M>
struct Semigroupoid<TyCon2<Kleisli, M>> {
  template <class J, class B, class A>
  static Kleisli<M, A, B> o(const Kleisli<M, J, B>& f, const Kleisli<M, A, J>& g) {
    return Kleisli<M, A, B>([f, g](A a) { return Bind<M>::bind(g.runKleisli(std::move(a)), f.runKleisli); });
  }
};

// f reads the extension of g over the whole context.
template <class W>
  requires IsExtend<W>
struct Semigroupoid<TyCon2<comonad::Cokleisli, W>> {
  template <class J, class B, class A>
  static comonad::Cokleisli<W, A, B> o(const comonad::Cokleisli<W, J, B>& f, const comonad::Cokleisli<W, A, J>& g) {
    return comonad::Cokleisli<W, A, B>{Function<B(App<W, A>)>(
        [f, g](const App<W, A>& w) { return f.runCokleisli(Extend<W>::extended(g.runCokleisli, w)); })};
  }
};

// Op a b wraps a function from b to a: f's function runs first.
template <>
struct Semigroupoid<TyCon2<Op>> {
  template <class J, class B, class A>
  static Op<A, B> o(const Op<J, B>& f, const Op<A, J>& g) {
    return Op<A, B>(Function<A(B)>([f, g](B b) { return g.getOp(f.getOp(std::move(b))); }));
  }
};

// The right operand, retyped; the left one is not looked at.
template <>
struct Semigroupoid<TyCon2<Const>> {
  template <class J, class B, class A>
  static Const<A, B> o(const Const<J, B>&, const Const<A, J>& g) {
    return Const<A, B>(g.getConst);
  }
};
// The left operand, retagged; the right one is not looked at.
template <>
struct Semigroupoid<TyCon2<tagged::Tagged>> {
  template <class J, class B, class A>
  static tagged::Tagged<A, B> o(const tagged::Tagged<J, B>& f, const tagged::Tagged<A, J>&) {
    return tagged::Tagged<A, B>(f.unTagged);
  }
};

template <>
struct Semigroupoid<TyCon2<Coercion>> {
  template <class J, class B, class A>
  static Coercion<A, B> o(Coercion<J, B> f, Coercion<A, J> g) {
    return trans(g, f);
  }
};
template <>
struct Semigroupoid<TyCon2<TypeEq>> {
  template <class A>
  static TypeEq<A, A> o(TypeEq<A, A>, TypeEq<A, A>) {
    return Refl;
  }
};
template <>
struct Semigroupoid<TyCon2<HTypeEq>> {
  template <class A>
  static HTypeEq<A, A> o(HTypeEq<A, A>, HTypeEq<A, A>) {
    return HRefl;
  }
};

template <class K>
  requires IsCategory<K>
struct Semigroupoid<TyCon2<WrappedCategory, K>> {
  template <class J, class B, class A>
  static WrappedCategory<K, A, B> o(const WrappedCategory<K, J, B>& f, const WrappedCategory<K, A, J>& g) {
    return WrappedCategory<K, A, B>(Category<K>::compose(f.unwrapCategory, g.unwrapCategory));
  }
};
template <class M>
  requires IsSemigroup<M>
struct Semigroupoid<TyCon2<Semi, M>> {
  template <class J, class B, class A>
  static Semi<M, A, B> o(const Semi<M, J, B>& f, const Semi<M, A, J>& g) {
    return Semi<M, A, B>(Semigroup<M>::sappend(f.getSemi, g.getSemi));
  }
};

}  // namespace strata::semigroupoids

namespace strata {

template <class K>
  requires IsCategory<K>
struct Category<TyCon2<semigroupoids::WrappedCategory, K>> {
  template <class A>
  static semigroupoids::WrappedCategory<K, A, A> id() {
    return semigroupoids::WrappedCategory<K, A, A>(Category<K>::template id<A>());
  }
  template <class C, class B, class A>
  static semigroupoids::WrappedCategory<K, A, C> compose(const semigroupoids::WrappedCategory<K, B, C>& f,
                                                         const semigroupoids::WrappedCategory<K, A, B>& g) {
    return semigroupoids::Semigroupoid<TyCon2<semigroupoids::WrappedCategory, K>>::o(f, g);
  }
};
template <class M>
  requires IsMonoid<M>
struct Category<TyCon2<semigroupoids::Semi, M>> {
  template <class A>
  static semigroupoids::Semi<M, A, A> id() {
    return semigroupoids::Semi<M, A, A>(Monoid<M>::mempty());
  }
  template <class C, class B, class A>
  static semigroupoids::Semi<M, A, C> compose(const semigroupoids::Semi<M, B, C>& f, const semigroupoids::Semi<M, A, B>& g) {
    return semigroupoids::Semi<M, A, C>(Monoid<M>::mappend(f.getSemi, g.getSemi));
  }
};

}  // namespace strata
