// Bifoldable structures: two element types, visited in order. Keyed by a
// two-parameter tag like Bifunctor; bifoldMap(f, g, p) finds it from p.
//
//   Sum<Int> s = bifoldMap(toSum, toSum, std::pair(1, 2));    // Sum 3
//   Int n = bifoldr(f, g, Int(0), Either<Int, Int>(Left(Int(1))));
//
// Interface Bifoldable<P>:
//   bifoldMap(f, g, p)      both kinds of element mapped into a monoid and
//                           combined in order; default through bifoldr
//   bifoldr(f, g, z, p)     right fold; f(a, rest), g(b, rest) get the rest
//                           as a Lazy; default through bifoldMap
//   bifoldl(f, g, z, p)     left fold, f(acc, a), g(acc, b)
// Minimal complete definition: bifoldMap or bifoldr.
// Law: bifoldMap(f, g, p) == bifoldr((a, r) -> f(a) <> *r, (b, r) -> g(b) <> *r, mempty, p).
// Tuples of three to seven fold their last two components.
#pragma once

#include "strata/Data/Bifunctor.hpp"
#include "strata/Data/Foldable.hpp"

namespace strata {

template <class P>
struct Bifoldable;  // no primary: no implementation

namespace platform::detail {
template <class I>
concept KeepsBifoldMap = requires {
  { I::bifoldMap(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsBifoldr = requires {
  { I::bifoldr(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
struct ProbeSum {
  Sum<Int> operator()(const Int& x) const { return Sum<Int>(x); }
};
}  // namespace platform::detail

template <class P>
concept IsBifoldable = requires(const App2<P, Int, Int>& p, platform::detail::ProbeSum f) {
  { Bifoldable<P>::bifoldMap(f, f, p) } -> std::same_as<Sum<Int>>;
} && !(platform::detail::KeepsBifoldMap<Bifoldable<P>> && platform::detail::KeepsBifoldr<Bifoldable<P>>);

template <class Self, class P>
struct BifoldableDefaults {
  static KeepsDefault bifoldMap(DefaultProbe);
  static KeepsDefault bifoldr(DefaultProbe);
  static constexpr bool complete = !(platform::detail::KeepsBifoldMap<Self> && platform::detail::KeepsBifoldr<Self>);

  template <class F, class G, class PAB>
  static auto bifoldMap(F&& f, G&& g, const PAB& p) {
    static_assert(complete, "Bifoldable: an implementation must define bifoldMap or bifoldr");
    using M = ResultOf<F&, const typename TyCon2Of<PAB>::arg1&>;
    // Borrowed: each step forces the rest at once, so the fold ends before this returns.
    return Self::bifoldr([&f](const auto& a, const Lazy<M>& r) { return Monoid<M>::mappend(std::invoke(f, a), *r); },
                         [&g](const auto& b, const Lazy<M>& r) { return Monoid<M>::mappend(std::invoke(g, b), *r); },
                         Monoid<M>::mempty(), p);
  }
  // The elements in order as a list of Either, folded with List's foldr.
  template <class F, class G, class Z, class PAB>
  static Z bifoldr(F&& f, G&& g, Z z, const PAB& p) {
    static_assert(complete, "Bifoldable: an implementation must define bifoldMap or bifoldr");
    using A = typename TyCon2Of<PAB>::arg1;
    using B = typename TyCon2Of<PAB>::arg2;
    using E = Either<A, B>;
    List<E> es = Self::bifoldMap([](const A& a) { return List<E>{E(Left(a))}; },
                                 [](const B& b) { return List<E>{E(Right(b))}; }, p);
    // The fold's rest is forced later, maybe after this returns: the step owns f and g.
    return strata::foldr([f = std::forward<F>(f), g = std::forward<G>(g)](const E& e, const Lazy<Z>& r) {
                           return e.isLeft() ? std::invoke(f, e.left(), r) : std::invoke(g, e.right(), r);
                         },
                         std::move(z), std::move(es));
  }
  template <class F, class G, class Z, class PAB>
  static Z bifoldl(F&& f, G&& g, Z z, const PAB& p) {
    using A = typename TyCon2Of<PAB>::arg1;
    using B = typename TyCon2Of<PAB>::arg2;
    using E = Either<A, B>;
    List<E> es = Self::bifoldMap([](const A& a) { return List<E>{E(Left(a))}; },
                                 [](const B& b) { return List<E>{E(Right(b))}; }, p);
    for (const E& e : es) z = e.isLeft() ? std::invoke(f, std::move(z), e.left()) : std::invoke(g, std::move(z), e.right());
    return z;
  }
};

template <class F, class G, class PAB>
  requires IsBifoldable<Tag2Of<PAB>>
auto bifoldMap(F&& f, G&& g, const PAB& p) {
  return Bifoldable<Tag2Of<PAB>>::bifoldMap(std::forward<F>(f), std::forward<G>(g), p);
}
template <class F, class G, class Z, class PAB>
  requires IsBifoldable<Tag2Of<PAB>>
Z bifoldr(F&& f, G&& g, Z z, const PAB& p) {
  return Bifoldable<Tag2Of<PAB>>::bifoldr(std::forward<F>(f), std::forward<G>(g), std::move(z), p);
}
template <class F, class G, class Z, class PAB>
  requires IsBifoldable<Tag2Of<PAB>>
Z bifoldl(F&& f, G&& g, Z z, const PAB& p) {
  return Bifoldable<Tag2Of<PAB>>::bifoldl(std::forward<F>(f), std::forward<G>(g), std::move(z), p);
}

// --- Implementations ------------------------------------------------------------

template <>
struct Bifoldable<TyCon2<std::pair>> : BifoldableDefaults<Bifoldable<TyCon2<std::pair>>, TyCon2<std::pair>> {
  template <class F, class G, class A, class B>
  static ResultOf<F&, const A&> bifoldMap(F&& f, G&& g, const std::pair<A, B>& p) {
    using M = ResultOf<F&, const A&>;
    return Monoid<M>::mappend(std::invoke(f, p.first), std::invoke(g, p.second));
  }
};
template <class... X>
  requires(sizeof...(X) >= 1 && sizeof...(X) <= 5)
struct Bifoldable<TyCon2<std::tuple, X...>>
    : BifoldableDefaults<Bifoldable<TyCon2<std::tuple, X...>>, TyCon2<std::tuple, X...>> {
  template <class F, class G, class A, class B>
  static ResultOf<F&, const A&> bifoldMap(F&& f, G&& g, const std::tuple<X..., A, B>& t) {
    using M = ResultOf<F&, const A&>;
    constexpr std::size_t n = sizeof...(X);
    M a = std::invoke(f, std::get<n>(t));
    return Monoid<M>::mappend(a, std::invoke(g, std::get<n + 1>(t)));
  }
};
template <>
struct Bifoldable<TyCon2<Either>> : BifoldableDefaults<Bifoldable<TyCon2<Either>>, TyCon2<Either>> {
  template <class F, class G, class A, class B>
  static ResultOf<F&, const A&> bifoldMap(F&& f, G&& g, const Either<A, B>& e) {
    if (e.isLeft()) return std::invoke(f, e.left());
    return std::invoke(g, e.right());
  }
};
template <>
struct Bifoldable<TyCon2<Const>> : BifoldableDefaults<Bifoldable<TyCon2<Const>>, TyCon2<Const>> {
  template <class F, class G, class A, class B>
  static ResultOf<F&, const A&> bifoldMap(F&& f, G&&, const Const<A, B>& c) {
    return std::invoke(f, c.getConst);
  }
};
template <>
struct Bifoldable<TyCon2<Arg>> : BifoldableDefaults<Bifoldable<TyCon2<Arg>>, TyCon2<Arg>> {
  template <class F, class G, class A, class B>
  static ResultOf<F&, const A&> bifoldMap(F&& f, G&& g, const Arg<A, B>& a) {
    using M = ResultOf<F&, const A&>;
    return Monoid<M>::mappend(std::invoke(f, a.arg), std::invoke(g, a.val));
  }
};

}  // namespace strata
