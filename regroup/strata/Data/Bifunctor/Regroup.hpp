// Moving the grouping of a nested two-parameter type: regroup takes
// p (p a b) c to p a (p b c), unregroup takes it back. Implemented for
// pairs, Either, Const and Tagged; keyed by the TyCon2 tag, found from the
// value.
//
//   auto r = regroup(std::pair(std::pair(1, 2), 3));       // (1, (2, 3))
//   Either<Int, Either<Char, Bool>> e = regroup(Either<Either<Int, Char>, Bool>(Left(Right(Char('x')))));
//
// Only the nested constructors are taken apart and rebuilt; the elements are
// moved through as they are (a Lazy element stays unforced).
#pragma once

#include <utility>

#include "strata/Data/Tagged.hpp"
#include "strata/Data/Bifunctor.hpp"
#include "strata/Data/Either.hpp"
#include "strata/Data/Functor/Const.hpp"

namespace strata::regroup {

// Regroup<P> requires Bifunctor<P>; regroup and unregroup, no defaults.
template <class P>
struct Regroup;

template <class P>
concept IsRegroup = IsBifunctor<P> && requires(const App2<P, App2<P, Int, Bool>, Char>& x) {
  { Regroup<P>::regroup(x) } -> std::same_as<App2<P, Int, App2<P, Bool, Char>>>;
  { Regroup<P>::unregroup(Regroup<P>::regroup(x)) } -> std::same_as<App2<P, App2<P, Int, Bool>, Char>>;
};

template <>
struct Regroup<TyCon2<std::pair>> {
  template <class A, class B, class C>
  static std::pair<A, std::pair<B, C>> regroup(const std::pair<std::pair<A, B>, C>& x) {
    return {x.first.first, {x.first.second, x.second}};
  }
  template <class A, class B, class C>
  static std::pair<std::pair<A, B>, C> unregroup(const std::pair<A, std::pair<B, C>>& x) {
    return {{x.first, x.second.first}, x.second.second};
  }
};

template <>
struct Regroup<TyCon2<Either>> {
  template <class A, class B, class C>
  static Either<A, Either<B, C>> regroup(const Either<Either<A, B>, C>& x) {
    if (!x.isLeft()) return Right(Either<B, C>(Right(x.right())));
    const Either<A, B>& inner = x.left();
    if (inner.isLeft()) return Left(inner.left());
    return Right(Either<B, C>(Left(inner.right())));
  }
  template <class A, class B, class C>
  static Either<Either<A, B>, C> unregroup(const Either<A, Either<B, C>>& x) {
    if (x.isLeft()) return Left(Either<A, B>(Left(x.left())));
    const Either<B, C>& inner = x.right();
    if (inner.isLeft()) return Left(Either<A, B>(Right(inner.left())));
    return Right(inner.right());
  }
};

// The held value is the same in both groupings.
template <>
struct Regroup<TyCon2<Const>> {
  template <class A, class B, class C>
  static Const<A, Const<B, C>> regroup(const Const<Const<A, B>, C>& x) {
    return Const<A, Const<B, C>>(x.getConst.getConst);
  }
  template <class A, class B, class C>
  static Const<Const<A, B>, C> unregroup(const Const<A, Const<B, C>>& x) {
    return Const<Const<A, B>, C>(Const<A, B>(x.getConst));
  }
};

template <>
struct Regroup<TyCon2<tagged::Tagged>> {
  template <class A, class B, class C>
  static tagged::Tagged<A, tagged::Tagged<B, C>> regroup(const tagged::Tagged<tagged::Tagged<A, B>, C>& x) {
    return tagged::Tagged<A, tagged::Tagged<B, C>>(tagged::Tagged<B, C>(x.unTagged));
  }
  template <class A, class B, class C>
  static tagged::Tagged<tagged::Tagged<A, B>, C> unregroup(const tagged::Tagged<A, tagged::Tagged<B, C>>& x) {
    return tagged::Tagged<tagged::Tagged<A, B>, C>(x.unTagged.unTagged);
  }
};

// Pairs and Either of Int, compiled once in libstrata-regroup.
extern template std::pair<Int, std::pair<Int, Int>> Regroup<TyCon2<std::pair>>::regroup(
    const std::pair<std::pair<Int, Int>, Int>&);
extern template std::pair<std::pair<Int, Int>, Int> Regroup<TyCon2<std::pair>>::unregroup(
    const std::pair<Int, std::pair<Int, Int>>&);
extern template Either<Int, Either<Int, Int>> Regroup<TyCon2<Either>>::regroup(const Either<Either<Int, Int>, Int>&);
extern template Either<Either<Int, Int>, Int> Regroup<TyCon2<Either>>::unregroup(const Either<Int, Either<Int, Int>>&);

template <class PX>
  requires IsRegroup<typename TyCon2Of<PX>::type>
auto regroup(const PX& x) {
  return Regroup<typename TyCon2Of<PX>::type>::regroup(x);
}
template <class PX>
  requires IsRegroup<typename TyCon2Of<PX>::type>
auto unregroup(const PX& x) {
  return Regroup<typename TyCon2Of<PX>::type>::unregroup(x);
}

}  // namespace strata::regroup
