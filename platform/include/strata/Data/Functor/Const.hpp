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

namespace platform::detail {
// The interfaces of a constant functor W<C, A> holding one C (Const here,
// Constant in Data/Functor/Constant.hpp): no elements, the C carried along,
// combined in C's monoid.
template <class Self, template <class...> class W, class C>
struct ConstFunctor : FunctorDefaults<Self, TyCon<W, C>> {
  template <class Fn, class A>
  static W<C, ResultOf<Fn&, const A&>> fmap(Fn&&, const W<C, A>& x) {
    return W<C, ResultOf<Fn&, const A&>>(onlyField(x));
  }
};
template <class Self, template <class...> class W, class C>
struct ConstApplicative : ApplicativeDefaults<Self, TyCon<W, C>> {
  template <class A>
  static W<C, A> pure(A) {
    return W<C, A>(Monoid<C>::mempty());
  }
  template <class Fn, class A, class B>
  static W<C, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&&, const W<C, A>& a, const W<C, B>& b) {
    return W<C, ResultOf<Fn&, const A&, const B&>>(Monoid<C>::mappend(onlyField(a), onlyField(b)));
  }
};
template <class Self, template <class...> class W, class C>
struct ConstFoldable : FoldableDefaults<Self, TyCon<W, C>> {
  template <class Fn, class B, class A>
  static B foldr(Fn&&, B z, const W<C, A>&) {
    return z;
  }
  template <class A>
  static Int length(const W<C, A>&) {
    return 0;
  }
};
template <class Self, template <class...> class W, class C>
struct ConstTraversable : TraversableDefaults<Self, TyCon<W, C>> {
  template <class G, class Fn, class A>
  static auto traverse(Fn&&, const W<C, A>& x) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return Applicative<G>::template pure<W<C, B>>(W<C, B>(onlyField(x)));
  }
};
}  // namespace platform::detail

template <class C>
struct Functor<TyCon<Const, C>> : platform::detail::ConstFunctor<Functor<TyCon<Const, C>>, Const, C> {};
template <class C>
  requires IsMonoid<C>
struct Applicative<TyCon<Const, C>> : platform::detail::ConstApplicative<Applicative<TyCon<Const, C>>, Const, C> {};
template <class C>
struct Foldable<TyCon<Const, C>> : platform::detail::ConstFoldable<Foldable<TyCon<Const, C>>, Const, C> {};
template <class C>
struct Traversable<TyCon<Const, C>> : platform::detail::ConstTraversable<Traversable<TyCon<Const, C>>, Const, C> {};

}  // namespace strata
