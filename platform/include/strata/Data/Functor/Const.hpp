// The constant functor: Const<C, A> holds a C and no A at all; mapping
// leaves it alone, and as an applicative it combines the C values in their
// monoid. foldMap is traverse in Const.
//
//   Const<String, Int> c(String("x"));
//   auto d = fmap([](Int x) { return x + 1; }, c);    // Const "x", of Int
//   String s = liftA2(f, c, c).getConst;              // "xx"
#pragma once

#include "strata/Control/Monad.hpp"
#include "strata/Data/Traversable.hpp"

namespace strata {

template <class C, class A>
struct Const {
  C getConst;
  constexpr explicit Const(C c) : getConst(std::move(c)) {}
  friend bool operator==(const Const&, const Const&) = default;
  friend auto operator<=>(const Const&, const Const&) = default;
};

template <class C>
struct Functor<TyCon<Const, C>> : FunctorDefaults<Functor<TyCon<Const, C>>, TyCon<Const, C>> {
  template <class Fn, class A>
  static Const<C, ResultOf<Fn&, const A&>> fmap(Fn&&, const Const<C, A>& x) {
    return Const<C, ResultOf<Fn&, const A&>>(x.getConst);
  }
};
template <class C>
  requires IsMonoid<C>
struct Applicative<TyCon<Const, C>> : ApplicativeDefaults<Applicative<TyCon<Const, C>>, TyCon<Const, C>> {
  template <class A>
  static Const<C, A> pure(A) {
    return Const<C, A>(Monoid<C>::mempty());
  }
  template <class Fn, class A, class B>
  static Const<C, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&&, const Const<C, A>& a, const Const<C, B>& b) {
    return Const<C, ResultOf<Fn&, const A&, const B&>>(Monoid<C>::mappend(a.getConst, b.getConst));
  }
};
template <class C>
struct Foldable<TyCon<Const, C>> : FoldableDefaults<Foldable<TyCon<Const, C>>, TyCon<Const, C>> {
  template <class Fn, class B, class A>
  static B foldr(Fn&&, B z, const Const<C, A>&) {
    return z;
  }
  template <class A>
  static Int length(const Const<C, A>&) {
    return 0;
  }
};
template <class C>
struct Traversable<TyCon<Const, C>> : TraversableDefaults<Traversable<TyCon<Const, C>>, TyCon<Const, C>> {
  template <class G, class Fn, class A>
  static auto traverse(Fn&&, const Const<C, A>& x) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return Applicative<G>::template pure<Const<C, B>>(Const<C, B>(x.getConst));
  }
};

}  // namespace strata
