// Bifunctors: structures of two element types, both mappable. Keyed by a
// two-parameter tag (TyCon2<std::pair>, TyCon2<Either>, TyCon2<Const>,
// TyCon2<Arg>); bimap(f, g, p) finds it from p's last two type arguments.
//
//   auto p = bimap(f, g, std::pair(1, 2));        // (f 1, g 2)
//   auto q = first(f, Either<Int, Bool>(Left(3)));
//   auto r = bimapAt<TyCon2<std::pair>>(f, g, p); // the tag named
//
// Interface Bifunctor<P>:
//   bimap(f, g, p)   default: first(f, second(g, p))
//   first(f, p)      default: bimap(f, id, p)
//   second(g, p)     default: bimap(id, g, p)
// Minimal complete definition: bimap, or first and second.
// Laws: bimap(id, id, p) == p; bimap(f, g) == first(f) . second(g);
//       bimap(f . h, g . k) == bimap(f, g) . bimap(h, k).
// A pair is also a Functor in its second component: fmap(g, p) is second(g, p).
// Tuples of three to seven are Bifunctors in their last two components (tag
// TyCon2<std::tuple, X...>), the others kept.
#pragma once

#include <cstddef>
#include <functional>
#include <tuple>
#include <utility>

#include "strata/Data/Functor/Const.hpp"
#include "strata/Data/Either.hpp"
#include "strata/Data/Semigroup.hpp"
#include "strata/TyCon.hpp"

namespace strata {

template <class P>
struct Bifunctor;  // no primary: no implementation

namespace platform::detail {
struct ProbeFn2 {
  Int operator()(const Int&) const { return 0; }
};
template <class I>
concept KeepsBimap = requires {
  { I::bimap(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsFirst = requires {
  { I::first(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsSecond = requires {
  { I::second(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
struct Id {
  template <class T>
  const T& operator()(const T& x) const {
    return x;
  }
};
}  // namespace platform::detail

template <class P>
concept IsBifunctor = requires(const App2<P, Int, Int>& x, platform::detail::ProbeFn f, platform::detail::ProbeFn2 g) {
  { Bifunctor<P>::bimap(f, g, x) } -> std::same_as<App2<P, Bool, Int>>;
} && !(platform::detail::KeepsBimap<Bifunctor<P>> && (platform::detail::KeepsFirst<Bifunctor<P>> || platform::detail::KeepsSecond<Bifunctor<P>>));

template <class Self, class P>
struct BifunctorDefaults {
  static KeepsDefault bimap(DefaultProbe);
  static KeepsDefault first(DefaultProbe);
  static KeepsDefault second(DefaultProbe);
  static constexpr bool complete =
      !(platform::detail::KeepsBimap<Self> && (platform::detail::KeepsFirst<Self> || platform::detail::KeepsSecond<Self>));

  template <class F, class G, class PAB>
  static auto bimap(F&& f, G&& g, const PAB& p) {
    static_assert(complete, "Bifunctor: an implementation must define bimap, or first and second");
    return Self::first(std::forward<F>(f), Self::second(std::forward<G>(g), p));
  }
  template <class F, class PAB>
  static auto first(F&& f, const PAB& p) {
    static_assert(complete, "Bifunctor: an implementation must define bimap, or first and second");
    return Self::bimap(std::forward<F>(f), platform::detail::Id{}, p);
  }
  template <class G, class PAB>
  static auto second(G&& g, const PAB& p) {
    static_assert(complete, "Bifunctor: an implementation must define bimap, or first and second");
    return Self::bimap(platform::detail::Id{}, std::forward<G>(g), p);
  }
};

template <class F, class G, class PAB>
  requires IsBifunctor<Tag2Of<PAB>>
auto bimap(F&& f, G&& g, const PAB& p) {
  return Bifunctor<Tag2Of<PAB>>::bimap(std::forward<F>(f), std::forward<G>(g), p);
}
template <class P, class F, class G, class PAB>
  requires IsBifunctor<P>
auto bimapAt(F&& f, G&& g, const PAB& p) {
  return Bifunctor<P>::bimap(std::forward<F>(f), std::forward<G>(g), p);
}
template <class F, class PAB>
  requires IsBifunctor<Tag2Of<PAB>>
auto first(F&& f, const PAB& p) {
  return Bifunctor<Tag2Of<PAB>>::first(std::forward<F>(f), p);
}
template <class G, class PAB>
  requires IsBifunctor<Tag2Of<PAB>>
auto second(G&& g, const PAB& p) {
  return Bifunctor<Tag2Of<PAB>>::second(std::forward<G>(g), p);
}

// --- Implementations ------------------------------------------------------------

template <>
struct Bifunctor<TyCon2<std::pair>> : BifunctorDefaults<Bifunctor<TyCon2<std::pair>>, TyCon2<std::pair>> {
  template <class F, class G, class A, class B>
  static std::pair<ResultOf<F&, const A&>, ResultOf<G&, const B&>> bimap(F&& f, G&& g, const std::pair<A, B>& p) {
    return {std::invoke(f, p.first), std::invoke(g, p.second)};
  }
};
template <class... X>
  requires(sizeof...(X) >= 1 && sizeof...(X) <= 5)
struct Bifunctor<TyCon2<std::tuple, X...>>
    : BifunctorDefaults<Bifunctor<TyCon2<std::tuple, X...>>, TyCon2<std::tuple, X...>> {
  template <class F, class G, class A, class B>
  static std::tuple<X..., ResultOf<F&, const A&>, ResultOf<G&, const B&>> bimap(F&& f, G&& g,
                                                                                 const std::tuple<X..., A, B>& t) {
    constexpr std::size_t n = sizeof...(X);
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return std::tuple<X..., ResultOf<F&, const A&>, ResultOf<G&, const B&>>{
          std::get<I>(t)..., std::invoke(f, std::get<n>(t)), std::invoke(g, std::get<n + 1>(t))};
    }(std::make_index_sequence<n>{});
  }
};
template <>
struct Bifunctor<TyCon2<Either>> : BifunctorDefaults<Bifunctor<TyCon2<Either>>, TyCon2<Either>> {
  template <class F, class G, class A, class B>
  static Either<ResultOf<F&, const A&>, ResultOf<G&, const B&>> bimap(F&& f, G&& g, const Either<A, B>& e) {
    if (e.isLeft()) return Left(std::invoke(f, e.left()));
    return Right(std::invoke(g, e.right()));
  }
};
template <>
struct Bifunctor<TyCon2<Const>> : BifunctorDefaults<Bifunctor<TyCon2<Const>>, TyCon2<Const>> {
  template <class F, class G, class A, class B>
  static Const<ResultOf<F&, const A&>, ResultOf<G&, const B&>> bimap(F&& f, G&&, const Const<A, B>& c) {
    return Const<ResultOf<F&, const A&>, ResultOf<G&, const B&>>(std::invoke(f, c.getConst));
  }
};
template <>
struct Bifunctor<TyCon2<Arg>> : BifunctorDefaults<Bifunctor<TyCon2<Arg>>, TyCon2<Arg>> {
  template <class F, class G, class A, class B>
  static Arg<ResultOf<F&, const A&>, ResultOf<G&, const B&>> bimap(F&& f, G&& g, const Arg<A, B>& a) {
    return {std::invoke(f, a.arg), std::invoke(g, a.val)};
  }
};

}  // namespace strata
