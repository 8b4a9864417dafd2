// Folds over structures that always hold at least one element: no starting
// value and no empty case, so a Semigroup suffices, the ends seed the
// directional folds, and head, last, maximum and minimum never fail.
//
//   Int m = reducible::maximum(NonEmpty<Int>{3, 1, 2});                  // 3
//   Int d = reducible::foldr1([](Int a, const Lazy<Int>& r) { return a - *r; }, xs);
//   NonEmpty<Int> ys = reducible::toNonEmpty(tree);                      // pre-order
//
// Interface Foldable1<F> (requires Foldable<F>), every operation defaulted in
// Foldable1Defaults:
//   fold1(xs), foldMap1(f, xs), foldMap1Strict(f, xs), toNonEmpty(xs),
//   maximum, minimum, head, last,
//   foldrMap1(f, g, xs)        g(a, const Lazy<B>& rest): stops where g does
//   foldlMap1Strict(f, g, xs)  g(B acc, a), each accumulator computed first
//   foldlMap1(f, g, xs)        g(const Lazy<B>& acc, a): acc only on demand
//   foldrMap1Strict(f, g, xs)  g(a, B acc), from the right end
// f maps the element that seeds the fold (the last for right folds, the
// first for left ones). foldMap1 and foldrMap1 are defined through each
// other: an implementation that gives neither is not IsFoldable1 and its
// defaults fail to compile with a message naming the two.
// Laws: toList(toNonEmpty(xs)) == toList(xs); foldrMap1 agrees with foldr
// seeded by the last element; head, last, maximum, minimum agree with the
// list of elements.
// The auxiliary semigroups SMaybe, FromMaybe, JoinWith and NonEmptyDList are
// the accumulators the defaults run through.
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "strata/Data/Tagged.hpp"
#include "strata/Control/Applicative/Backwards.hpp"
#include "strata/Control/Applicative/Lift.hpp"
#include "strata/Control/Monad.hpp"
#include "strata/Control/Monad/Trans/Identity.hpp"
#include "strata/Data/Complex.hpp"
#include "strata/Data/Foldable.hpp"
#include "strata/Data/Functor/Compose.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Data/Functor/Product.hpp"
#include "strata/Data/Functor/Reverse.hpp"
#include "strata/Data/Functor/Sum.hpp"
#include "strata/Data/List/NonEmpty.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Data/Semigroup.hpp"
#include "strata/Data/Tree.hpp"
#include "strata/Function.hpp"
#include "strata/Immediate.hpp"
#include "strata/Rope.hpp"
#include "strata/Kiln/Generics/Forms.hpp"
#include "strata/Lazy.hpp"
#include "strata/StackRoom.hpp"
#include "strata/Kiln/Records.hpp"

namespace strata::reducible {

// --- Auxiliary types ---------------------------------------------------------------

struct SNothingT {
  friend constexpr bool operator==(SNothingT, SNothingT) { return true; }
};
inline constexpr SNothingT SNothing{};

// A strict optional value: SNothing, or SJust holding an evaluated value.
template <class A>
class SMaybe {
 public:
  SMaybe(SNothingT) {}  // NOLINT: the constructor SNothing
  static SMaybe just(A a) {
    SMaybe m;
    m.v_.emplace(std::move(a));
    return m;
  }
  std::size_t index() const noexcept { return v_ ? 1 : 0; }
  bool isSJust() const noexcept { return v_.has_value(); }
  const A& fromSJust() const { return *v_; }
  friend bool operator==(const SMaybe&, const SMaybe&) = default;

 private:
  SMaybe() = default;
  std::optional<A> v_;
};
template <class A>
SMaybe<std::decay_t<A>> SJust(A&& a) {
  return SMaybe<std::decay_t<A>>::just(std::forward<A>(a));
}

// A function from an optional b to b; the argument's content stays deferred.
template <class B>
struct FromMaybe {
  Function<B(const Maybe<Lazy<B>>&)> appFromMaybe;
  explicit FromMaybe(Function<B(const Maybe<Lazy<B>>&)> f) : appFromMaybe(std::move(f)) {}
};

// A part that receives the separator it is joined with.
template <class A>
struct JoinWith {
  Function<A(const A&)> joinee;
  explicit JoinWith(Function<A(const A&)> f) : joinee(std::move(f)) {}
};

// A non-empty list with a hole at its end: applied to the rest, the list.
template <class A>
struct NonEmptyDList {
  Function<NonEmpty<A>(const List<A>&)> unNEDL;
  explicit NonEmptyDList(Function<NonEmpty<A>(const List<A>&)> f) : unNEDL(std::move(f)) {}
};
template <class A>
NonEmptyDList<A> NEDL(Function<NonEmpty<A>(const List<A>&)> f) {
  return NonEmptyDList<A>(std::move(f));
}

}  // namespace strata::reducible

namespace strata {

template <class A>
  requires IsSemigroup<A>
struct Semigroup<reducible::SMaybe<A>> : SemigroupDefaults<Semigroup<reducible::SMaybe<A>>, reducible::SMaybe<A>> {
  static reducible::SMaybe<A> sappend(const reducible::SMaybe<A>& a, const reducible::SMaybe<A>& b) {
    if (!a.isSJust()) return b;
    if (!b.isSJust()) return a;
    return reducible::SJust(Semigroup<A>::sappend(a.fromSJust(), b.fromSJust()));
  }
};
template <class A>
  requires IsSemigroup<A>
struct Monoid<reducible::SMaybe<A>> : MonoidDefaults<Monoid<reducible::SMaybe<A>>, reducible::SMaybe<A>> {
  static reducible::SMaybe<A> mempty() { return reducible::SNothing; }
};

// The right operand is applied first and handed to the left one deferred.
// Chains as deep as the structure nest their calls, so each call checks
// for stack room.
template <class B>
struct Semigroup<reducible::FromMaybe<B>>
    : SemigroupDefaults<Semigroup<reducible::FromMaybe<B>>, reducible::FromMaybe<B>> {
  using T = reducible::FromMaybe<B>;
  static T sappendLazy(const T& a, const Lazy<T>& b) {
    auto f = a.appFromMaybe;
    return T([f, b](const Maybe<Lazy<B>>& m) -> B {
      Lazy<B> rest = Lazy<B>::delay([b, m] { return withStackRoom([&] { return b.force().appFromMaybe(m); }); });
      return withStackRoom([&] { return f(Maybe<Lazy<B>>(std::move(rest))); });
    });
  }
  static T sappend(const T& a, const T& b) { return sappendLazy(a, Lazy<T>::ready(b)); }
};

template <class A>
  requires IsSemigroup<A>
struct Semigroup<reducible::JoinWith<A>> : SemigroupDefaults<Semigroup<reducible::JoinWith<A>>, reducible::JoinWith<A>> {
  using T = reducible::JoinWith<A>;
  static T sappend(const T& a, const T& b) {
    auto p = a.joinee, q = b.joinee;
    return T([p, q](const A& j) {
      return withStackRoom([&] { return Semigroup<A>::sappend(p(j), Semigroup<A>::sappend(j, q(j))); });
    });
  }
};

// The front of the result is built before the right operand runs.
template <class A>
struct Semigroup<reducible::NonEmptyDList<A>>
    : SemigroupDefaults<Semigroup<reducible::NonEmptyDList<A>>, reducible::NonEmptyDList<A>> {
  using T = reducible::NonEmptyDList<A>;
  // A chain nested to the left (Dual, a left fold) calls one level into the
  // next before any list exists, so each call checks for stack room.
  static T sappendLazy(const T& a, const Lazy<T>& b) {
    auto x = a.unNEDL;
    return T([x, b](const List<A>& rest) {
      return withStackRoom([&] {
        return x(List<A>::lazy([b, rest] {
          NonEmpty<A> n = b.force().unNEDL(rest);
          return cons(n.head(), n.tail());
        }));
      });
    });
  }
  static T sappend(const T& a, const T& b) { return sappendLazy(a, Lazy<T>::ready(b)); }
};

}  // namespace strata

namespace strata::reducible {

namespace detail {
using ::strata::DefaultProbe;
using ::strata::KeepsDefault;

// Semigroups that may leave their right operand unexamined.
template <class M>
inline constexpr bool rightLazy = requires(const M& a, const Lazy<M>& b) {
  { Semigroup<M>::sappendLazy(a, b) } -> std::convertible_to<M>;
};
template <class A>
inline constexpr bool rightLazy<First<A>> = true;

template <class I>
concept KeepsFoldMap1 = requires {
  { I::foldMap1(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsFoldrMap1 = requires {
  { I::foldrMap1(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsFoldlMap1 = requires {
  { I::foldlMap1(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
// Given foldMap1 alone, the chains of FromMaybe closures and continuations
// that the defaults are written with cost a closure, a deferred value and a
// bounce per element. The strict folds then fold into a Rope of the
// elements and loop over it: the same steps in the same order.
template <class I>
concept OnlyFoldMap1 = !KeepsFoldMap1<I> && KeepsFoldrMap1<I> && KeepsFoldlMap1<I>;

// The ordering's max and min: the right operand on a tie for max, the left
// one for min.
template <class A>
const A& maxOf(const A& a, const A& b) {
  return a <= b ? b : a;
}
template <class A>
const A& minOf(const A& a, const A& b) {
  return a <= b ? a : b;
}

// One step of a continuation-passing strict fold: either the result, or the
// next continuation with the accumulator it receives. Run by a loop, so the
// depth of the structure costs no stack.
template <class B>
struct Bounce;
template <class B>
using Cont = Function<Bounce<B>(const SMaybe<B>&)>;
template <class B>
struct Bounce {
  std::optional<B> done;
  std::optional<Lazy<Cont<B>>> next;
  SMaybe<B> acc = SNothing;
};
template <class B>
B runBounce(Bounce<B> b) {
  while (!b.done) {
    Cont<B> k = b.next->force();
    SMaybe<B> acc = std::move(b.acc);
    b = k(acc);
  }
  return std::move(*b.done);
}

// A callable kept once and shared by the deferred parts that call it.
template <class Fn>
auto share(Fn&& f) {
  return std::make_shared<const std::decay_t<Fn>>(std::forward<Fn>(f));
}
template <class Fn, class Gn>
auto share2(Fn&& f, Gn&& g) {
  return std::make_shared<const std::pair<std::decay_t<Fn>, std::decay_t<Gn>>>(std::forward<Fn>(f),
                                                                                std::forward<Gn>(g));
}
}  // namespace detail

// a <> b, with b examined only when the semigroup needs it.
template <class M>
M sappendLazy(const M& a, const Lazy<M>& b) {
  if constexpr (requires { Semigroup<M>::sappendLazy(a, b); })
    return Semigroup<M>::sappendLazy(a, b);
  else if constexpr (detail::rightLazy<M>)
    return a;  // First
  else
    return Semigroup<M>::sappend(a, b.force());
}

template <class F>
struct Foldable1;  // no primary: no implementation

template <class F>
concept IsFoldable1 = IsFoldable<F> && requires(const App<F, Int>& xs) {
  { Foldable1<F>::head(xs) } -> std::convertible_to<Int>;
} && !(detail::KeepsFoldMap1<Foldable1<F>> && detail::KeepsFoldrMap1<Foldable1<F>>);

template <class Self, class F>
struct Foldable1Defaults {
  static detail::KeepsDefault foldMap1(detail::DefaultProbe);
  static detail::KeepsDefault foldrMap1(detail::DefaultProbe);
  static detail::KeepsDefault foldlMap1(detail::DefaultProbe);
  static constexpr bool complete = !(detail::KeepsFoldMap1<Self> && detail::KeepsFoldrMap1<Self>);

  template <class FA>
  static ArgOf<FA> fold1(const FA& xs) {
    return Self::foldMap1([](const ArgOf<FA>& x) { return x; }, xs);
  }
  // Each image on the left of the deferred rest.
  template <class Fn, class FA>
  static auto foldMap1(Fn&& f, const FA& xs) {
    static_assert(complete, "Foldable1: an implementation must define foldMap1 or foldrMap1");
    using A = ArgOf<FA>;
    using M = ResultOf<Fn&, const A&>;
    auto fp = detail::share(std::forward<Fn>(f));
    return Self::foldrMap1([fp](const A& a) -> M { return std::invoke(*fp, a); },
                           [fp](const A& a, const Lazy<M>& rest) -> M { return sappendLazy(M(std::invoke(*fp, a)), rest); },
                           xs);
  }
  // Through foldlMap1Strict; for a semigroup that always examines both
  // operands and a structure with its own foldMap1, that foldMap1 gives the
  // same value (associativity) without the chain of continuations.
  template <class Fn, class FA>
  static auto foldMap1Strict(Fn&& f, const FA& xs) {
    using A = ArgOf<FA>;
    using M = ResultOf<Fn&, const A&>;
    if constexpr (!detail::rightLazy<M> && !detail::KeepsFoldMap1<Self>) return Self::foldMap1(std::forward<Fn>(f), xs);
    auto fp = detail::share(std::forward<Fn>(f));
    return Self::foldlMap1Strict([fp](const A& a) -> M { return std::invoke(*fp, a); },
                                 [fp](const M& acc, const A& a) -> M { return Semigroup<M>::sappend(acc, std::invoke(*fp, a)); },
                                 xs);
  }
  template <class FA>
  static NonEmpty<ArgOf<FA>> toNonEmpty(const FA& xs) {
    using A = ArgOf<FA>;
    NonEmptyDList<A> d = Self::foldMap1(
        [](const A& a) { return NonEmptyDList<A>([a](const List<A>& rest) { return NonEmpty<A>(a, rest); }); }, xs);
    return d.unNEDL(List<A>());
  }
  template <class FA>
  static ArgOf<FA> maximum(const FA& xs) {
    return Self::foldMap1Strict([](const ArgOf<FA>& a) { return Max<ArgOf<FA>>(a); }, xs).getMax;
  }
  template <class FA>
  static ArgOf<FA> minimum(const FA& xs) {
    return Self::foldMap1Strict([](const ArgOf<FA>& a) { return Min<ArgOf<FA>>(a); }, xs).getMin;
  }
  template <class FA>
  static ArgOf<FA> head(const FA& xs) {
    return Self::foldMap1([](const ArgOf<FA>& a) { return First<ArgOf<FA>>(a); }, xs).getFirst;
  }
  template <class FA>
  static ArgOf<FA> last(const FA& xs) {
    return Self::foldMap1([](const ArgOf<FA>& a) { return Last<ArgOf<FA>>(a); }, xs).getLast;
  }
  // Through foldMap1 into FromMaybe, fed Nothing at the right end.
  template <class Fn, class Gn, class FA>
  static auto foldrMap1(Fn&& f, Gn&& g, const FA& xs) {
    static_assert(complete, "Foldable1: an implementation must define foldMap1 or foldrMap1");
    using A = ArgOf<FA>;
    using B = ResultOf<Fn&, const A&>;
    auto fg = detail::share2(std::forward<Fn>(f), std::forward<Gn>(g));
    FromMaybe<B> r = Self::foldMap1(
        [fg](const A& a) {
          return FromMaybe<B>([fg, a](const Maybe<Lazy<B>>& m) -> B {
            return m ? B(std::invoke(fg->second, a, *m)) : B(std::invoke(fg->first, a));
          });
        },
        xs);
    return r.appFromMaybe(Maybe<Lazy<B>>());
  }
  // Through foldrMap1, threading a continuation that takes the accumulator.
  template <class Fn, class Gn, class FA>
  static auto foldlMap1Strict(Fn&& f, Gn&& g, const FA& xs) {
    using A = ArgOf<FA>;
    using B = ResultOf<Fn&, const A&>;
    using K = detail::Cont<B>;
    // ropeFold is strict: g is used at once.
    if constexpr (detail::OnlyFoldMap1<Self>) return ropeFold<false>(f, [&g](const A& a, B acc) { return B(std::invoke(g, std::move(acc), a)); }, xs);
    auto fg = detail::share2(std::forward<Fn>(f), std::forward<Gn>(g));
    auto next = [fg](const A& a, const SMaybe<B>& acc) -> B {
      return acc.isSJust() ? B(std::invoke(fg->second, acc.fromSJust(), a)) : B(std::invoke(fg->first, a));
    };
    K k = Self::foldrMap1(
        [next](const A& a) -> K {
          return K([next, a](const SMaybe<B>& acc) { return detail::Bounce<B>{next(a, acc), {}}; });
        },
        [next](const A& a, const Lazy<K>& rest) -> K {
          return K([next, a, rest](const SMaybe<B>& acc) {
            return detail::Bounce<B>{std::nullopt, rest, SJust(next(a, acc))};
          });
        },
        xs);
    return detail::runBounce(k(SNothing));
  }
  // Through foldMap1, as the text's Dual over FromMaybe fed Nothing at the
  // left end: each accumulator deferred and handed to the next step, the
  // first one f's. The elements are gathered into a Rope, since that chain
  // of closures would nest one call per element when applied.
  template <class Fn, class Gn, class FA>
  static auto foldlMap1(Fn&& f, Gn&& g, const FA& xs) {
    using A = ArgOf<FA>;
    using B = ResultOf<Fn&, const A&>;
    using R = strata::kiln::Rope<A>;
    auto fg = detail::share2(std::forward<Fn>(f), std::forward<Gn>(g));
    strata::kiln::RopeArena<A> arena;
    // A Rope is combined eagerly and walked here: the arena is used at once.
    R r = Self::foldMap1([&arena](const A& a) { return arena.one(a); }, xs);
    std::optional<Lazy<B>> acc;
    r.forEach([&](const A& a) {
      if (!acc) acc.emplace(Lazy<B>::delay([fg, a]() -> B { return std::invoke(fg->first, a); }));
      else acc.emplace(Lazy<B>::delay([fg, prev = *acc, a]() -> B { return std::invoke(fg->second, prev, a); }));
    });
    return B(acc->force());
  }
  // Through foldlMap1, threading a continuation that takes the accumulator.
  template <class Fn, class Gn, class FA>
  static auto foldrMap1Strict(Fn&& f, Gn&& g, const FA& xs) {
    using A = ArgOf<FA>;
    using B = ResultOf<Fn&, const A&>;
    using K = detail::Cont<B>;
    // ropeFold is strict: g is used at once.
    if constexpr (detail::OnlyFoldMap1<Self>) return ropeFold<true>(f, [&g](const A& a, B acc) { return B(std::invoke(g, a, std::move(acc))); }, xs);
    auto fg = detail::share2(std::forward<Fn>(f), std::forward<Gn>(g));
    auto next = [fg](const A& a, const SMaybe<B>& acc) -> B {
      return acc.isSJust() ? B(std::invoke(fg->second, a, acc.fromSJust())) : B(std::invoke(fg->first, a));
    };
    K k = Self::foldlMap1(
        [next](const A& a) -> K {
          return K([next, a](const SMaybe<B>& acc) { return detail::Bounce<B>{next(a, acc), {}}; });
        },
        [next](const Lazy<K>& rest, const A& a) -> K {
          return K([next, a, rest](const SMaybe<B>& acc) {
            return detail::Bounce<B>{std::nullopt, rest, SJust(next(a, acc))};
          });
        },
        xs);
    return detail::runBounce(k(SNothing));
  }

 private:
  // f on the first element visited (the last one FromLast), then step(a, acc).
  template <bool FromLast, class Fn, class Step, class FA>
  static auto ropeFold(Fn& f, Step&& step, const FA& xs) {
    using A = ArgOf<FA>;
    using B = ResultOf<Fn&, const A&>;
    using R = strata::kiln::Rope<A>;
    strata::kiln::RopeArena<A> arena;
    // A Rope is combined eagerly and walked here: the arena is used at once.
    R r = Self::foldMap1([&arena](const A& a) { return arena.one(a); }, xs);
    std::optional<B> acc;
    r.template forEach<FromLast>([&](const A& a) { acc.emplace(acc ? B(step(a, std::move(*acc))) : B(std::invoke(f, a))); });
    return std::move(*acc);
  }
};

// --- Free functions ------------------------------------------------------------

template <class FA>
  requires IsFoldable1<TagOf<FA>>
ArgOf<FA> fold1(const FA& xs) {
  return Foldable1<TagOf<FA>>::fold1(xs);
}
template <class Fn, class FA>
  requires IsFoldable1<TagOf<FA>>
auto foldMap1(Fn&& f, const FA& xs) {
  return Foldable1<TagOf<FA>>::foldMap1(std::forward<Fn>(f), xs);
}
template <class Fn, class FA>
  requires IsFoldable1<TagOf<FA>>
auto foldMap1Strict(Fn&& f, const FA& xs) {
  return Foldable1<TagOf<FA>>::foldMap1Strict(std::forward<Fn>(f), xs);
}
template <class FA>
  requires IsFoldable1<TagOf<FA>>
NonEmpty<ArgOf<FA>> toNonEmpty(const FA& xs) {
  return Foldable1<TagOf<FA>>::toNonEmpty(xs);
}
template <class FA>
  requires IsFoldable1<TagOf<FA>>
ArgOf<FA> maximum(const FA& xs) {
  return Foldable1<TagOf<FA>>::maximum(xs);
}
template <class FA>
  requires IsFoldable1<TagOf<FA>>
ArgOf<FA> minimum(const FA& xs) {
  return Foldable1<TagOf<FA>>::minimum(xs);
}
template <class FA>
  requires IsFoldable1<TagOf<FA>>
ArgOf<FA> head(const FA& xs) {
  return Foldable1<TagOf<FA>>::head(xs);
}
template <class FA>
  requires IsFoldable1<TagOf<FA>>
ArgOf<FA> last(const FA& xs) {
  return Foldable1<TagOf<FA>>::last(xs);
}
template <class Fn, class Gn, class FA>
  requires IsFoldable1<TagOf<FA>>
auto foldrMap1(Fn&& f, Gn&& g, const FA& xs) {
  return Foldable1<TagOf<FA>>::foldrMap1(std::forward<Fn>(f), std::forward<Gn>(g), xs);
}
template <class Fn, class Gn, class FA>
  requires IsFoldable1<TagOf<FA>>
auto foldlMap1Strict(Fn&& f, Gn&& g, const FA& xs) {
  return Foldable1<TagOf<FA>>::foldlMap1Strict(std::forward<Fn>(f), std::forward<Gn>(g), xs);
}
template <class Fn, class Gn, class FA>
  requires IsFoldable1<TagOf<FA>>
auto foldlMap1(Fn&& f, Gn&& g, const FA& xs) {
  return Foldable1<TagOf<FA>>::foldlMap1(std::forward<Fn>(f), std::forward<Gn>(g), xs);
}
template <class Fn, class Gn, class FA>
  requires IsFoldable1<TagOf<FA>>
auto foldrMap1Strict(Fn&& f, Gn&& g, const FA& xs) {
  return Foldable1<TagOf<FA>>::foldrMap1Strict(std::forward<Fn>(f), std::forward<Gn>(g), xs);
}

namespace detail {
struct Id {
  template <class A>
  A operator()(const A& a) const {
    return a;
  }
};
}  // namespace detail

// step(a, const Lazy<A>& rest). More constrained than the platform's
// foldr1 over any foldable structure, so it is the one a non-empty structure takes.
template <class Fn, class FA>
  requires FoldableBeyondList<TagOf<FA>> && IsFoldable1<TagOf<FA>>
ArgOf<FA> foldr1(Fn&& step, const FA& xs) {
  return Foldable1<TagOf<FA>>::foldrMap1(detail::Id{}, std::forward<Fn>(step), xs);
}
// step(a, A acc).
template <class Fn, class FA>
  requires IsFoldable1<TagOf<FA>>
ArgOf<FA> foldr1Strict(Fn&& step, const FA& xs) {
  return Foldable1<TagOf<FA>>::foldrMap1Strict(detail::Id{}, std::forward<Fn>(step), xs);
}
// step(const Lazy<A>& acc, a). More constrained than the platform's
// foldl1 over any foldable structure, so it is the one a non-empty structure takes.
template <class Fn, class FA>
  requires FoldableBeyondList<TagOf<FA>> && IsFoldable1<TagOf<FA>>
ArgOf<FA> foldl1(Fn&& step, const FA& xs) {
  return Foldable1<TagOf<FA>>::foldlMap1(detail::Id{}, std::forward<Fn>(step), xs);
}
// step(A acc, a).
template <class Fn, class FA>
  requires IsFoldable1<TagOf<FA>>
ArgOf<FA> foldl1Strict(Fn&& step, const FA& xs) {
  return Foldable1<TagOf<FA>>::foldlMap1Strict(detail::Id{}, std::forward<Fn>(step), xs);
}
// The last of equal greatest elements.
template <class Cmp, class FA>
  requires IsFoldable1<TagOf<FA>>
ArgOf<FA> maximumBy(Cmp&& cmp, const FA& xs) {
  using A = ArgOf<FA>;
  // A strict fold: cmp is used at once.
  return Foldable1<TagOf<FA>>::foldlMap1Strict(
      detail::Id{}, [&cmp](const A& x, const A& y) { return Ordering(std::invoke(cmp, x, y)) == Ordering::GT ? x : y; }, xs);
}
// The first of equal least elements.
template <class Cmp, class FA>
  requires IsFoldable1<TagOf<FA>>
ArgOf<FA> minimumBy(Cmp&& cmp, const FA& xs) {
  using A = ArgOf<FA>;
  // A strict fold: cmp is used at once.
  return Foldable1<TagOf<FA>>::foldlMap1Strict(
      detail::Id{}, [&cmp](const A& x, const A& y) { return Ordering(std::invoke(cmp, x, y)) == Ordering::GT ? y : x; }, xs);
}
// sep between each two neighbours, nested as the structure's foldMap1 nests.
template <class FA>
  requires IsFoldable1<TagOf<FA>> && IsSemigroup<ArgOf<FA>>
ArgOf<FA> intercalate1(const ArgOf<FA>& sep, const FA& xs) {
  using M = ArgOf<FA>;
  JoinWith<M> j = Foldable1<TagOf<FA>>::foldMap1([](const M& a) { return JoinWith<M>([a](const M&) { return a; }); }, xs);
  return j.joinee(sep);
}

// Effects from the right: f on the last element first, then g on each
// earlier one, right to left. The action type is f's result's.
template <class Fn, class Gn, class FA>
  requires IsFoldable1<TagOf<FA>>
auto foldrMapM1(Fn&& f, Gn&& g, const FA& xs) {
  using A = ArgOf<FA>;
  using MB = ResultOf<Fn&, const A&>;
  using M = TagOf<MB>;
  using B = ArgOf<MB>;
  NonEmpty<A> n = Foldable1<TagOf<FA>>::toNonEmpty(xs);
  std::vector<A> v = n.toList().toVector();
  MB acc = std::invoke(f, v.back());
  auto gp = detail::share(std::forward<Gn>(g));
  for (auto i = v.rbegin() + 1; i != v.rend(); ++i) {
    A x = *i;
    acc = Monad<M>::bind(acc, [gp, x](const B& b) -> MB { return std::invoke(*gp, x, b); });
  }
  return acc;
}
template <class Fn, class FA>
  requires IsFoldable1<TagOf<FA>>
auto foldrM1(Fn&& step, const FA& xs) {
  using A = ArgOf<FA>;
  using M = TagOf<ResultOf<Fn&, const A&, const A&>>;
  return foldrMapM1([](const A& a) { return Applicative<M>::template pure<A>(a); }, std::forward<Fn>(step), xs);
}
// Effects from the left: f on the first element, then g on each later one;
// the chain ends in the action type's return.
template <class Fn, class Gn, class FA>
  requires IsFoldable1<TagOf<FA>>
auto foldlMapM1(Fn&& f, Gn&& g, const FA& xs) {
  using A = ArgOf<FA>;
  using MB = ResultOf<Fn&, const A&>;
  using M = TagOf<MB>;
  using B = ArgOf<MB>;
  NonEmpty<A> n = Foldable1<TagOf<FA>>::toNonEmpty(xs);
  if constexpr (strata::kiln::Immediate<M>::known) {
    // Each step's result is known at once: a loop, stopping at the first
    // step without a value, in place of the chain of continuations.
    MB acc = std::invoke(f, n.head());
    for (const A& y : n.tail()) {
      const B* b = strata::kiln::Immediate<M>::value(acc);
      if (!b) return acc;
      MB next = std::invoke(g, *b, y);
      acc = std::move(next);
    }
    return acc;
  }
  std::vector<A> rest = n.tail().toVector();
  auto gp = detail::share(std::forward<Gn>(g));
  Function<MB(const B&)> k = [](const B& b) { return Applicative<M>::template pure<B>(b); };
  for (auto i = rest.rbegin(); i != rest.rend(); ++i) {
    A y = *i;
    k = [gp, y, k](const B& acc) { return Monad<M>::bind(MB(std::invoke(*gp, acc, y)), k); };
  }
  return Monad<M>::bind(MB(std::invoke(f, n.head())), k);
}
template <class Fn, class FA>
  requires IsFoldable1<TagOf<FA>>
auto foldlM1(Fn&& step, const FA& xs) {
  using A = ArgOf<FA>;
  using M = TagOf<ResultOf<Fn&, const A&, const A&>>;
  return foldlMapM1([](const A& a) { return Applicative<M>::template pure<A>(a); }, std::forward<Fn>(step), xs);
}

// --- Base types --------------------------------------------------------------

// x1 :| [x2 ... xn]: folds walk the rest cell by cell; the lazy ones only as
// far as the caller's functions ask.
template <>
struct Foldable1<TyCon<NonEmpty>> : Foldable1Defaults<Foldable1<TyCon<NonEmpty>>, TyCon<NonEmpty>> {
  template <class FA>
  static ArgOf<FA> fold1(const FA& xs) {
    return foldMap1(detail::Id{}, xs);
  }
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap1(Fn&& f, const NonEmpty<A>& xs) {
    using M = ResultOf<Fn&, const A&>;
    if constexpr (detail::rightLazy<M>) {
      return lazyMap<M>(detail::share(std::forward<Fn>(f)), xs.head(), xs.tail());
    } else {
      // Every operand is needed: combine from the right end with a loop.
      std::vector<A> v = xs.tail().toVector();
      if (v.empty()) return std::invoke(f, xs.head());
      M acc = std::invoke(f, v.back());
      for (auto i = v.rbegin() + 1; i != v.rend(); ++i) acc = Semigroup<M>::sappend(std::invoke(f, *i), acc);
      return Semigroup<M>::sappend(std::invoke(f, xs.head()), acc);
    }
  }
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap1Strict(Fn&& f, const NonEmpty<A>& xs) {
    using M = ResultOf<Fn&, const A&>;
    M acc = std::invoke(f, xs.head());
    for (const A& x : xs.tail()) acc = Semigroup<M>::sappend(acc, std::invoke(f, x));
    return acc;
  }
  template <class A>
  static NonEmpty<A> toNonEmpty(const NonEmpty<A>& xs) {
    return xs;
  }
  template <class A>
  static A maximum(const NonEmpty<A>& xs) {
    A acc = xs.head();
    for (const A& x : xs.tail()) acc = detail::maxOf(acc, x);
    return acc;
  }
  template <class A>
  static A minimum(const NonEmpty<A>& xs) {
    A acc = xs.head();
    for (const A& x : xs.tail()) acc = detail::minOf(acc, x);
    return acc;
  }
  template <class A>
  static A head(const NonEmpty<A>& xs) {
    return xs.head();
  }
  template <class A>
  static A last(const NonEmpty<A>& xs) {
    const A* p = &xs.head();
    for (const A& x : xs.tail()) p = &x;
    return *p;
  }
  template <class Fn, class Gn, class A>
  static ResultOf<Fn&, const A&> foldrMap1(Fn&& f, Gn&& g, const NonEmpty<A>& xs) {
    return lazyRight(detail::share2(std::forward<Fn>(f), std::forward<Gn>(g)), xs.head(), xs.tail());
  }
  template <class Fn, class Gn, class A>
  static ResultOf<Fn&, const A&> foldlMap1Strict(Fn&& f, Gn&& g, const NonEmpty<A>& xs) {
    using B = ResultOf<Fn&, const A&>;
    B acc = std::invoke(f, xs.head());
    for (const A& x : xs.tail()) acc = std::invoke(g, std::move(acc), x);
    return acc;
  }
  // Builds the chain of deferred accumulators to the end; each runs only if
  // the step after it asks.
  template <class Fn, class Gn, class A>
  static ResultOf<Fn&, const A&> foldlMap1(Fn&& f, Gn&& g, const NonEmpty<A>& xs) {
    using B = ResultOf<Fn&, const A&>;
    if (xs.tail().null()) return std::invoke(f, xs.head());
    auto fg = detail::share2(std::forward<Fn>(f), std::forward<Gn>(g));
    A first = xs.head();
    Lazy<B> acc = Lazy<B>::delay([fg, first]() -> B { return std::invoke(fg->first, first); });
    List<A> rest = xs.tail();
    for (;;) {
      List<A> after = rest.tail();
      if (after.null()) return std::invoke(fg->second, acc, rest.head());
      A x = rest.head();
      acc = Lazy<B>::delay([fg, acc, x]() -> B { return withStackRoom([&]() -> B { return std::invoke(fg->second, acc, x); }); });
      rest = std::move(after);
    }
  }

 private:
  template <class M, class FP, class A>
  static M lazyMap(const FP& fp, const A& x, const List<A>& rest) {
    if (rest.null()) return std::invoke(*fp, x);
    return sappendLazy(M(std::invoke(*fp, x)), Lazy<M>::delay([fp, rest] {
                         return withStackRoom([&] { return lazyMap<M>(fp, rest.head(), rest.tail()); });
                       }));
  }
  template <class FG, class A>
  static auto lazyRight(const FG& fg, const A& x, const List<A>& rest) {
    using B = ResultOf<decltype(fg->first)&, const A&>;
    if (rest.null()) return B(std::invoke(fg->first, x));
    return B(std::invoke(fg->second, x, Lazy<B>::delay([fg, rest] {
      return withStackRoom([&] { return lazyRight(fg, rest.head(), rest.tail()); });
    })));
  }
};

// The queries of a non-empty list of Int, compiled once in libstrata-reducible.
extern template Int Foldable1<TyCon<NonEmpty>>::maximum(const NonEmpty<Int>&);
extern template Int Foldable1<TyCon<NonEmpty>>::minimum(const NonEmpty<Int>&);
extern template Int Foldable1<TyCon<NonEmpty>>::last(const NonEmpty<Int>&);
extern template NonEmpty<Int> Foldable1<TyCon<NonEmpty>>::toNonEmpty(const NonEmpty<Int>&);

// Node x [t1 ... tk], in pre-order.
template <>
struct Foldable1<TyCon<tree::Tree>> : Foldable1Defaults<Foldable1<TyCon<tree::Tree>>, TyCon<tree::Tree>> {
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap1(Fn&& f, const tree::Tree<A>& t) {
    using M = ResultOf<Fn&, const A&>;
    if constexpr (detail::rightLazy<M>) {
      return lazyNode<M>(detail::share(std::forward<Fn>(f)), t);
    } else {
      std::vector<M> v;
      tree::forEach([&](const A& x) { v.push_back(std::invoke(f, x)); }, t);
      M acc = v.back();
      for (auto i = v.rbegin() + 1; i != v.rend(); ++i) acc = Semigroup<M>::sappend(*i, acc);
      return acc;
    }
  }
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap1Strict(Fn&& f, const tree::Tree<A>& t) {
    using M = ResultOf<Fn&, const A&>;
    return withStackRoom([&]() -> M {
      M acc = std::invoke(f, t.rootLabel);
      for (const auto& k : t.subForest) acc = Semigroup<M>::sappend(acc, foldMap1Strict(f, k));
      return acc;
    });
  }
  template <class A>
  static A maximum(const tree::Tree<A>& t) {
    return withStackRoom([&]() -> A {
      A acc = t.rootLabel;
      for (const auto& k : t.subForest) acc = detail::maxOf(acc, maximum(k));
      return acc;
    });
  }
  template <class A>
  static A minimum(const tree::Tree<A>& t) {
    return withStackRoom([&]() -> A {
      A acc = t.rootLabel;
      for (const auto& k : t.subForest) acc = detail::minOf(acc, minimum(k));
      return acc;
    });
  }
  template <class A>
  static A head(const tree::Tree<A>& t) {
    return t.rootLabel;
  }
  template <class Fn, class Gn, class A>
  static ResultOf<Fn&, const A&> foldlMap1Strict(Fn&& f, Gn&& g, const tree::Tree<A>& t) {
    using B = ResultOf<Fn&, const A&>;
    std::optional<B> acc;
    tree::forEach([&](const A& x) { acc = acc ? B(std::invoke(g, std::move(*acc), x)) : B(std::invoke(f, x)); }, t);
    return std::move(*acc);
  }
  // Strict as well: each accumulator is computed before the next label.
  template <class Fn, class Gn, class A>
  static ResultOf<Fn&, const A&> foldlMap1(Fn&& f, Gn&& g, const tree::Tree<A>& t) {
    using B = ResultOf<Fn&, const A&>;
    std::optional<B> acc;
    tree::forEach([&](const A& x) {
      acc = acc ? B(std::invoke(g, Lazy<B>::ready(std::move(*acc)), x)) : B(std::invoke(f, x));
    }, t);
    return std::move(*acc);
  }

 private:
  template <class M, class FP, class A>
  static M lazyNode(const FP& fp, const tree::Tree<A>& t) {
    M x = std::invoke(*fp, t.rootLabel);
    if (t.subForest.null()) return x;
    List<tree::Tree<A>> kids = t.subForest;
    return sappendLazy(x, Lazy<M>::delay([fp, kids] { return withStackRoom([&] { return lazyForest<M>(fp, kids); }); }));
  }
  template <class M, class FP, class A>
  static M lazyForest(const FP& fp, const List<tree::Tree<A>>& ts) {
    M x = lazyNode<M>(fp, ts.head());
    List<tree::Tree<A>> rest = ts.tail();
    if (rest.null()) return x;
    return sappendLazy(x, Lazy<M>::delay([fp, rest] { return withStackRoom([&] { return lazyForest<M>(fp, rest); }); }));
  }
};

// a :+ b: the real part, then the imaginary part.
template <>
struct Foldable1<TyCon<Complex>> : Foldable1Defaults<Foldable1<TyCon<Complex>>, TyCon<Complex>> {
  template <class A>
  static A fold1(const Complex<A>& z) {
    return Semigroup<A>::sappend(z.realPart, z.imagPart);
  }
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap1(Fn&& f, const Complex<A>& z) {
    using M = ResultOf<Fn&, const A&>;
    M a = std::invoke(f, z.realPart);
    if constexpr (detail::rightLazy<M>) {
      auto fp = detail::share(std::forward<Fn>(f));
      A b = z.imagPart;
      return sappendLazy(a, Lazy<M>::delay([fp, b]() -> M { return std::invoke(*fp, b); }));
    } else {
      return Semigroup<M>::sappend(a, std::invoke(f, z.imagPart));
    }
  }
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap1Strict(Fn&& f, const Complex<A>& z) {
    using M = ResultOf<Fn&, const A&>;
    M a = std::invoke(f, z.realPart);
    return Semigroup<M>::sappend(a, std::invoke(f, z.imagPart));
  }
  template <class A>
  static NonEmpty<A> toNonEmpty(const Complex<A>& z) {
    return NonEmpty<A>(z.realPart, List<A>{z.imagPart});
  }
  template <class A>
  static A maximum(const Complex<A>& z) {
    return detail::maxOf(z.realPart, z.imagPart);
  }
  template <class A>
  static A minimum(const Complex<A>& z) {
    return detail::minOf(z.realPart, z.imagPart);
  }
  template <class A>
  static A head(const Complex<A>& z) {
    return z.realPart;
  }
  template <class A>
  static A last(const Complex<A>& z) {
    return z.imagPart;
  }
  template <class Fn, class Gn, class A>
  static ResultOf<Fn&, const A&> foldrMap1(Fn&& f, Gn&& g, const Complex<A>& z) {
    using B = ResultOf<Fn&, const A&>;
    auto fp = detail::share(std::forward<Fn>(f));
    A b = z.imagPart;
    return std::invoke(g, z.realPart, Lazy<B>::delay([fp, b]() -> B { return std::invoke(*fp, b); }));
  }
  template <class Fn, class Gn, class A>
  static ResultOf<Fn&, const A&> foldrMap1Strict(Fn&& f, Gn&& g, const Complex<A>& z) {
    return std::invoke(g, z.realPart, std::invoke(f, z.imagPart));
  }
  template <class Fn, class Gn, class A>
  static ResultOf<Fn&, const A&> foldlMap1(Fn&& f, Gn&& g, const Complex<A>& z) {
    using B = ResultOf<Fn&, const A&>;
    auto fp = detail::share(std::forward<Fn>(f));
    A a = z.realPart;
    return std::invoke(g, Lazy<B>::delay([fp, a]() -> B { return std::invoke(*fp, a); }), z.imagPart);
  }
  template <class Fn, class Gn, class A>
  static ResultOf<Fn&, const A&> foldlMap1Strict(Fn&& f, Gn&& g, const Complex<A>& z) {
    return std::invoke(g, std::invoke(f, z.realPart), z.imagPart);
  }
};

namespace detail {
// A structure of exactly one element, read by Get: every fold is f of it
// and never calls g.
template <class Self, class F, class Get>
struct SingleFoldable1 : Foldable1Defaults<Self, F> {
  template <class FA>
  static ArgOf<FA> fold1(const FA& w) {
    return Get{}(w);
  }
  template <class Fn, class FA>
  static auto foldMap1(Fn&& f, const FA& w) {
    return std::invoke(f, Get{}(w));
  }
  template <class Fn, class FA>
  static auto foldMap1Strict(Fn&& f, const FA& w) {
    return std::invoke(f, Get{}(w));
  }
  template <class FA>
  static NonEmpty<ArgOf<FA>> toNonEmpty(const FA& w) {
    return NonEmpty<ArgOf<FA>>(Get{}(w), List<ArgOf<FA>>());
  }
  template <class FA>
  static ArgOf<FA> maximum(const FA& w) {
    return Get{}(w);
  }
  template <class FA>
  static ArgOf<FA> minimum(const FA& w) {
    return Get{}(w);
  }
  template <class FA>
  static ArgOf<FA> head(const FA& w) {
    return Get{}(w);
  }
  template <class FA>
  static ArgOf<FA> last(const FA& w) {
    return Get{}(w);
  }
  template <class Fn, class Gn, class FA>
  static auto foldrMap1(Fn&& f, Gn&&, const FA& w) {
    return std::invoke(f, Get{}(w));
  }
  template <class Fn, class Gn, class FA>
  static auto foldlMap1Strict(Fn&& f, Gn&&, const FA& w) {
    return std::invoke(f, Get{}(w));
  }
  template <class Fn, class Gn, class FA>
  static auto foldlMap1(Fn&& f, Gn&&, const FA& w) {
    return std::invoke(f, Get{}(w));
  }
  template <class Fn, class Gn, class FA>
  static auto foldrMap1Strict(Fn&& f, Gn&&, const FA& w) {
    return std::invoke(f, Get{}(w));
  }
};
struct OnlyField {
  template <class W>
  const auto& operator()(const W& w) const {
    return ::strata::kiln::onlyField(w);
  }
};
struct Second {
  template <class X, class A>
  const A& operator()(const std::pair<X, A>& p) const {
    return p.second;
  }
};
struct SoloField {
  template <class A>
  const A& operator()(const std::tuple<A>& t) const {
    return std::get<0>(t);
  }
};
}  // namespace detail

// A pair folds its second component only.
template <class X>
struct Foldable1<TyCon<std::pair, X>>
    : detail::SingleFoldable1<Foldable1<TyCon<std::pair, X>>, TyCon<std::pair, X>, detail::Second> {};
template <>
struct Foldable1<TyCon<std::tuple>> : detail::SingleFoldable1<Foldable1<TyCon<std::tuple>>, TyCon<std::tuple>, detail::SoloField> {};
template <>
struct Foldable1<TyIdentity> : detail::SingleFoldable1<Foldable1<TyIdentity>, TyIdentity, detail::OnlyField> {};
template <class S>
struct Foldable1<TyCon<tagged::Tagged, S>>
    : detail::SingleFoldable1<Foldable1<TyCon<tagged::Tagged, S>>, TyCon<tagged::Tagged, S>, detail::OnlyField> {};
template <template <class...> class W>
  requires ::strata::kiln::OneValue<W> && (!std::is_same_v<TyCon<W>, TyCon<std::tuple>>)
struct Foldable1<TyCon<W>> : detail::SingleFoldable1<Foldable1<TyCon<W>>, TyCon<W>, detail::OnlyField> {};
template <>
struct Foldable1<generics::TyPar1>
    : detail::SingleFoldable1<Foldable1<generics::TyPar1>, generics::TyPar1, detail::OnlyField> {};

// V1 has no values: nothing here can run; the element type is named.
template <>
struct Foldable1<generics::TyV1> : Foldable1Defaults<Foldable1<generics::TyV1>, generics::TyV1> {
  template <class A = Int>
  [[noreturn]] static A head(const generics::V1&) {
    std::abort();
  }
  template <class Fn>
  [[noreturn]] static ResultOf<Fn&, const ::strata::kiln::ParamOf_t<Fn>&> foldMap1(Fn&&, const generics::V1&) {
    std::abort();
  }
};

// --- Functor combinators and transformers ------------------------------------

// Pair x y: x's elements, then y's.
template <class F, class G>
  requires IsFoldable1<F> && IsFoldable1<G>
struct Foldable1<TyCon<functor::Product, F, G>>
    : Foldable1Defaults<Foldable1<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {
  template <class Fn, class A>
  static auto foldMap1(Fn&& f, const functor::Product<F, G, A>& p) {
    using M = ResultOf<Fn&, const A&>;
    M x = Foldable1<F>::foldMap1(f, p.fst);
    if constexpr (detail::rightLazy<M>) {
      auto fp = detail::share(std::forward<Fn>(f));
      App<G, A> y = p.snd;
      return sappendLazy(x, Lazy<M>::delay([fp, y]() -> M { return Foldable1<G>::foldMap1(*fp, y); }));
    } else {
      return Semigroup<M>::sappend(x, Foldable1<G>::foldMap1(f, p.snd));
    }
  }
  // x's ordinary right fold, seeded with y's foldrMap1.
  template <class Fn, class Gn, class A>
  static auto foldrMap1(Fn&& f, Gn&& g, const functor::Product<F, G, A>& p) {
    using B = ResultOf<Fn&, const A&>;
    auto fg = detail::share2(std::forward<Fn>(f), std::forward<Gn>(g));
    App<G, A> y = p.snd;
    Lazy<B> seed = Lazy<B>::delay([fg, y]() -> B { return Foldable1<G>::foldrMap1(fg->first, fg->second, y); });
    Lazy<B> r = Foldable<F>::foldr(
        [fg](const A& a, const Lazy<Lazy<B>>& rest) {
          return Lazy<B>::ready(std::invoke(fg->second, a, Lazy<B>::delay([rest] { return rest.force().force(); })));
        },
        seed, p.fst);
    return r.force();
  }
  template <class A>
  static A head(const functor::Product<F, G, A>& p) {
    return Foldable1<F>::head(p.fst);
  }
  template <class A>
  static A last(const functor::Product<F, G, A>& p) {
    return Foldable1<G>::last(p.snd);
  }
};

// InL x or InR y: every operation it names is the active side's own.
template <class F, class G>
  requires IsFoldable1<F> && IsFoldable1<G>
struct Foldable1<TyCon<functor::Sum, F, G>>
    : Foldable1Defaults<Foldable1<TyCon<functor::Sum, F, G>>, TyCon<functor::Sum, F, G>> {
  template <class Fn, class A>
  static auto foldMap1(Fn&& f, const functor::Sum<F, G, A>& s) {
    return s.index() == 0 ? Foldable1<F>::foldMap1(f, s.inL()) : Foldable1<G>::foldMap1(f, s.inR());
  }
  template <class Fn, class Gn, class A>
  static auto foldrMap1(Fn&& f, Gn&& g, const functor::Sum<F, G, A>& s) {
    return s.index() == 0 ? Foldable1<F>::foldrMap1(f, g, s.inL()) : Foldable1<G>::foldrMap1(f, g, s.inR());
  }
  template <class A>
  static NonEmpty<A> toNonEmpty(const functor::Sum<F, G, A>& s) {
    return s.index() == 0 ? Foldable1<F>::toNonEmpty(s.inL()) : Foldable1<G>::toNonEmpty(s.inR());
  }
  template <class A>
  static A head(const functor::Sum<F, G, A>& s) {
    return s.index() == 0 ? Foldable1<F>::head(s.inL()) : Foldable1<G>::head(s.inR());
  }
  template <class A>
  static A last(const functor::Sum<F, G, A>& s) {
    return s.index() == 0 ? Foldable1<F>::last(s.inL()) : Foldable1<G>::last(s.inR());
  }
  template <class A>
  static A maximum(const functor::Sum<F, G, A>& s) {
    return s.index() == 0 ? Foldable1<F>::maximum(s.inL()) : Foldable1<G>::maximum(s.inR());
  }
  template <class A>
  static A minimum(const functor::Sum<F, G, A>& s) {
    return s.index() == 0 ? Foldable1<F>::minimum(s.inL()) : Foldable1<G>::minimum(s.inR());
  }
};

// Outer F of inner G structures.
template <class F, class G>
  requires IsFoldable1<F> && IsFoldable1<G>
struct Foldable1<TyCon<Compose, F, G>> : Foldable1Defaults<Foldable1<TyCon<Compose, F, G>>, TyCon<Compose, F, G>> {
  template <class Fn, class A>
  static auto foldMap1(Fn&& f, const Compose<F, G, A>& c) {
    auto fp = detail::share(std::forward<Fn>(f));
    return Foldable1<F>::foldMap1([fp](const App<G, A>& inner) { return Foldable1<G>::foldMap1(*fp, inner); },
                                  c.getCompose);
  }
  // The last inner structure by its foldrMap1, the others by their foldr.
  template <class Fn, class Gn, class A>
  static auto foldrMap1(Fn&& f, Gn&& g, const Compose<F, G, A>& c) {
    using B = ResultOf<Fn&, const A&>;
    using GA = App<G, A>;
    auto fg = detail::share2(std::forward<Fn>(f), std::forward<Gn>(g));
    return Foldable1<F>::foldrMap1(
        [fg](const GA& s) -> B { return Foldable1<G>::foldrMap1(fg->first, fg->second, s); },
        [fg](const GA& s, const Lazy<B>& r) -> B {
          return Foldable<G>::foldr(
                     [fg](const A& a, const Lazy<Lazy<B>>& rest) {
                       return Lazy<B>::ready(
                           std::invoke(fg->second, a, Lazy<B>::delay([rest] { return rest.force().force(); })));
                     },
                     r, s)
              .force();
        },
        c.getCompose);
  }
  template <class A>
  static A head(const Compose<F, G, A>& c) {
    return Foldable1<G>::head(Foldable1<F>::head(c.getCompose));
  }
  template <class A>
  static A last(const Compose<F, G, A>& c) {
    return Foldable1<G>::last(Foldable1<F>::last(c.getCompose));
  }
};

namespace detail {
// g with its two arguments exchanged.
template <class Gn>
struct Flipped {
  Gn g;
  template <class X, class Y>
  auto operator()(X&& x, Y&& y) const {
    return std::invoke(g, std::forward<Y>(y), std::forward<X>(x));
  }
};
template <class Gn>
Flipped<std::decay_t<Gn>> flipped(Gn&& g) {
  return {std::forward<Gn>(g)};
}
}  // namespace detail

// The wrapped structure's elements in the opposite order: every fold runs
// the other way and the ends are exchanged.
template <class F>
  requires IsFoldable1<F>
struct Foldable1<TyCon<Reverse, F>> : Foldable1Defaults<Foldable1<TyCon<Reverse, F>>, TyCon<Reverse, F>> {
  template <class A>
  static A fold1(const Reverse<F, A>& r) {
    return Foldable1<F>::foldMap1([](const A& a) { return Dual<A>(a); }, r.getReverse).getDual;
  }
  template <class Fn, class A>
  static auto foldMap1(Fn&& f, const Reverse<F, A>& r) {
    using M = ResultOf<Fn&, const A&>;
    // F's foldMap1 may defer the calls of its function: the step owns f.
    return Foldable1<F>::foldMap1([f = std::forward<Fn>(f)](const A& a) { return Dual<M>(std::invoke(f, a)); }, r.getReverse)
        .getDual;
  }
  template <class Fn, class A>
  static auto foldMap1Strict(Fn&& f, const Reverse<F, A>& r) {
    using M = ResultOf<Fn&, const A&>;
    // A strict fold: f is used at once.
    return Foldable1<F>::foldrMap1Strict(
        f, [&f](const A& a, const M& m) { return Semigroup<M>::sappend(m, std::invoke(f, a)); }, r.getReverse);
  }
  template <class A>
  static NonEmpty<A> toNonEmpty(const Reverse<F, A>& r) {
    using D = Dual<NonEmptyDList<A>>;
    D d = Foldable1<F>::foldMap1(
        [](const A& a) { return D(NonEmptyDList<A>([a](const List<A>& rest) { return NonEmpty<A>(a, rest); })); },
        r.getReverse);
    return d.getDual.unNEDL(List<A>());
  }
  template <class A>
  static A maximum(const Reverse<F, A>& r) {
    return Foldable1<F>::foldrMap1Strict(detail::Id{}, [](const A& a, const A& m) { return detail::maxOf(m, a); },
                                         r.getReverse);
  }
  template <class A>
  static A minimum(const Reverse<F, A>& r) {
    return Foldable1<F>::foldrMap1Strict(detail::Id{}, [](const A& a, const A& m) { return detail::minOf(m, a); },
                                         r.getReverse);
  }
  template <class A>
  static A head(const Reverse<F, A>& r) {
    return Foldable1<F>::last(r.getReverse);
  }
  template <class A>
  static A last(const Reverse<F, A>& r) {
    return Foldable1<F>::head(r.getReverse);
  }
  template <class Fn, class Gn, class A>
  static auto foldrMap1(Fn&& f, Gn&& g, const Reverse<F, A>& r) {
    return Foldable1<F>::foldlMap1(std::forward<Fn>(f), detail::flipped(std::forward<Gn>(g)), r.getReverse);
  }
  template <class Fn, class Gn, class A>
  static auto foldlMap1Strict(Fn&& f, Gn&& g, const Reverse<F, A>& r) {
    return Foldable1<F>::foldrMap1Strict(std::forward<Fn>(f), detail::flipped(std::forward<Gn>(g)), r.getReverse);
  }
  template <class Fn, class Gn, class A>
  static auto foldlMap1(Fn&& f, Gn&& g, const Reverse<F, A>& r) {
    return Foldable1<F>::foldrMap1(std::forward<Fn>(f), detail::flipped(std::forward<Gn>(g)), r.getReverse);
  }
  template <class Fn, class Gn, class A>
  static auto foldrMap1Strict(Fn&& f, Gn&& g, const Reverse<F, A>& r) {
    return Foldable1<F>::foldlMap1Strict(std::forward<Fn>(f), detail::flipped(std::forward<Gn>(g)), r.getReverse);
  }
};

// Same order as the wrapped structure, reached only through its foldMap1.
template <class F>
  requires IsFoldable1<F>
struct Foldable1<TyCon<Backwards, F>> : Foldable1Defaults<Foldable1<TyCon<Backwards, F>>, TyCon<Backwards, F>> {
  template <class Fn, class A>
  static auto foldMap1(Fn&& f, const Backwards<F, A>& b) {
    return Foldable1<F>::foldMap1(std::forward<Fn>(f), b.forwards);
  }
};

// Pure v is the one element; Other y folds through y's foldMap1.
template <class F>
  requires IsFoldable1<F>
struct Foldable1<TyCon<Lift, F>> : Foldable1Defaults<Foldable1<TyCon<Lift, F>>, TyCon<Lift, F>> {
  template <class Fn, class A>
  static auto foldMap1(Fn&& f, const Lift<F, A>& l) {
    using M = ResultOf<Fn&, const A&>;
    return l.isPure() ? M(std::invoke(f, l.pure())) : M(Foldable1<F>::foldMap1(f, l.other()));
  }
};

namespace detail {
// The tag T's values hold one F-structure: every operation is its own.
template <class Self, class T, class F>
struct DelegateFoldable1 : Foldable1Defaults<Self, T> {
  template <class WA>
  static ArgOf<WA> fold1(const WA& w) {
    return Foldable1<F>::fold1(::strata::kiln::onlyField(w));
  }
  template <class Fn, class WA>
  static auto foldMap1(Fn&& f, const WA& w) {
    return Foldable1<F>::foldMap1(std::forward<Fn>(f), ::strata::kiln::onlyField(w));
  }
  template <class Fn, class WA>
  static auto foldMap1Strict(Fn&& f, const WA& w) {
    return Foldable1<F>::foldMap1Strict(std::forward<Fn>(f), ::strata::kiln::onlyField(w));
  }
  template <class WA>
  static NonEmpty<ArgOf<WA>> toNonEmpty(const WA& w) {
    return Foldable1<F>::toNonEmpty(::strata::kiln::onlyField(w));
  }
  template <class WA>
  static ArgOf<WA> maximum(const WA& w) {
    return Foldable1<F>::maximum(::strata::kiln::onlyField(w));
  }
  template <class WA>
  static ArgOf<WA> minimum(const WA& w) {
    return Foldable1<F>::minimum(::strata::kiln::onlyField(w));
  }
  template <class WA>
  static ArgOf<WA> head(const WA& w) {
    return Foldable1<F>::head(::strata::kiln::onlyField(w));
  }
  template <class WA>
  static ArgOf<WA> last(const WA& w) {
    return Foldable1<F>::last(::strata::kiln::onlyField(w));
  }
  template <class Fn, class Gn, class WA>
  static auto foldrMap1(Fn&& f, Gn&& g, const WA& w) {
    return Foldable1<F>::foldrMap1(std::forward<Fn>(f), std::forward<Gn>(g), ::strata::kiln::onlyField(w));
  }
  template <class Fn, class Gn, class WA>
  static auto foldlMap1Strict(Fn&& f, Gn&& g, const WA& w) {
    return Foldable1<F>::foldlMap1Strict(std::forward<Fn>(f), std::forward<Gn>(g), ::strata::kiln::onlyField(w));
  }
  template <class Fn, class Gn, class WA>
  static auto foldlMap1(Fn&& f, Gn&& g, const WA& w) {
    return Foldable1<F>::foldlMap1(std::forward<Fn>(f), std::forward<Gn>(g), ::strata::kiln::onlyField(w));
  }
  template <class Fn, class Gn, class WA>
  static auto foldrMap1Strict(Fn&& f, Gn&& g, const WA& w) {
    return Foldable1<F>::foldrMap1Strict(std::forward<Fn>(f), std::forward<Gn>(g), ::strata::kiln::onlyField(w));
  }
};
}  // namespace detail

template <class F>
  requires IsFoldable1<F>
struct Foldable1<TyCon<IdentityT, F>> : detail::DelegateFoldable1<Foldable1<TyCon<IdentityT, F>>, TyCon<IdentityT, F>, F> {};
template <class F>
  requires IsFoldable1<F>
struct Foldable1<TyCon<Alt, F>> : detail::DelegateFoldable1<Foldable1<TyCon<Alt, F>>, TyCon<Alt, F>, F> {};
template <class F>
  requires IsFoldable1<F>
struct Foldable1<TyCon<Ap, F>> : detail::DelegateFoldable1<Foldable1<TyCon<Ap, F>>, TyCon<Ap, F>, F> {};

// --- Generic representation forms --------------------------------------------
// Each defines foldMap1 alone (M1 and Rec1 delegate everything), so every
// other operation reaches the components through their foldMap1.

template <class X, class Y>
  requires IsFoldable1<X> && IsFoldable1<Y>
struct Foldable1<generics::TyProduct<X, Y>>
    : Foldable1Defaults<Foldable1<generics::TyProduct<X, Y>>, generics::TyProduct<X, Y>> {
  template <class Fn, class P>
  static auto foldMap1(Fn&& f, const P& p) {
    using A = ArgOf<P>;
    using M = ResultOf<Fn&, const A&>;
    M x = Foldable1<X>::foldMap1(f, p.first);
    if constexpr (detail::rightLazy<M>) {
      auto fp = detail::share(std::forward<Fn>(f));
      auto y = p.second;
      return sappendLazy(x, Lazy<M>::delay([fp, y]() -> M { return Foldable1<Y>::foldMap1(*fp, y); }));
    } else {
      return Semigroup<M>::sappend(x, Foldable1<Y>::foldMap1(f, p.second));
    }
  }
};
template <class X, class Y>
  requires IsFoldable1<X> && IsFoldable1<Y>
struct Foldable1<generics::TySum<X, Y>> : Foldable1Defaults<Foldable1<generics::TySum<X, Y>>, generics::TySum<X, Y>> {
  template <class Fn, class S>
  static auto foldMap1(Fn&& f, const S& s) {
    return s.isL1() ? Foldable1<X>::foldMap1(f, s.l1()) : Foldable1<Y>::foldMap1(f, s.r1());
  }
};
template <class G, class I>
  requires IsFoldable1<G> && IsFoldable1<I>
struct Foldable1<generics::TyComp1<G, I>>
    : Foldable1Defaults<Foldable1<generics::TyComp1<G, I>>, generics::TyComp1<G, I>> {
  template <class Fn, class C>
  static auto foldMap1(Fn&& f, const C& c) {
    auto fp = detail::share(std::forward<Fn>(f));
    return Foldable1<G>::foldMap1([fp](const auto& inner) { return Foldable1<I>::foldMap1(*fp, inner); }, c.unComp1);
  }
};

namespace detail {
// A form holding one X-structure in field: all twelve are X's own.
template <class Self, class Tag, class X, class Field>
struct DelegateForm1 : Foldable1Defaults<Self, Tag> {
  template <class W>
  static auto fold1(const W& w) {
    return Foldable1<X>::fold1(Field{}(w));
  }
  template <class Fn, class W>
  static auto foldMap1(Fn&& f, const W& w) {
    return Foldable1<X>::foldMap1(std::forward<Fn>(f), Field{}(w));
  }
  template <class Fn, class W>
  static auto foldMap1Strict(Fn&& f, const W& w) {
    return Foldable1<X>::foldMap1Strict(std::forward<Fn>(f), Field{}(w));
  }
  template <class W>
  static auto toNonEmpty(const W& w) {
    return Foldable1<X>::toNonEmpty(Field{}(w));
  }
  template <class W>
  static auto maximum(const W& w) {
    return Foldable1<X>::maximum(Field{}(w));
  }
  template <class W>
  static auto minimum(const W& w) {
    return Foldable1<X>::minimum(Field{}(w));
  }
  template <class W>
  static auto head(const W& w) {
    return Foldable1<X>::head(Field{}(w));
  }
  template <class W>
  static auto last(const W& w) {
    return Foldable1<X>::last(Field{}(w));
  }
  template <class Fn, class Gn, class W>
  static auto foldrMap1(Fn&& f, Gn&& g, const W& w) {
    return Foldable1<X>::foldrMap1(std::forward<Fn>(f), std::forward<Gn>(g), Field{}(w));
  }
  template <class Fn, class Gn, class W>
  static auto foldlMap1Strict(Fn&& f, Gn&& g, const W& w) {
    return Foldable1<X>::foldlMap1Strict(std::forward<Fn>(f), std::forward<Gn>(g), Field{}(w));
  }
  template <class Fn, class Gn, class W>
  static auto foldlMap1(Fn&& f, Gn&& g, const W& w) {
    return Foldable1<X>::foldlMap1(std::forward<Fn>(f), std::forward<Gn>(g), Field{}(w));
  }
  template <class Fn, class Gn, class W>
  static auto foldrMap1Strict(Fn&& f, Gn&& g, const W& w) {
    return Foldable1<X>::foldrMap1Strict(std::forward<Fn>(f), std::forward<Gn>(g), Field{}(w));
  }
};
struct UnM1 {
  template <class W>
  const auto& operator()(const W& w) const {
    return w.unM1;
  }
};
struct UnRec1 {
  template <class W>
  const auto& operator()(const W& w) const {
    return w.unRec1;
  }
};
}  // namespace detail

template <class Kind, class Meta, class X>
  requires IsFoldable1<X>
struct Foldable1<generics::TyM1<Kind, Meta, X>>
    : detail::DelegateForm1<Foldable1<generics::TyM1<Kind, Meta, X>>, generics::TyM1<Kind, Meta, X>, X, detail::UnM1> {};
template <class G>
  requires IsFoldable1<G>
struct Foldable1<generics::TyRec1<G>>
    : detail::DelegateForm1<Foldable1<generics::TyRec1<G>>, generics::TyRec1<G>, G, detail::UnRec1> {};

}  // namespace strata::reducible
