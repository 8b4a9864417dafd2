// Extend: a comonad without extraction. duplicated turns each position into
// the whole value seen from there; extended applies a function of whole
// values at every position. Fits types that may hold no element.
//
//   namespace sg = strata::semigroupoids;
//   sg::duplicated(List<Int>{1, 2, 3});                           // [[1,2,3],[2,3],[3]]
//   sg::extended([](const List<Int>& s) { return length(s); }, xs);  // [3,2,1]
#pragma once

#include "strata/Data/Either.hpp"
#include "strata/Data/Functor.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Data/Proxy.hpp"
#include "strata/Data/Semigroup.hpp"
#include "strata/Data/Sequence.hpp"
#include "strata/Data/Tree.hpp"
#include "strata/Function.hpp"
#include "strata/TyCon.hpp"

#include <vector>

namespace strata::semigroupoids {

// Turns a functor value into one of the same shape whose elements are computed from the whole
// value as seen from each position. The free duplicated and extended pick the Extend record by the
// argument's type tag and forward to it. Each record here defines one of the two operations and
// inherits the other from ExtendDefaults, which calls back into the record through Self.
// gduplicated and gextended do the same work on a type's representation and convert back.
template <class W>
struct Extend;  // no primary: no implementation

namespace detail {
template <class I>
concept KeepsDuplicated = requires {
  { I::duplicated(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsExtended = requires {
  { I::extended(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
// The identity function: extended with it leaves at each position the whole value seen from there,
// which is duplicated.
struct SameValue {
  template <class T>
  T operator()(const T& x) const {
    return x;
  }
};
}  // namespace detail

// duplicated and extended are defined through each other.
template <class Self, class W>
struct ExtendDefaults {
  using functorRecord = Functor<W>;
  // Declared without a body because it is only named inside requires expressions. Being no
  // template, it wins over the template below when the argument is a DefaultProbe.
  static KeepsDefault duplicated(DefaultProbe);
  static KeepsDefault extended(DefaultProbe);
  // Evaluated when a default's body uses it, by which time Self is a complete type that can be
  // probed.
  static constexpr bool complete = !(detail::KeepsDuplicated<Self> && detail::KeepsExtended<Self>);

  template <class WA>
  static App<W, WA> duplicated(const WA& w) {
    // With neither operation defined, the two defaults would call each other without end; this
    // stops the build instead.
    static_assert(complete, "Extend: an implementation must define duplicated or extended");
    return Self::extended(detail::SameValue{}, w);
  }
  template <class Fn, class WA>
  static auto extended(Fn&& f, const WA& w) {
    static_assert(complete, "Extend: an implementation must define duplicated or extended");
    // Going through Self picks the record's own duplicated, not the default above.
    return Functor<W>::fmap(std::forward<Fn>(f), Self::duplicated(w));
  }
};

// The middle condition is needed because the default duplicated has a declared return type: a
// record defining neither operation would still pass the last check, which doesn't look at the
// body. Only Int elements are tried.
template <class W>
concept IsExtend = IsFunctor<W> && !(detail::KeepsDuplicated<Extend<W>> && detail::KeepsExtended<Extend<W>>) &&
                   requires(const App<W, Int>& x) {
                     { Extend<W>::duplicated(x) } -> std::convertible_to<App<W, App<W, Int>>>;
                   };

template <class WA>
auto duplicated(const WA& w) {
  return Extend<TagOf<WA>>::duplicated(w);
}
template <class Fn, class WA>
auto extended(Fn&& f, const WA& w) {
  return Extend<TagOf<WA>>::extended(std::forward<Fn>(f), w);
}
// Through a one-parameter representation; Gen supplies from1 and to1.
template <class Gen, class WA>
auto gduplicated(const WA& w) {
  auto r = Gen::from1(w);
  using R = TagOf<decltype(r)>;
  // Inner values go back through to1 first, while the outer one is still a representation that
  // Functor<R> can map over.
  return Gen::to1(Functor<R>::fmap([](const auto& x) { return Gen::to1(x); }, Extend<R>::duplicated(r)));
}
template <class Gen, class Fn, class WA>
auto gextended(Fn f, const WA& w) {
  auto r = Gen::from1(w);
  using R = TagOf<decltype(r)>;
  // f sees values of the original type, not representations. It is called through a const copy, so
  // its call operator must be const.
  return Gen::to1(Extend<R>::extended([f](const auto& x) { return std::invoke(f, Gen::to1(x)); }, r));
}

// --- Implementations -------------------------------------------------------------

// The non-empty suffixes, longest first, built cell by cell: endless lists work.
template <>
struct Extend<TyCon<List>> : ExtendDefaults<Extend<TyCon<List>>, TyCon<List>> {
  template <class A>
  static List<List<A>> duplicated(const List<A>& xs) {
    return unfoldr(
        [](const List<A>& s) -> Maybe<std::pair<List<A>, List<A>>> {
          // Stopping here leaves out the empty suffix, so an empty list gives an empty list.
          if (s.null()) return Nothing;
          // The first half is the suffix to emit, the second the seed for the next step.
          return std::pair<List<A>, List<A>>(s, s.tail());
        },
        xs);
  }
};
template <>
struct Extend<TyCon<NonEmpty>> : ExtendDefaults<Extend<TyCon<NonEmpty>>, TyCon<NonEmpty>> {
  template <class A>
  static NonEmpty<NonEmpty<A>> duplicated(const NonEmpty<A>& w) {
    // Suffixes of the tail only, since w itself is the first element: 1 :| [2,3] gives rest = [2
    // :| [3], 3 :| []].
    auto rest = unfoldr(
        [](const List<A>& s) -> Maybe<std::pair<NonEmpty<A>, List<A>>> {
          if (s.null()) return Nothing;
          return std::pair<NonEmpty<A>, List<A>>(NonEmpty<A>(s.head(), s.tail()), s.tail());
        },
        w.tail());
    return NonEmpty<NonEmpty<A>>(w, rest);
  }
};
template <>
struct Extend<TyMaybe> : ExtendDefaults<Extend<TyMaybe>, TyMaybe> {
  template <class Fn, class A>
  static Maybe<ResultOf<Fn&, const Maybe<A>&>> extended(Fn&& f, const Maybe<A>& w) {
    // f is not called when there is no element, so it may count on a value being present.
    if (!w) return Nothing;
    return std::invoke(f, w);
  }
};
template <class E>
struct Extend<TyCon<Either, E>> : ExtendDefaults<Extend<TyCon<Either, E>>, TyCon<Either, E>> {
  template <class Fn, class A>
  static Either<E, ResultOf<Fn&, const Either<E, A>&>> extended(Fn&& f, const Either<E, A>& w) {
    // The error is rebuilt as a Left of the result type, and f is not called.
    if (w.isLeft()) return Left(w.left());
    return Right(std::invoke(f, w));
  }
};
template <class X>
struct Extend<TyCon<std::pair, X>> : ExtendDefaults<Extend<TyCon<std::pair, X>>, TyCon<std::pair, X>> {
  template <class Fn, class A>
  static std::pair<X, ResultOf<Fn&, const std::pair<X, A>&>> extended(Fn&& f, const std::pair<X, A>& w) {
    // The first component is kept, and f can read it too because it gets the whole pair.
    return {w.first, std::invoke(f, w)};
  }
};
template <>
struct Extend<TyIdentity> : ExtendDefaults<Extend<TyIdentity>, TyIdentity> {
  template <class Fn, class A>
  static Identity<ResultOf<Fn&, const Identity<A>&>> extended(Fn&& f, const Identity<A>& w) {
    return Identity<ResultOf<Fn&, const Identity<A>&>>(std::invoke(f, w));
  }
};
template <>
struct Extend<TyProxy> : ExtendDefaults<Extend<TyProxy>, TyProxy> {
  // A Proxy has no positions, so f is never called; only its result type matters.
  template <class Fn, class A>
  static Proxy<ResultOf<Fn&, const Proxy<A>&>> extended(Fn&&, const Proxy<A>&) {
    return {};
  }
};
template <>
struct Extend<TyCon<seq::Seq>> : ExtendDefaults<Extend<TyCon<seq::Seq>>, TyCon<seq::Seq>> {
  template <class A>
  static seq::Seq<seq::Seq<A>> duplicated(const seq::Seq<A>& w) {
    std::vector<seq::Seq<A>> out;
    out.reserve(static_cast<std::size_t>(w.size()));
    // i stops before size, so three elements give drop 0, 1 and 2, and an empty sequence gives an
    // empty one. Unlike the list version, the loop makes all suffixes before returning.
    for (Int i = 0; i < w.size(); ++i) out.push_back(seq::drop(i, w));
    return seq::fromVector(std::move(out));
  }
};
// Every node's label becomes the subtree rooted at it.
template <>
struct Extend<TyCon<tree::Tree>> : ExtendDefaults<Extend<TyCon<tree::Tree>>, TyCon<tree::Tree>> {
  template <class A>
  static tree::Tree<tree::Tree<A>> duplicated(const tree::Tree<A>& w) {
    // The unqualified call inside the lambda is this member again, applied to each child; a leaf
    // has no children, which ends the recursion.
    return tree::Tree<tree::Tree<A>>(w, list::map([](const tree::Tree<A>& k) { return duplicated(k); }, w.subForest));
  }
};
// One-value wrappers wrap the whole value once more.
template <template <class...> class W>
  requires strata::detail::OneValue<W>
struct Extend<TyCon<W>> : ExtendDefaults<Extend<TyCon<W>>, TyCon<W>> {
  template <class Fn, class A>
  static W<ResultOf<Fn&, const W<A>&>> extended(Fn&& f, const W<A>& w) {
    return W<ResultOf<Fn&, const W<A>&>>{std::invoke(f, w)};
  }
};
// Positions are the values of m; moving from m1 by m2 reaches m1 <> m2.
template <class M>
  requires IsSemigroup<M>
struct Extend<TyConFn<M>> : ExtendDefaults<Extend<TyConFn<M>>, TyConFn<M>> {
  template <class A>
  static Function<Function<A(M)>(M)> duplicated(const Function<A(M)>& g) {
    return Function<Function<A(M)>(M)>([g](const M& m1) {
      // g and m1 are captured by copy because the returned function outlives this call. m1 stays
      // on the left, which matters when sappend isn't commutative: with string concatenation, "ab"
      // then "c" reads g at "abc".
      return Function<A(M)>([g, m1](const M& m2) { return g(Semigroup<M>::sappend(m1, m2)); });
    });
  }
};

}  // namespace strata::semigroupoids
