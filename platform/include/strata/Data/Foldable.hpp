// Foldable structures: anything whose elements can be visited in order.
// Foldable<F> is keyed by the constructor tag; the free functions find it
// from the value, so foldMap, foldr, length, sum, ... work on Maybe, Either,
// pairs, lists and the functor types alike.
//
//   Int n = length(Just(Int(1)));                                 // 1
//   Sum<Int> s = foldMap([](Int x) { return Sum<Int>(x); }, xs);
//   Int t = foldr([](Int x, const Lazy<Int>& r) { return x + *r; }, Int(0), m);
//
// Interface Foldable<F>:
//   foldMap(f, xs)        the elements' images combined with mappend
//   foldr(f, z, xs)       right fold; f(x, rest) gets the fold of the rest as
//                         a Lazy, forced only if f needs it
//   foldrStrict(f, z, xs) `foldr'`: f(x, acc) with a plain accumulator
//   foldl(f, z, xs), foldlStrict (`foldl'`): f(acc, x), left to right
//   foldMapStrict(f, xs)  `foldMap'`: from the left, mempty first, each
//                         combination computed before the next element
//   foldr1(f, xs)         f(x, rest) as foldr, the last element starting it;
//   foldl1(f, xs)         f(acc, x), the first element starting it; both
//                         raise "foldr1: empty structure" / "foldl1: ..."
//   fold(xs), toList, null, length, elem(x, xs), maximum, minimum (raise
//   "maximum: empty structure" / "minimum: empty structure"), sum, product
// Every operation has a default; foldMap and foldr are defined through each
// other, so the minimal complete definition is foldMap or foldr. An
// implementation with neither is not IsFoldable, and calling a default on it
// fails to compile with a message naming the two.
// Laws: foldMap(f, xs) == mconcat(map(f, toList(xs)));
//       foldr(f, z, xs) == foldr(f, z, toList(xs)); length == length . toList.
// Free functions besides: and_, or_, any, all, concatMap, notElem,
// traverse_, for_, sequenceA_, mapM_, forM_, sequence_.
#pragma once

#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

#include "strata/Control/Applicative.hpp"
#include "strata/Control/Monad.hpp"
#include "strata/Lazy.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/SharedNode.hpp"

namespace strata {

template <class F>
struct Foldable;  // no primary: no implementation

namespace platform::detail {
template <class I>
concept KeepsFoldMap = requires {
  { I::foldMap(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsFoldr = requires {
  { I::foldr(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
[[noreturn]] void emptyStructure(const char* what);  // "<what>: empty structure"

// foldr1 over a non-empty list: the rest is folded only when f forces it,
// each level through a Lazy (so on fresh stack where the stack runs out).
template <class Fn, class A>
A foldr1Lazy(Fn f, const List<A>& l) {
  List<A> t = l.tail();
  if (t.null()) return l.head();
  Lazy<A> rest = Lazy<A>::delay([f, t]() -> A { return foldr1Lazy(f, t); });
  return std::invoke(f, l.head(), std::as_const(rest));
}

// The list monoid: its mappend leaves the right operand alone until the
// result is read that far, so a fold into it is made as it is read.
template <class M>
inline constexpr bool isListMonoid = false;
template <class A>
inline constexpr bool isListMonoid<List<A>> = true;
template <class M>
concept ListMonoid = isListMonoid<M>;

// The images of a list's elements combined in order: for the list monoid
// one concatenation made as it is read (endless lists give endless lists,
// and a long fold is linear rather than a chain of appends); otherwise one
// loop from mempty.
template <class Fn, class A, class M = ResultOf<Fn&, const A&>>
M foldMapList(Fn&& f, const List<A>& xs) {
  if constexpr (ListMonoid<M>) {
    return concatMap(std::decay_t<Fn>(std::forward<Fn>(f)), xs);
  } else {
    M acc = Monoid<M>::mempty();
    for (const A& x : xs) acc = Monoid<M>::mappend(acc, std::invoke(f, x));
    return acc;
  }
}
}  // namespace platform::detail

template <class F>
concept IsFoldable = requires(const App<F, Int>& xs) {
  { Foldable<F>::length(xs) } -> std::same_as<Int>;
} && !(platform::detail::KeepsFoldMap<Foldable<F>> && platform::detail::KeepsFoldr<Foldable<F>>);

template <class Self, class F>
struct FoldableDefaults {
  static KeepsDefault foldMap(DefaultProbe);
  static KeepsDefault foldr(DefaultProbe);

  static constexpr bool complete = !(platform::detail::KeepsFoldMap<Self> && platform::detail::KeepsFoldr<Self>);

  // Through toList, which is built from foldr.
  template <class Fn, class FA>
  static auto foldMap(Fn&& f, const FA& xs) {
    static_assert(complete, "Foldable: an implementation must define foldMap or foldr");
    return platform::detail::foldMapList(std::forward<Fn>(f), Self::toList(xs));
  }
  // Through foldMap into the list monoid.
  template <class Fn, class B, class FA>
  static B foldr(Fn&& f, B z, const FA& xs) {
    static_assert(complete, "Foldable: an implementation must define foldMap or foldr");
    using A = ArgOf<FA>;
    List<A> l = Self::foldMap([](const A& x) { return List<A>{x}; }, xs);
    return strata::foldr(std::forward<Fn>(f), std::move(z), std::move(l));
  }
  // Produced on demand from foldr, one cell per forced step.
  template <class FA>
  static List<ArgOf<FA>> toList(const FA& xs) {
    using A = ArgOf<FA>;
    return Self::foldr([](const A& x, const Lazy<List<A>>& rest) {
      return cons(x, List<A>::lazy([rest] { return rest.force(); }));
    }, List<A>(), xs);
  }
  template <class FA>
  static ArgOf<FA> fold(const FA& xs) {
    return Self::foldMap([](const ArgOf<FA>& x) { return x; }, xs);
  }
  template <class Fn, class FA>
  static auto foldMapStrict(Fn&& f, const FA& xs) {
    using M = ResultOf<Fn&, const ArgOf<FA>&>;
    return Self::foldlStrict([&f](M acc, const ArgOf<FA>& x) { return Monoid<M>::mappend(acc, std::invoke(f, x)); },
                             Monoid<M>::mempty(), xs);
  }
  template <class Fn, class FA>
  static ArgOf<FA> foldr1(Fn&& f, const FA& xs) {
    List<ArgOf<FA>> l = Self::toList(xs);
    if (l.null()) platform::detail::emptyStructure("foldr1");
    return platform::detail::foldr1Lazy(std::decay_t<Fn>(std::forward<Fn>(f)), l);
  }
  template <class Fn, class FA>
  static ArgOf<FA> foldl1(Fn&& f, const FA& xs) {
    List<ArgOf<FA>> l = Self::toList(xs);
    if (l.null()) platform::detail::emptyStructure("foldl1");
    ArgOf<FA> acc = l.head();
    for (const auto& x : l.tail()) acc = std::invoke(f, std::move(acc), x);
    return acc;
  }
  template <class Fn, class B, class FA>
  static B foldrStrict(Fn&& f, B z, const FA& xs) {
    std::vector<ArgOf<FA>> v = Self::toList(xs).toVector();
    for (auto i = v.rbegin(); i != v.rend(); ++i) z = std::invoke(f, std::as_const(*i), std::move(z));
    return z;
  }
  template <class Fn, class B, class FA>
  static B foldl(Fn&& f, B z, const FA& xs) {
    return Self::foldlStrict(std::forward<Fn>(f), std::move(z), xs);
  }
  template <class Fn, class B, class FA>
  static B foldlStrict(Fn&& f, B z, const FA& xs) {
    for (const auto& x : Self::toList(xs)) z = std::invoke(f, std::move(z), x);
    return z;
  }
  template <class FA>
  static Bool null(const FA& xs) {
    return Self::toList(xs).null();
  }
  template <class FA>
  static Int length(const FA& xs) {
    return Self::foldlStrict([](Int n, const auto&) { return n + 1; }, Int(0), xs);
  }
  template <class FA>
  static Bool elem(const ArgOf<FA>& y, const FA& xs) {
    for (const auto& x : Self::toList(xs))
      if (x == y) return true;
    return false;
  }
  // The last of equal greatest elements, the first of equal least ones.
  template <class FA>
  static ArgOf<FA> maximum(const FA& xs) {
    List<ArgOf<FA>> l = Self::toList(xs);
    if (l.null()) platform::detail::emptyStructure("maximum");
    ArgOf<FA> m = l.head();
    for (const auto& x : l.tail())
      if (m <= x) m = x;
    return m;
  }
  template <class FA>
  static ArgOf<FA> minimum(const FA& xs) {
    List<ArgOf<FA>> l = Self::toList(xs);
    if (l.null()) platform::detail::emptyStructure("minimum");
    ArgOf<FA> m = l.head();
    for (const auto& x : l.tail())
      if (x < m) m = x;
    return m;
  }
  template <class FA>
  static ArgOf<FA> sum(const FA& xs) {
    return Self::foldlStrict([](ArgOf<FA> s, const ArgOf<FA>& x) { return s + x; }, ArgOf<FA>(0), xs);
  }
  template <class FA>
  static ArgOf<FA> product(const FA& xs) {
    return Self::foldlStrict([](ArgOf<FA> s, const ArgOf<FA>& x) { return s * x; }, ArgOf<FA>(1), xs);
  }
};

// --- Free functions ---------------------------------------------------------------

template <class Fn, class FA>
  requires IsFoldable<TagOf<FA>>
auto foldMap(Fn&& f, const FA& xs) {
  return Foldable<TagOf<FA>>::foldMap(std::forward<Fn>(f), xs);
}
template <class Fn, class B, class FA>
  requires IsFoldable<TagOf<FA>>
B foldr(Fn&& f, B z, const FA& xs) {
  return Foldable<TagOf<FA>>::foldr(std::forward<Fn>(f), std::move(z), xs);
}
template <class Fn, class B, class FA>
  requires IsFoldable<TagOf<FA>>
B foldrStrict(Fn&& f, B z, const FA& xs) {
  return Foldable<TagOf<FA>>::foldrStrict(std::forward<Fn>(f), std::move(z), xs);
}
template <class Fn, class B, class FA>
  requires IsFoldable<TagOf<FA>>
B foldl(Fn&& f, B z, const FA& xs) {
  return Foldable<TagOf<FA>>::foldl(std::forward<Fn>(f), std::move(z), xs);
}
template <class Fn, class B, class FA>
  requires IsFoldable<TagOf<FA>>
B foldlStrict(Fn&& f, B z, const FA& xs) {
  return Foldable<TagOf<FA>>::foldlStrict(std::forward<Fn>(f), std::move(z), xs);
}
template <class Fn, class FA>
  requires IsFoldable<TagOf<FA>>
auto foldMapStrict(Fn&& f, const FA& xs) {
  return Foldable<TagOf<FA>>::foldMapStrict(std::forward<Fn>(f), xs);
}
// A List's own foldr1 and foldl1 (Data/List.hpp) take a plain accumulator
// and raise the list's texts; these serve every other structure. An
// interface with folds of its own over some of them (non-empty folds)
// constrains its overloads by this concept and more, so that they win.
template <class F>
concept FoldableBeyondList = IsFoldable<F> && (!std::same_as<F, TyCon<List>>);
template <class Fn, class FA>
  requires FoldableBeyondList<TagOf<FA>>
ArgOf<FA> foldr1(Fn&& f, const FA& xs) {
  return Foldable<TagOf<FA>>::foldr1(std::forward<Fn>(f), xs);
}
template <class Fn, class FA>
  requires FoldableBeyondList<TagOf<FA>>
ArgOf<FA> foldl1(Fn&& f, const FA& xs) {
  return Foldable<TagOf<FA>>::foldl1(std::forward<Fn>(f), xs);
}
template <class FA>
  requires IsFoldable<TagOf<FA>>
ArgOf<FA> fold(const FA& xs) {
  return Foldable<TagOf<FA>>::fold(xs);
}
template <class FA>
  requires IsFoldable<TagOf<FA>>
List<ArgOf<FA>> toList(const FA& xs) {
  return Foldable<TagOf<FA>>::toList(xs);
}
template <class FA>
  requires IsFoldable<TagOf<FA>>
Bool null(const FA& xs) {
  return Foldable<TagOf<FA>>::null(xs);
}
template <class FA>
  requires IsFoldable<TagOf<FA>>
Int length(const FA& xs) {
  return Foldable<TagOf<FA>>::length(xs);
}
template <class A, class FA>
  requires IsFoldable<TagOf<FA>>
Bool elem(const A& x, const FA& xs) {
  return Foldable<TagOf<FA>>::elem(x, xs);
}
template <class A, class FA>
  requires IsFoldable<TagOf<FA>>
Bool notElem(const A& x, const FA& xs) {
  return !Foldable<TagOf<FA>>::elem(x, xs);
}
template <class FA>
  requires IsFoldable<TagOf<FA>>
ArgOf<FA> maximum(const FA& xs) {
  return Foldable<TagOf<FA>>::maximum(xs);
}
template <class FA>
  requires IsFoldable<TagOf<FA>>
ArgOf<FA> minimum(const FA& xs) {
  return Foldable<TagOf<FA>>::minimum(xs);
}
template <class FA>
  requires IsFoldable<TagOf<FA>>
ArgOf<FA> sum(const FA& xs) {
  return Foldable<TagOf<FA>>::sum(xs);
}
template <class FA>
  requires IsFoldable<TagOf<FA>>
ArgOf<FA> product(const FA& xs) {
  return Foldable<TagOf<FA>>::product(xs);
}
// any/all/and_/or_ stop at the deciding element.
template <class P, class FA>
  requires IsFoldable<TagOf<FA>>
Bool any(P&& p, const FA& xs) {
  for (const auto& x : Foldable<TagOf<FA>>::toList(xs))
    if (std::invoke(p, x)) return true;
  return false;
}
template <class P, class FA>
  requires IsFoldable<TagOf<FA>>
Bool all(P&& p, const FA& xs) {
  for (const auto& x : Foldable<TagOf<FA>>::toList(xs))
    if (!std::invoke(p, x)) return false;
  return true;
}
template <class FA>
  requires IsFoldable<TagOf<FA>> && std::same_as<ArgOf<FA>, Bool>
Bool and_(const FA& xs) {
  return all([](Bool b) { return b; }, xs);
}
template <class FA>
  requires IsFoldable<TagOf<FA>> && std::same_as<ArgOf<FA>, Bool>
Bool or_(const FA& xs) {
  return any([](Bool b) { return b; }, xs);
}
// The lists f gives for the elements, concatenated.
template <class Fn, class FA>
  requires IsFoldable<TagOf<FA>>
auto concatMap(Fn&& f, const FA& xs) {
  return concat(list::map(std::forward<Fn>(f), Foldable<TagOf<FA>>::toList(xs)));
}

namespace platform::detail {
// Runs the effects in order, keeping unit: e0 *> (e1 *> (... *> pure unit)).
template <class G, class E>
App<G, Unit> sequenceEffects_(std::vector<E>& es) {
  App<G, Unit> acc = Applicative<G>::template pure<Unit>(unit);
  for (auto i = es.rbegin(); i != es.rend(); ++i) acc = Applicative<G>::seqRight(*i, acc);
  return acc;
}
}  // namespace platform::detail

template <class A>
class IO;

namespace platform::detail {
// Whether G's actions run in IO's loop: IO, or a carrier (tag TyCon<T, ...,
// M>) over an inner monad M whose actions do.
template <class G>
struct RunsInIO : std::false_type {};
template <>
struct RunsInIO<TyCon<IO>> : std::true_type {};
template <template <class...> class T, class... X>
  requires(sizeof...(X) > 0)
struct RunsInIO<TyCon<T, X...>> : RunsInIO<std::tuple_element_t<sizeof...(X) - 1, std::tuple<X...>>> {};
// Monad<G> is asked for only where G runs in IO's loop.
template <class G, bool = RunsInIO<G>::value>
inline constexpr bool stepsOnDemand = false;
template <class G>
inline constexpr bool stepsOnDemand<G, true> = IsMonad<G>;

// f over the list's elements in order, each step made when the one before
// it has run: its bind's continuation makes the rest. Over a carrier that
// runs in IO's loop the continuations run there, so the traversal holds one
// step at a time and no C++ frame per element.
template <class G, class F, class A>
App<G, Unit> traverseOnDemand(const std::shared_ptr<const F>& f, const List<A>& xs) {
  if (xs.null()) return Applicative<G>::template pure<Unit>(unit);
  return Monad<G>::bind(std::invoke(*f, xs.head()),
                        [f, rest = xs.tail()](const auto&) { return traverseOnDemand<G>(f, rest); });
}
}  // namespace platform::detail

// Effects in the structure's order, results dropped. The applicative is f's
// result's (traverse_At<G> names it).
template <class G, class Fn, class FA>
  requires IsFoldable<TagOf<FA>> && IsApplicative<G>
App<G, Unit> traverse_At(Fn&& f, const FA& xs) {
  if constexpr (requires { Applicative<G>::traverseList_(f, Foldable<TagOf<FA>>::toList(xs)); }) {
    return Applicative<G>::traverseList_(std::forward<Fn>(f), Foldable<TagOf<FA>>::toList(xs));
  } else if constexpr (platform::detail::stepsOnDemand<G>) {
    auto shared = strata::makeShared<const std::decay_t<Fn>>(std::forward<Fn>(f));
    return platform::detail::traverseOnDemand<G>(shared, Foldable<TagOf<FA>>::toList(xs));
  } else {
    std::vector<ResultOf<Fn&, const ArgOf<FA>&>> es;
    for (const auto& x : Foldable<TagOf<FA>>::toList(xs)) es.push_back(std::invoke(f, x));
    return platform::detail::sequenceEffects_<G>(es);
  }
}
template <class Fn, class FA>
  requires IsFoldable<TagOf<FA>>
auto traverse_(Fn&& f, const FA& xs) {
  return traverse_At<TagOf<ResultOf<Fn&, const ArgOf<FA>&>>>(std::forward<Fn>(f), xs);
}
template <class FA, class Fn>
  requires IsFoldable<TagOf<FA>>
auto for_(const FA& xs, Fn&& f) {
  return traverse_(std::forward<Fn>(f), xs);
}
template <class FA>
  requires IsFoldable<TagOf<FA>>
auto sequenceA_(const FA& xs) {
  return traverse_([](const ArgOf<FA>& e) { return e; }, xs);
}
template <class Fn, class FA>
  requires IsFoldable<TagOf<FA>>
auto mapM_(Fn&& f, const FA& xs) {
  return traverse_(std::forward<Fn>(f), xs);
}
template <class FA, class Fn>
  requires IsFoldable<TagOf<FA>>
auto forM_(const FA& xs, Fn&& f) {
  return traverse_(std::forward<Fn>(f), xs);
}
template <class FA>
  requires IsFoldable<TagOf<FA>>
auto sequence_(const FA& xs) {
  return sequenceA_(xs);
}

// --- Implementations --------------------------------------------------------------

template <>
struct Foldable<TyMaybe> : FoldableDefaults<Foldable<TyMaybe>, TyMaybe> {
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap(Fn&& f, const Maybe<A>& m) {
    if (!m) return Monoid<ResultOf<Fn&, const A&>>::mempty();
    return std::invoke(f, *m);
  }
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const Maybe<A>& m) {
    if (!m) return z;
    return std::invoke(f, *m, Lazy<B>::ready(std::move(z)));
  }
  template <class A>
  static List<A> toList(const Maybe<A>& m) {
    return m ? List<A>{*m} : List<A>();
  }
  template <class A>
  static Int length(const Maybe<A>& m) {
    return m ? 1 : 0;
  }
};

// Endless lists are fine wherever the operation can stop (foldr with a
// step that ignores the rest, null, elem that finds, any, all, foldMap into
// a list that is read only so far).
template <>
struct Foldable<TyCon<List>> : FoldableDefaults<Foldable<TyCon<List>>, TyCon<List>> {
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap(Fn&& f, const List<A>& xs) {
    return platform::detail::foldMapList(std::forward<Fn>(f), xs);
  }
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const List<A>& xs) {
    return strata::foldr(std::forward<Fn>(f), std::move(z), xs);
  }
  template <class Fn, class B, class A>
  static B foldrStrict(Fn&& f, B z, const List<A>& xs) {
    return strata::foldrStrict(std::forward<Fn>(f), std::move(z), xs);
  }
  template <class A>
  static List<A> toList(const List<A>& xs) {
    return xs;
  }
  template <class A>
  static Int length(const List<A>& xs) {
    return strata::length(xs);
  }
};

template <>
struct Foldable<TyCon<NonEmpty>> : FoldableDefaults<Foldable<TyCon<NonEmpty>>, TyCon<NonEmpty>> {
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap(Fn&& f, const NonEmpty<A>& xs) {
    using M = ResultOf<Fn&, const A&>;
    if constexpr (platform::detail::ListMonoid<M>) return platform::detail::foldMapList(std::forward<Fn>(f), xs.toList());
    M acc = std::invoke(f, xs.head());
    for (const A& x : xs.tail()) acc = Monoid<M>::mappend(acc, std::invoke(f, x));
    return acc;
  }
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const NonEmpty<A>& xs) {
    return strata::foldr(std::forward<Fn>(f), std::move(z), xs.toList());
  }
  template <class A>
  static List<A> toList(const NonEmpty<A>& xs) {
    return xs.toList();
  }
  template <class A>
  static Bool null(const NonEmpty<A>&) {
    return false;
  }
};

// A Left holds no element.
template <class E>
struct Foldable<TyCon<Either, E>> : FoldableDefaults<Foldable<TyCon<Either, E>>, TyCon<Either, E>> {
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const Either<E, A>& m) {
    if (m.isLeft()) return z;
    return std::invoke(f, m.right(), Lazy<B>::ready(std::move(z)));
  }
  template <class A>
  static List<A> toList(const Either<E, A>& m) {
    return m.isRight() ? List<A>{m.right()} : List<A>();
  }
};

// One element: the second component.
template <class X>
struct Foldable<TyCon<std::pair, X>> : FoldableDefaults<Foldable<TyCon<std::pair, X>>, TyCon<std::pair, X>> {
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const std::pair<X, A>& p) {
    return std::invoke(f, p.second, Lazy<B>::ready(std::move(z)));
  }
  template <class A>
  static List<A> toList(const std::pair<X, A>& p) {
    return List<A>{p.second};
  }
};

// --- One-value wrappers and wrappers of a functor ------------------------------

template <template <class...> class W>
  requires platform::detail::OneValue<W>
struct Foldable<TyCon<W>> : FoldableDefaults<Foldable<TyCon<W>>, TyCon<W>> {
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap(Fn&& f, const W<A>& x) {
    return std::invoke(f, platform::detail::onlyField(x));
  }
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const W<A>& x) {
    return std::invoke(f, platform::detail::onlyField(x), Lazy<B>::ready(std::move(z)));
  }
  template <class A>
  static Int length(const W<A>&) {
    return 1;
  }
};
template <class E>
struct Foldable<TyCon<Arg, E>> : FoldableDefaults<Foldable<TyCon<Arg, E>>, TyCon<Arg, E>> {
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap(Fn&& f, const Arg<E, A>& x) {
    return std::invoke(f, x.val);
  }
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const Arg<E, A>& x) {
    return std::invoke(f, x.val, Lazy<B>::ready(std::move(z)));
  }
  template <class A>
  static Int length(const Arg<E, A>&) {
    return 1;
  }
};

namespace platform::detail {
// W<F, ·> holds F's elements in F's order.
template <class Self, template <class...> class W, class F>
struct DelegateFoldable : FoldableDefaults<Self, TyCon<W, F>> {
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap(Fn&& f, const W<F, A>& x) {
    return Foldable<F>::foldMap(std::forward<Fn>(f), onlyField(x));
  }
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const W<F, A>& x) {
    return Foldable<F>::foldr(std::forward<Fn>(f), std::move(z), onlyField(x));
  }
  template <class Fn, class B, class A>
  static B foldl(Fn&& f, B z, const W<F, A>& x) {
    return Foldable<F>::foldl(std::forward<Fn>(f), std::move(z), onlyField(x));
  }
  template <class Fn, class B, class A>
  static B foldlStrict(Fn&& f, B z, const W<F, A>& x) {
    return Foldable<F>::foldlStrict(std::forward<Fn>(f), std::move(z), onlyField(x));
  }
  template <class A>
  static List<A> toList(const W<F, A>& x) {
    return Foldable<F>::toList(onlyField(x));
  }
  template <class A>
  static Int length(const W<F, A>& x) {
    return Foldable<F>::length(onlyField(x));
  }
  template <class A>
  static Bool null(const W<F, A>& x) {
    return Foldable<F>::null(onlyField(x));
  }
};
}  // namespace platform::detail

template <class F>
  requires IsFoldable<F>
struct Foldable<TyCon<Alt, F>> : platform::detail::DelegateFoldable<Foldable<TyCon<Alt, F>>, Alt, F> {};
template <class F>
  requires IsFoldable<F>
struct Foldable<TyCon<Ap, F>> : platform::detail::DelegateFoldable<Foldable<TyCon<Ap, F>>, Ap, F> {};

}  // namespace strata
