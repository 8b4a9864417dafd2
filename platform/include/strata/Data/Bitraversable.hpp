// Bitraversable structures: both kinds of element mapped to effects, run in
// order, and the structure rebuilt. The applicative comes from f's result
// type (bitraverseAt<G> names it).
//
//   auto r = bitraverse(checkKey, checkValue, std::pair(k, v));   // Maybe of a pair
//
// Interface Bitraversable<P> (requires Bifunctor<P> and Bifoldable<P>):
//   bitraverse<G>(f, g, p)   default: bisequenceA of bimap(f, g, p)
//   bisequenceA<G>(p)        default: bitraverse of the identities
// Minimal complete definition: bitraverse or bisequenceA.
// Law: bitraverse(Identity, Identity, p) == Identity(p).
// Tuples of three to seven traverse their last two components.
#pragma once

#include "strata/Data/Bifoldable.hpp"

namespace strata {

template <class P>
struct Bitraversable;  // no primary: no implementation

namespace platform::detail {
template <class I>
concept KeepsBitraverse = requires {
  { I::bitraverse(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsBisequenceA = requires {
  { I::bisequenceA(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
}  // namespace platform::detail

// Probes the operation itself, as IsTraversable does: a type with Bifunctor
// and Bifoldable but no record of its own does not pass.
template <class P>
concept IsBitraversable = IsBifunctor<P> && IsBifoldable<P> &&
                          requires(const App2<P, Maybe<Int>, Maybe<Int>>& p) {
                            { Bitraversable<P>::template bisequenceA<TyMaybe>(p) } -> std::same_as<Maybe<App2<P, Int, Int>>>;
                          } &&
                          !(platform::detail::KeepsBitraverse<Bitraversable<P>> && platform::detail::KeepsBisequenceA<Bitraversable<P>>);

template <class Self, class P>
struct BitraversableDefaults {
  static KeepsDefault bitraverse(DefaultProbe);
  static KeepsDefault bisequenceA(DefaultProbe);
  static constexpr bool complete = !(platform::detail::KeepsBitraverse<Self> && platform::detail::KeepsBisequenceA<Self>);

  template <class G, class F, class H, class PAB>
  static auto bitraverse(F&& f, H&& h, const PAB& p) {
    static_assert(complete, "Bitraversable: an implementation must define bitraverse or bisequenceA");
    return Self::template bisequenceA<G>(Bifunctor<P>::bimap(std::forward<F>(f), std::forward<H>(h), p));
  }
  template <class G, class PGAB>
  static auto bisequenceA(const PGAB& p) {
    static_assert(complete, "Bitraversable: an implementation must define bitraverse or bisequenceA");
    return Self::template bitraverse<G>(platform::detail::Id{}, platform::detail::Id{}, p);
  }
};

template <class G, class F, class H, class PAB>
  requires IsBitraversable<Tag2Of<PAB>> && IsApplicative<G>
auto bitraverseAt(F&& f, H&& h, const PAB& p) {
  return Bitraversable<Tag2Of<PAB>>::template bitraverse<G>(std::forward<F>(f), std::forward<H>(h), p);
}
template <class F, class H, class PAB>
  requires IsBitraversable<Tag2Of<PAB>>
auto bitraverse(F&& f, H&& h, const PAB& p) {
  using G = TagOf<ResultOf<F&, const typename TyCon2Of<PAB>::arg1&>>;
  return Bitraversable<Tag2Of<PAB>>::template bitraverse<G>(std::forward<F>(f), std::forward<H>(h), p);
}
template <class PGAB>
  requires IsBitraversable<Tag2Of<PGAB>>
auto bisequenceA(const PGAB& p) {
  using G = TagOf<typename TyCon2Of<PGAB>::arg1>;
  return Bitraversable<Tag2Of<PGAB>>::template bisequenceA<G>(p);
}

// --- Implementations ------------------------------------------------------------

template <>
struct Bitraversable<TyCon2<std::pair>>
    : BitraversableDefaults<Bitraversable<TyCon2<std::pair>>, TyCon2<std::pair>> {
  template <class G, class F, class H, class A, class B>
  static auto bitraverse(F&& f, H&& h, const std::pair<A, B>& p) {
    using C = ArgOf<ResultOf<F&, const A&>>;
    using D = ArgOf<ResultOf<H&, const B&>>;
    return Applicative<G>::liftA2([](const C& c, const D& d) { return std::pair<C, D>(c, d); },
                                  std::invoke(f, p.first), std::invoke(h, p.second));
  }
};
template <class... X>
  requires(sizeof...(X) >= 1 && sizeof...(X) <= 5)
struct Bitraversable<TyCon2<std::tuple, X...>>
    : BitraversableDefaults<Bitraversable<TyCon2<std::tuple, X...>>, TyCon2<std::tuple, X...>> {
  template <class G, class F, class H, class A, class B>
  static auto bitraverse(F&& f, H&& h, const std::tuple<X..., A, B>& t) {
    using C = ArgOf<ResultOf<F&, const A&>>;
    using D = ArgOf<ResultOf<H&, const B&>>;
    constexpr std::size_t n = sizeof...(X);
    auto kept = [&]<std::size_t... I>(std::index_sequence<I...>) {
      return std::tuple<X...>(std::get<I>(t)...);
    }(std::make_index_sequence<n>{});
    auto c = std::invoke(f, std::get<n>(t));  // f's effect before h's
    auto d = std::invoke(h, std::get<n + 1>(t));
    return Applicative<G>::liftA2(
        [kept](const C& x, const D& y) { return std::tuple_cat(kept, std::tuple<C, D>(x, y)); }, c, d);
  }
};
template <>
struct Bitraversable<TyCon2<Either>> : BitraversableDefaults<Bitraversable<TyCon2<Either>>, TyCon2<Either>> {
  template <class G, class F, class H, class A, class B>
  static auto bitraverse(F&& f, H&& h, const Either<A, B>& e) {
    using C = ArgOf<ResultOf<F&, const A&>>;
    using D = ArgOf<ResultOf<H&, const B&>>;
    if (e.isLeft()) return Functor<G>::fmap([](const C& c) { return Either<C, D>(Left(c)); }, std::invoke(f, e.left()));
    return Functor<G>::fmap([](const D& d) { return Either<C, D>(Right(d)); }, std::invoke(h, e.right()));
  }
};
// The value's effect before the payload's.
template <>
struct Bitraversable<TyCon2<Arg>> : BitraversableDefaults<Bitraversable<TyCon2<Arg>>, TyCon2<Arg>> {
  template <class G, class F, class H, class A, class B>
  static auto bitraverse(F&& f, H&& h, const Arg<A, B>& a) {
    using C = ArgOf<ResultOf<F&, const A&>>;
    using D = ArgOf<ResultOf<H&, const B&>>;
    return Applicative<G>::liftA2([](const C& c, const D& d) { return Arg<C, D>(c, d); }, std::invoke(f, a.arg),
                                  std::invoke(h, a.val));
  }
};
template <>
struct Bitraversable<TyCon2<Const>> : BitraversableDefaults<Bitraversable<TyCon2<Const>>, TyCon2<Const>> {
  template <class G, class F, class H, class A, class B>
  static auto bitraverse(F&& f, H&&, const Const<A, B>& c) {
    using C = ArgOf<ResultOf<F&, const A&>>;
    using D = ArgOf<ResultOf<H&, const B&>>;
    return Functor<G>::fmap([](const C& x) { return Const<C, D>(x); }, std::invoke(f, c.getConst));
  }
};

}  // namespace strata
