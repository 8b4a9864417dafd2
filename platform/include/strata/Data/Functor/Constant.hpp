// The constant functor of the transformer carriers: Constant<C, A> holds a
// C (field getConstant) and no A. It behaves as Const does: mapping and
// traversing leave the C alone, the applicative combines the C values in
// their monoid, and as a bifunctor the C is the first side.
//
//   Constant<String, Int> c(String("x"));
//   liftA2(f, c, c).getConstant;                  // "xx"
//   bimap(g, h, c);                               // Constant (g "x")
#pragma once

#include "strata/Data/Bitraversable.hpp"
#include "strata/Data/Functor/Contravariant.hpp"

namespace strata {

template <class C, class A>
struct Constant {
  C getConstant;
  constexpr explicit Constant(C c) : getConstant(std::move(c)) {}
  friend bool operator==(const Constant&, const Constant&) = default;
  friend auto operator<=>(const Constant&, const Constant&) = default;
};

template <class C>
struct Functor<TyCon<Constant, C>> : platform::detail::ConstFunctor<Functor<TyCon<Constant, C>>, Constant, C> {};
template <class C>
  requires IsMonoid<C>
struct Applicative<TyCon<Constant, C>> : platform::detail::ConstApplicative<Applicative<TyCon<Constant, C>>, Constant, C> {};
template <class C>
struct Foldable<TyCon<Constant, C>> : platform::detail::ConstFoldable<Foldable<TyCon<Constant, C>>, Constant, C> {};
template <class C>
struct Traversable<TyCon<Constant, C>> : platform::detail::ConstTraversable<Traversable<TyCon<Constant, C>>, Constant, C> {};
template <class C>
struct Contravariant<TyCon<Constant, C>> : platform::detail::ConstContravariant<Constant, C> {};

template <>
struct Bifunctor<TyCon2<Constant>> : BifunctorDefaults<Bifunctor<TyCon2<Constant>>, TyCon2<Constant>> {
  template <class F, class G, class A, class B>
  static Constant<ResultOf<F&, const A&>, ResultOf<G&, const B&>> bimap(F&& f, G&&, const Constant<A, B>& c) {
    return Constant<ResultOf<F&, const A&>, ResultOf<G&, const B&>>(std::invoke(f, c.getConstant));
  }
};
template <>
struct Bifoldable<TyCon2<Constant>> : BifoldableDefaults<Bifoldable<TyCon2<Constant>>, TyCon2<Constant>> {
  template <class F, class G, class A, class B>
  static ResultOf<F&, const A&> bifoldMap(F&& f, G&&, const Constant<A, B>& c) {
    return std::invoke(f, c.getConstant);
  }
};
template <>
struct Bitraversable<TyCon2<Constant>> : BitraversableDefaults<Bitraversable<TyCon2<Constant>>, TyCon2<Constant>> {
  template <class G, class F, class H, class A, class B>
  static auto bitraverse(F&& f, H&&, const Constant<A, B>& c) {
    using C = ArgOf<ResultOf<F&, const A&>>;
    using D = ArgOf<ResultOf<H&, const B&>>;
    return Functor<G>::fmap([](const C& x) { return Constant<C, D>(x); }, std::invoke(f, c.getConstant));
  }
};

}  // namespace strata
