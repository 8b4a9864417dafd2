// Mapping, folding and traversing with the index of each position. Each
// container fixes its index type (Index below): Int positions from 0 for
// lists, sequences and vectors, the key for maps, the first component for
// pairs, the path of child positions for rose trees, Unit for containers of
// at most one element, Void for those without elements, pairs and Eithers
// for compositions, products and sums.
//
//   auto ys = imap([](Int i, Int x) { return i * x; }, xs);          // positions from 0
//   Int s = ifoldlStrict([](Int i, Int acc, Int x) { return acc + i * x; }, Int(0), m);
//   auto r = itraverse([](const String& k, Int v) { return Just(v); }, m);   // Maybe<Map<..>>
//
// Interfaces, keyed by the container's tag, each naming `using Index`:
//   FunctorWithIndex<F>      imap(f(i, a), xs); default imapDefault (itraverse
//                            in Identity). using functor = Functor<F>.
//                            imapDefault(f, xs) and ifoldMapDefault(f, xs)
//                            are the two defaults over itraverse by name.
//   FoldableWithIndex<F>     ifoldMap(f(i, a) -> m, xs) (default through
//                            itraverse in Const), ifoldMapStrict (`ifoldMap'`,
//                            through ifoldlStrict), ifoldr(f(i, a, const
//                            Lazy<B>& rest), z, xs) (through ifoldMap into
//                            Endo), ifoldl(f(i, acc, a), z, xs) (Dual Endo),
//                            ifoldrStrict(f(i, a, acc)) (`ifoldr'`, ifoldl over
//                            continuations), ifoldlStrict (`ifoldl'`, ifoldr
//                            over continuations). using foldable = Foldable<F>.
//   TraversableWithIndex<F>  itraverse<G>(f(i, a) -> G<b>, xs); default for Int
//                            indices: the container's traverse in Indexing.
//                            using functorWithIndex, foldableWithIndex,
//                            traversable.
// Minimal complete definition: ifoldMap or itraverse; an implementation that
// gives neither is not IsFoldableWithIndex and its defaults fail to compile.
// Laws: imap(f, xs) ignoring i == fmap; ifoldMap ignoring i == foldMap;
//       itraverse ignoring i == traverse; every fold agrees with itoList.
// Left accumulators are plain values (C++ builds no pending chain), so
// ifoldl and ifoldlStrict differ only in the operations they go through.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "strata/CoerceCompat.hpp"
#include "strata/Basic.hpp"
#include "strata/Control/Applicative.hpp"
#include "strata/Control/Applicative/Backwards.hpp"
#include "strata/Control/Applicative/Wrapped.hpp"
#include "strata/Control/Applicative/ZipList.hpp"
#include "strata/Control/Monad.hpp"
#include "strata/Control/Monad/Trans/Identity.hpp"
#include "strata/Control/Monad/Trans/Reader.hpp"
#include "strata/Data/Foldable.hpp"
#include "strata/Data/Functor/Compose.hpp"
#include "strata/Data/Functor/Const.hpp"
#include "strata/Data/Functor/Constant.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Data/Functor/Product.hpp"
#include "strata/Data/Functor/Reverse.hpp"
#include "strata/Data/Functor/Sum.hpp"
#include "strata/Data/HashMap.hpp"
#include "strata/Data/IntMap.hpp"
#include "strata/Data/Ix.hpp"
#include "strata/Data/Map.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Data/Proxy.hpp"
#include "strata/Data/Sequence.hpp"
#include "strata/Data/Traversable.hpp"
#include "strata/Data/Tree.hpp"
#include "strata/Data/Vector.hpp"
#include "strata/Function.hpp"
#include "strata/Immediate.hpp"
#include "strata/Rope.hpp"
#include "strata/Kiln/Generics/Forms.hpp"
#include "strata/Lazy.hpp"
#include "strata/SharedFn.hpp"
#include "strata/SharedRelease.hpp"
#include "strata/StackRoom.hpp"
#include "strata/Data/Array/Base.hpp"
#include "strata/Data/Tagged.hpp"
#include "strata/Kiln/ListBuild.hpp"
#include "strata/Kiln/Records.hpp"

namespace strata::keywalk {

// Declared but not defined, so asking for Index on a tag that has no specialization is a
// substitution failure. IsFunctorWithIndex then answers false and overload resolution goes on,
// where a defined but empty primary would put the error inside a call.
template <class F>
struct FunctorWithIndex;  // no primary: no implementation
template <class F>
struct FoldableWithIndex;
template <class F>
struct TraversableWithIndex;

namespace detail {
namespace bt = strata::kiln::bt;
using strata::kiln::ListCursor;

using strata::kiln::ListOut;
// Detects a defaulted operation by name hiding. FunctorWithIndexDefaults declares an imap overload
// taking DefaultProbe; an implementation that declares its own imap hides it, so the probe call
// stops compiling and the concept is false. An implementation must therefore not bring the default
// back with a using-declaration, or it would count as not having defined the operation.
template <class I>
concept KeepsImap = requires {
  { I::imap(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
// The same probe for ifoldMap; FoldableWithIndexDefaults::complete() asks it to tell a real
// ifoldMap from the one that falls back on itraverse.
template <class I>
concept KeepsIfoldMap = requires {
  { I::ifoldMap(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
// The same probe for itraverse. It is asked both by GivesItraverse, on behalf of the functor and
// foldable defaults, and by the traversable interface's own complete().
template <class I>
concept KeepsItraverse = requires {
  { I::itraverse(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
// Looks only at whether Index can be named, not at whether itraverse is usable. GivesItraverse
// needs this weaker question first, so that it can go on to inspect a specialization that exists.
template <class F>
concept HasTraversableWithIndex = requires { typename TraversableWithIndex<F>::Index; };
// itraverse is available: given, or the Indexing default over traverse.
template <class F>
concept GivesItraverse =
    HasTraversableWithIndex<F> &&
    (!KeepsItraverse<TraversableWithIndex<F>> ||
     (std::same_as<typename TraversableWithIndex<F>::Index, Int> && IsTraversable<F>));

// The raise of the two "value used" errors, with their call-site records.
[[noreturn]] void traversedValueUsed();
[[noreturn]] void sequencedValueUsed();

// Monoids whose mappend ignores its right operand once the left decides:
// a walk that nests its combinations to the right stops there, as a lazy
// mappend would never look further.
template <class M>
struct Decided {
  // A monoid without a specialization is treated as one where each operand may matter, so walks
  // over it run to the end. Adding a specialization is correct only if mappend(m, x) equals m for
  // all x whenever decided(m) holds.
  static constexpr bool known = false;
};
// True absorbs what follows: mappend(Any(true), x) is Any(true) whatever x is. A walk may stop
// after the first true, and must go on after a false.
template <>
struct Decided<Any> {
  static constexpr bool known = true;
  static bool decided(const Any& m) { return m.getAny; }
};
// The mirror of Any: one false settles the conjunction, so the decided state is getAll being
// false, not true.
template <>
struct Decided<All> {
  static constexpr bool known = true;
  static bool decided(const All& m) { return !m.getAll; }
};
// The leftmost value present wins, so once getFirst holds something no later element can replace
// it. An empty First is undecided. There is no such rule for a monoid that keeps the last value,
// since there the next element may still change the result.
template <class A>
struct Decided<monoid::First<A>> {
  static constexpr bool known = true;
  static bool decided(const monoid::First<A>& m) { return m.getFirst.has_value(); }
};
// The single question the walks ask after each combination. The choice is made at compile time, so
// for a monoid with no Decided rule this is a constant false and M needs no extra member.
template <class M>
bool decided(const M& m) {
  if constexpr (Decided<M>::known) return Decided<M>::decided(m);
  else return false;
}
}  // namespace detail

// Holds as soon as the specialization names Index. Unlike the two concepts below it does not ask
// for completeness: a functor interface with neither imap nor itraverse passes here and is caught
// by the static_assert in the default imap.
template <class F>
concept IsFunctorWithIndex = requires { typename FunctorWithIndex<F>::Index; };
// The requires part comes first and cuts the conjunction short when there is no specialization, so
// complete is never looked up in an undefined type. It is called as complete<>(), hence an
// implementation that supplies its own must make it a template whose parameters have defaults.
template <class F>
concept IsFoldableWithIndex =
    requires { typename FoldableWithIndex<F>::Index; } && FoldableWithIndex<F>::template complete<>();
// Same shape as the foldable concept: first that the specialization exists, then that itraverse is
// its own or can be had from the Int-indexed default.
template <class F>
concept IsTraversableWithIndex =
    detail::HasTraversableWithIndex<F> && TraversableWithIndex<F>::template complete<>();

// ---- Auxiliary types ----------------------------------------------------

// One effect of F whose value is never wanted: combined by `*>`. The value
// of mempty raises "Traversed: value used" when it is demanded.
template <class A, class F>
struct Traversed {
  // The effect carries a Lazy<A> and not an A. That lets mempty exist for any A: its value is a
  // deferred raise, and combining or running effects does not touch it as long as nobody forces
  // the Lazy.
  App<F, Lazy<A>> getTraversed;
  explicit Traversed(App<F, Lazy<A>> x) : getTraversed(std::move(x)) {}
};
// The same over a monad, combined by `>>`: "Sequenced: value used".
template <class A, class M>
struct Sequenced {
  // Lazy for the same reason as in Traversed: the monoid's mempty has no A to give and holds a
  // deferred raise in its place.
  App<M, Lazy<A>> getSequenced;
  explicit Sequenced(App<M, Lazy<A>> x) : getSequenced(std::move(x)) {}
};
template <class A, class F>
App<F, Lazy<A>> getTraversed(const Traversed<A, F>& t) {
  return t.getTraversed;
}
template <class A, class M>
App<M, Lazy<A>> getSequenced(const Sequenced<A, M>& t) {
  return t.getSequenced;
}

// A function from the number of the next position to (the number after
// this action, an effect of F): numbers positions in traversal order.
template <class F, class A>
struct Indexing {
  // Given the number of the next free position, gives the number after this action and the effect
  // itself. For an action covering two elements, calling it with 0 returns 2 and an effect built
  // from f(0, x0) and f(1, x1). An action without elements returns its argument unchanged.
  Function<std::pair<Int, App<F, A>>(Int)> runIndexing;
  explicit Indexing(Function<std::pair<Int, App<F, A>>(Int)> f) : runIndexing(std::move(f)) {}
};
template <class F, class A>
std::pair<Int, App<F, A>> runIndexing(const Indexing<F, A>& m, Int i) {
  return m.runIndexing(i);
}

namespace detail {
// The (index, element) pairs a fold visits, in its order. The interface
// defaults fold into it where the text composes one function per element
// (Endo, Dual Endo, continuations), which would nest one call per element.
template <class I, class A>
using Steps = strata::kiln::Rope<std::pair<I, A>>;
using strata::kiln::Immediate;
}  // namespace detail

}  // namespace strata::keywalk

namespace strata {

template <class A, class F>
  requires IsApplicative<F>
struct Semigroup<keywalk::Traversed<A, F>> : SemigroupDefaults<Semigroup<keywalk::Traversed<A, F>>, keywalk::Traversed<A, F>> {
  static keywalk::Traversed<A, F> sappend(const keywalk::Traversed<A, F>& a, const keywalk::Traversed<A, F>& b) {
    // seqRight runs both effects and keeps the right one's value. In a fold the value that
    // survives is therefore that of the last operand, which may be the raising one of mempty; a
    // caller that wants a value must replace it and not read it.
    return keywalk::Traversed<A, F>(Applicative<F>::seqRight(a.getTraversed, b.getTraversed));
  }
};
template <class A, class F>
  requires IsApplicative<F>
struct Monoid<keywalk::Traversed<A, F>> : MonoidDefaults<Monoid<keywalk::Traversed<A, F>>, keywalk::Traversed<A, F>> {
  static keywalk::Traversed<A, F> mempty() {
    // The lambda has return type A but no return statement, which is allowed because
    // traversedValueUsed is declared [[noreturn]]. Dropping that attribute would make the end of
    // the lambda reachable, with no value to return.
    return keywalk::Traversed<A, F>(
        Applicative<F>::template pure<Lazy<A>>(Lazy<A>::delay([]() -> A { keywalk::detail::traversedValueUsed(); })));
  }
  // Forwards to sappend so that the semigroup and the monoid cannot drift apart.
  static keywalk::Traversed<A, F> mappend(const keywalk::Traversed<A, F>& a, const keywalk::Traversed<A, F>& b) {
    return Semigroup<keywalk::Traversed<A, F>>::sappend(a, b);
  }
};
template <class A, class M>
  requires IsMonad<M>
struct Semigroup<keywalk::Sequenced<A, M>> : SemigroupDefaults<Semigroup<keywalk::Sequenced<A, M>>, keywalk::Sequenced<A, M>> {
  static keywalk::Sequenced<A, M> sappend(const keywalk::Sequenced<A, M>& a, const keywalk::Sequenced<A, M>& b) {
    // Uses the monad's own then, not the applicative's seqRight. This is the sole difference from
    // Traversed, and it is visible for a type whose Monad and Applicative combine effects
    // differently.
    return keywalk::Sequenced<A, M>(Monad<M>::then(a.getSequenced, b.getSequenced));
  }
};
template <class A, class M>
  requires IsMonad<M>
struct Monoid<keywalk::Sequenced<A, M>> : MonoidDefaults<Monoid<keywalk::Sequenced<A, M>>, keywalk::Sequenced<A, M>> {
  static keywalk::Sequenced<A, M> mempty() {
    // As in Traversed, the raise is delayed: a fold over an empty container gives this effect,
    // which can be run as long as its value is not forced.
    return keywalk::Sequenced<A, M>(
        Applicative<M>::template pure<Lazy<A>>(Lazy<A>::delay([]() -> A { keywalk::detail::sequencedValueUsed(); })));
  }
  static keywalk::Sequenced<A, M> mappend(const keywalk::Sequenced<A, M>& a, const keywalk::Sequenced<A, M>& b) {
    return Semigroup<keywalk::Sequenced<A, M>>::sappend(a, b);
  }
};

// The counter is threaded left to right: the left action's number feeds the right.
template <class F>
  requires IsFunctor<F>
struct Functor<TyCon<keywalk::Indexing, F>> : FunctorDefaults<Functor<TyCon<keywalk::Indexing, F>>, TyCon<keywalk::Indexing, F>> {
  // Mapping changes the value inside the effect and leaves the numbering alone: the count j that m
  // returns is passed on as it is.
  template <class Fn, class A, class B = ResultOf<Fn&, const A&>>
  static keywalk::Indexing<F, B> fmap(Fn&& f, const keywalk::Indexing<F, A>& m) {
    // m and f are captured by value because the numbering function is run after fmap has returned,
    // when the arguments may be gone.
    return keywalk::Indexing<F, B>([m, f = std::decay_t<Fn>(f)](Int i) {
      auto [j, x] = m.runIndexing(i);
      return std::pair<Int, App<F, B>>(j, Functor<F>::fmap(f, x));
    });
  }
};
template <class F>
  requires IsApplicative<F>
struct Applicative<TyCon<keywalk::Indexing, F>>
    : ApplicativeDefaults<Applicative<TyCon<keywalk::Indexing, F>>, TyCon<keywalk::Indexing, F>> {
  // Takes up no position: the counter comes back as it went in. An empty container, or an empty
  // part between two elements, therefore leaves no gap in the numbers.
  template <class A>
  static keywalk::Indexing<F, A> pure(A x) {
    return keywalk::Indexing<F, A>(
        [x = std::move(x)](Int i) { return std::pair<Int, App<F, A>>(i, Applicative<F>::template pure<A>(x)); });
  }
  template <class Fn, class A, class B, class C = ResultOf<Fn&, const A&, const B&>>
  static keywalk::Indexing<F, C> liftA2(Fn&& f, const keywalk::Indexing<F, A>& a, const keywalk::Indexing<F, B>& b) {
    // The counter and the effects are two separate threads. With a and b covering one element each
    // and i = 0, a is given 0 and returns j = 1, b is given 1 and returns k = 2, and the pair is
    // (2, effect). Numbering b from i instead of j would give both elements index 0. The effects
    // are combined by F's liftA2 in the same left to right order.
    return keywalk::Indexing<F, C>([a, b, f = std::decay_t<Fn>(f)](Int i) {
      auto [j, x] = a.runIndexing(i);
      auto [k, y] = b.runIndexing(j);
      return std::pair<Int, App<F, C>>(k, Applicative<F>::liftA2(f, x, y));
    });
  }
};

}  // namespace strata

namespace strata::keywalk {

// ---- Defaults -----------------------------------------------------------

namespace detail {
// imapDefault: itraverse in Identity; ifoldMapDefault: itraverse in the
// constant effect over the monoid. The caller's function is handed on
// inside a wrapper that adds nothing.
template <class F, class Fn, class FA>
auto imapThrough(Fn&& f, const FA& xs) {
  // Identity adds no effect, so the traversal just rebuilds the container from the results. The
  // lambda takes its parameters as auto because the index and element types are whatever itraverse
  // passes, and this helper has no need to name them.
  return TraversableWithIndex<F>::template itraverse<TyIdentity>(
             [f = std::forward<Fn>(f)](const auto& i, const auto& a) { return Identity(std::invoke(f, i, a)); }, xs)
      .runIdentity;
}
template <class F, class I, class Fn, class FA>
auto ifoldMapThrough(Fn&& f, const FA& xs) {
  using M = ResultOf<Fn&, const I&, const ArgOf<FA>&>;
  return TraversableWithIndex<F>::template itraverse<TyCon<Const, M>>(
             [f = std::forward<Fn>(f)](const I& i, const ArgOf<FA>& a) { return Const<M, Unit>(std::invoke(f, i, a)); }, xs)
      .getConst;
}
}  // namespace detail

template <class Self, class F>
struct FunctorWithIndexDefaults {
  using functor = Functor<F>;
  // Exists for its type alone, which KeepsImap reads. An implementation's own imap hides this
  // overload together with the default below.
  static KeepsDefault imap(DefaultProbe);
  template <class Fn, class FA>
  static auto imap(Fn&& f, const FA& xs) {
    // Names the missing definition in the error, ahead of the longer failure the call below would
    // give. It is a condition on F, so it is checked when this imap is instantiated and not when
    // the class is.
    static_assert(detail::GivesItraverse<F>, "FunctorWithIndex: an implementation must define imap or itraverse");
    return detail::imapThrough<F>(std::forward<Fn>(f), xs);
  }
};

template <class Self, class F>
struct FoldableWithIndexDefaults {
  using foldable = Foldable<F>;
  // The marker KeepsIfoldMap looks for. It must stay in this class, next to the default it stands
  // for, so that both are hidden together.
  static KeepsDefault ifoldMap(DefaultProbe);
  // S defaults to Self but is a template parameter, so the test is made when a concept asks for
  // it. By then the implementation is a complete type; inside the class body, where Self is still
  // being defined as a derived class, its members could not be examined.
  template <class S = Self>
  static constexpr bool complete() {
    return !detail::KeepsIfoldMap<S> || detail::GivesItraverse<F>;
  }

  template <class Fn, class FA>
  static auto ifoldMap(Fn&& f, const FA& xs) {
    static_assert(detail::GivesItraverse<F>, "FoldableWithIndex: an implementation must define ifoldMap or itraverse");
    // The remaining defaults of this class lead back to ifoldMap: ifoldr and ifoldl directly,
    // ifoldrStrict through ifoldl, ifoldlStrict through ifoldr and ifoldMapStrict through
    // ifoldlStrict. An implementation's ifoldMap must therefore not be written with one of them
    // unless it overrides that one too, or the calls go round in a circle.
    return detail::ifoldMapThrough<F, typename Self::Index>(std::forward<Fn>(f), xs);
  }
  // For elements x0, x1 it computes mappend(mappend(mempty, f(0, x0)), f(1, x1)). The nesting is
  // to the left and there is no check for a decided monoid, so every element is visited, where
  // ifoldMap may stop early.
  template <class Fn, class FA>
  static auto ifoldMapStrict(Fn&& f, const FA& xs) {
    using I = typename Self::Index;
    using M = ResultOf<Fn&, const I&, const ArgOf<FA>&>;
    // Used at once: a strict left fold keeps nothing of its step.
    return Self::ifoldlStrict(
        [&f](const I& i, M acc, const ArgOf<FA>& a) { return Monoid<M>::mappend(acc, std::invoke(f, i, a)); },
        Monoid<M>::mempty(), xs);
  }
  // The pairs in ifoldMap's order (where the text folds into Endo), then
  // each step deferred from the last: the first element's step is outermost.
  template <class Fn, class B, class FA>
  static B ifoldr(Fn&& f, B z, const FA& xs) {
    using Index = typename Self::Index;
    using Fd = std::decay_t<Fn>;
    // The function moves into one shared object because each deferred step below needs it and may
    // outlive this call. Copying a pointer per element is cheap; copying f itself might not be.
    // Since the object is const, f must be callable as const.
    auto f1 = std::make_shared<const Fd>(std::forward<Fn>(f));
    // The innermost rest: what the last element's step receives. With no elements the loop does
    // nothing and this is what gets forced, so the result is z.
    Lazy<B> r = Lazy<B>::ready(std::move(z));
    strata::kiln::RopeArena<std::pair<Index, ArgOf<FA>>> arena;
    // Walks the pairs from last to first, wrapping r each time. For x0, x1 it builds r1 = f(1, x1,
    // z) and then r0 = f(0, x0, r1), both deferred. Nothing of f runs in the loop, which is why
    // building from the back does not disturb the order in which the steps run.
    stepsOf(xs, arena).template forEach<true>([&](const std::pair<Index, ArgOf<FA>>& p) {
      // p and r are copied into the step, not referred to. A step may return something that keeps
      // its rest, for instance a list cell, and that rest can be forced after the arena holding
      // the pairs has gone.
      r = Lazy<B>::delay([f1, p, r]() -> B { return std::invoke(*f1, p.first, p.second, r); });
    });
    // Runs the first element's step; it reaches the second by forcing its rest, and so on. A step
    // that does not force its rest ends the fold there, although the pairs themselves have been
    // gathered by then.
    return r.force();
  }
  // ifoldMap's pairs (Dual Endo in the text) applied first to last.
  template <class Fn, class B, class FA>
  static B ifoldl(Fn&& f, B z, const FA& xs) {
    using Index = typename Self::Index;
    strata::kiln::RopeArena<std::pair<Index, ArgOf<FA>>> arena;
    // The accumulator is moved into f and the result moved back, so a container used as
    // accumulator is not copied at each step. For x0, x1 this is f(1, f(0, z, x0), x1); with no
    // pairs z is returned untouched.
    stepsOf(xs, arena).forEach([&](const std::pair<Index, ArgOf<FA>>& p) { z = std::invoke(f, p.first, std::move(z), p.second); });
    return z;
  }
  // ifoldl's pairs (continuations in the text): the last element combined first.
  template <class Fn, class B, class FA>
  static B ifoldrStrict(Fn&& f, B z, const FA& xs) {
    using Index = typename Self::Index;
    using St = detail::Steps<Index, ArgOf<FA>>;
    // Goes through the implementation's ifoldl to collect the pairs, so a container that overrides
    // ifoldl alone gets a matching strict right fold. The arena must be declared before steps and
    // stay alive until the walk below is finished, since the rope's parts are made in it.
    strata::kiln::RopeArena<std::pair<Index, ArgOf<FA>>> arena;
    // Used at once: ifoldl keeps nothing of its step, the rope is walked here.
    St steps = Self::ifoldl([&arena](const Index& i, St acc, const ArgOf<FA>& a) { return St::join(acc, arena.one(i, a)); }, St(), xs);
    // Walks the rope from its last pair: for x0, x1 the calls are f(1, x1, z) first and then f(0,
    // x0, that). The accumulator is a plain value, so no step can cut the walk short.
    steps.template forEach<true>([&](const std::pair<Index, ArgOf<FA>>& p) { z = std::invoke(f, p.first, p.second, std::move(z)); });
    return z;
  }
  // ifoldr's pairs, produced on demand (continuations in the text): the
  // first element combined first.
  template <class Fn, class B, class FA>
  static B ifoldlStrict(Fn&& f, B z, const FA& xs) {
    using Index = typename Self::Index;
    using P = std::pair<Index, ArgOf<FA>>;
    // Turns ifoldr into a list of pairs whose tail is made when it is read. The loop below then
    // uses constant C++ stack where a direct continuation per element would nest one call inside
    // another.
    List<P> ps = Self::ifoldr(
        [](const Index& i, const ArgOf<FA>& a, const Lazy<List<P>>& rest) {
          // rest is captured by value because the reference is good for the duration of the step
          // only, and the tail is forced later, when the loop moves on.
          return cons(P(i, a), List<P>::lazy([rest] { return rest.force(); }));
        },
        List<P>(), xs);
    // The list is handed over by move so this function holds no second handle on it while walking.
    // Index and element are passed as const, the accumulator is moved through each step, and an
    // empty list returns z.
    for (auto it = strata::kiln::walk(std::move(ps)); it != strata::ListIterator<P>(); ++it)
      z = std::invoke(f, std::as_const(it->first), std::move(z), std::as_const(it->second));
    return z;
  }

 private:
  // Used at once: the caller walks the rope before its arena goes, so any
  // part ifoldMap left for later is made while the arena is there.
  template <class FA, class Arena>
  static auto stepsOf(const FA& xs, Arena& arena) {
    using Index = typename Self::Index;
    // Folds with the rope as the monoid: each element becomes a one-pair rope and the container's
    // own ifoldMap joins them in its order. The rope monoid has no Decided rule, so this walk does
    // not stop early. This is also what ties the default folds to ifoldMap: changing its order
    // changes theirs.
    return Self::ifoldMap([&arena](const Index& i, const ArgOf<FA>& a) { return arena.one(i, a); }, xs);
  }
};

template <class Self, class F>
struct TraversableWithIndexDefaults {
  using functorWithIndex = FunctorWithIndex<F>;
  using foldableWithIndex = FoldableWithIndex<F>;
  using traversable = Traversable<F>;
  // The marker KeepsItraverse looks for; hidden once an implementation declares itraverse.
  static KeepsDefault itraverse(DefaultProbe);
  template <class S = Self>
  static constexpr bool complete() {
    // Without an own itraverse, the default can only hand out counted positions, so it is admitted
    // just for an Int index on a container that is Traversable. Note that the type alone is
    // tested: a container whose Int index is something other than a position passes as well and
    // must override itraverse.
    return !detail::KeepsItraverse<S> || (std::same_as<typename S::Index, Int> && IsTraversable<F>);
  }
  // The container's traverse in Indexing, run from 0.
  template <class G, class Fn, class FA>
  static auto itraverse(Fn&& f, const FA& xs) {
    // Repeats the test of the concept for callers that reach the interface directly, as
    // itraverseAt does, without going through IsTraversableWithIndex.
    static_assert(complete(), "TraversableWithIndex: an implementation must define itraverse (or index by Int)");
    using A = ArgOf<FA>;
    using GB = ResultOf<Fn&, const Int&, const A&>;
    using B = ArgOf<GB>;
    // Every element's step keeps f, and G may run them later: they share it.
    auto m = Traversable<F>::template traverse<TyCon<Indexing, G>>(
        [g = shareFn(std::forward<Fn>(f))](const A& a) {
          // One element uses one number: called with i it applies f at i and reports i + 1 as the
          // next free one. The call to g happens while numbering, so f runs in position order even
          // if G runs the resulting effects later.
          return Indexing<G, B>([g, a](Int i) { return std::pair<Int, GB>(i + 1, g(i, a)); });
        },
        xs);
    // Numbering starts here. For three elements the pair is (3, effect); the count has done its
    // work by then and is dropped.
    return m.runIndexing(0).second;
  }
};

// ---- Free functions -----------------------------------------------------

template <class F>
using IndexOf = typename FunctorWithIndex<F>::Index;

// The implementation is chosen from the container's type through TagOf, and the constraint keeps
// this overload out of the way for types without one.
template <class Fn, class FA>
  requires IsFunctorWithIndex<TagOf<FA>>
auto imap(Fn&& f, const FA& xs) {
  return FunctorWithIndex<TagOf<FA>>::imap(std::forward<Fn>(f), xs);
}
// For containers whose type does not lead to the wanted tag: the caller names F and no constraint
// is checked here, so a wrong tag is reported from inside the interface.
template <class F, class Fn, class FA>
auto imapAt(Fn&& f, const FA& xs) {
  return FunctorWithIndex<F>::imap(std::forward<Fn>(f), xs);
}
template <class Fn, class FA>
  requires IsFoldableWithIndex<TagOf<FA>>
auto ifoldMap(Fn&& f, const FA& xs) {
  return FoldableWithIndex<TagOf<FA>>::ifoldMap(std::forward<Fn>(f), xs);
}
// Differs from ifoldMap in nesting and in stopping: the strict version goes through a left fold
// that looks at all elements, so an endless container suits ifoldMap with a deciding monoid, not
// this.
template <class Fn, class FA>
  requires IsFoldableWithIndex<TagOf<FA>>
auto ifoldMapStrict(Fn&& f, const FA& xs) {
  return FoldableWithIndex<TagOf<FA>>::ifoldMapStrict(std::forward<Fn>(f), xs);
}
// The step receives the rest as const Lazy<B>& and decides whether to go on: forcing it continues
// the fold, ignoring it ends the fold. The accumulator type B is taken from z, so the step's
// result must convert to the type of z as passed.
template <class Fn, class B, class FA>
  requires IsFoldableWithIndex<TagOf<FA>>
B ifoldr(Fn&& f, B z, const FA& xs) {
  return FoldableWithIndex<TagOf<FA>>::ifoldr(std::forward<Fn>(f), std::move(z), xs);
}
namespace detail {
// A left step that takes its accumulator as const Lazy<B>& (and not as B).
template <class Fn, class I, class B, class A>
concept LazyLeftStep = std::invocable<Fn&, const I&, const Lazy<B>&, const A&> && !std::invocable<Fn&, const I&, B, const A&>;
}  // namespace detail
// A step taking const Lazy<B>& receives the accumulator deferred: an earlier
// step runs only when a later one demands its result.
template <class Fn, class B, class FA>
  requires IsFoldableWithIndex<TagOf<FA>>
B ifoldl(Fn&& f, B z, const FA& xs) {
  using I = typename FoldableWithIndex<TagOf<FA>>::Index;
  using A = ArgOf<FA>;
  // The choice is by what f accepts. A step with a generic accumulator parameter accepts a plain B
  // and so takes the second branch; the deferred form has to be asked for by writing const
  // Lazy<B>& in the step.
  if constexpr (detail::LazyLeftStep<Fn, I, B, A>) {
    // Shared, because each deferred step keeps the function and they run after the container's
    // fold has finished building them.
    auto f1 = std::make_shared<const std::decay_t<Fn>>(std::forward<Fn>(f));
    Lazy<B> r = FoldableWithIndex<TagOf<FA>>::ifoldl(
        [f1](const I& i, Lazy<B> acc, const A& a) {
          // Builds a chain without running f: the accumulator is the deferred step before it. With
          // the step (i, acc, a) -> a over x0, x1, x2, the force below runs the step of x2 alone
          // and returns x2; the steps of x0 and x1 are never needed.
          return Lazy<B>::delay([f1, i, acc = std::move(acc), a]() -> B { return std::invoke(*f1, i, acc, a); });
        },
        Lazy<B>::ready(std::move(z)), xs);
    // Starts from the last element's step, the outermost one; earlier ones run as their results
    // are demanded. For an empty container this is the ready z.
    return r.force();
  } else {
    return FoldableWithIndex<TagOf<FA>>::ifoldl(std::forward<Fn>(f), std::move(z), xs);
  }
}
// The accumulator reaches the step as a plain value, last element first, so unlike ifoldr the step
// has no rest it could decline to force.
template <class Fn, class B, class FA>
  requires IsFoldableWithIndex<TagOf<FA>>
B ifoldrStrict(Fn&& f, B z, const FA& xs) {
  return FoldableWithIndex<TagOf<FA>>::ifoldrStrict(std::forward<Fn>(f), std::move(z), xs);
}
template <class Fn, class B, class FA>
  requires IsFoldableWithIndex<TagOf<FA>>
B ifoldlStrict(Fn&& f, B z, const FA& xs) {
  return FoldableWithIndex<TagOf<FA>>::ifoldlStrict(std::forward<Fn>(f), std::move(z), xs);
}
// The applicative is f's result's; itraverseAt<G> names it.
template <class G, class Fn, class FA>
auto itraverseAt(Fn&& f, const FA& xs) {
  // Names the effect explicitly, for callers that know it as a tag, or where TagOf of f's result
  // would not give the wanted one. No constraint is checked at this level.
  return TraversableWithIndex<TagOf<FA>>::template itraverse<G>(std::forward<Fn>(f), xs);
}
template <class Fn, class FA>
  requires IsTraversableWithIndex<TagOf<FA>>
auto itraverse(Fn&& f, const FA& xs) {
  using I = typename TraversableWithIndex<TagOf<FA>>::Index;
  using G = TagOf<ResultOf<Fn&, const I&, const ArgOf<FA>&>>;
  // The effect G is read off the type f returns for this container's index and element, so f must
  // return the same effect type for all elements; a lambda returning Nothing on one path and a
  // Maybe on another needs a written return type.
  return TraversableWithIndex<TagOf<FA>>::template itraverse<G>(std::forward<Fn>(f), xs);
}
// The defaults of imap and ifoldMap, for an implementation that gives
// itraverse and wants them under their own names.
template <class Fn, class FA>
  requires IsTraversableWithIndex<TagOf<FA>>
auto imapDefault(Fn&& f, const FA& xs) {
  // Bypasses the container's own imap and goes straight to itraverse. That makes it usable as the
  // body of an implementation's imap, where calling the free imap would come back to itself.
  return detail::imapThrough<TagOf<FA>>(std::forward<Fn>(f), xs);
}
template <class Fn, class FA>
  requires IsTraversableWithIndex<TagOf<FA>>
auto ifoldMapDefault(Fn&& f, const FA& xs) {
  // The index type is read from FunctorWithIndex, not from the traversable interface, so the
  // container needs that specialization too, with the same Index.
  return detail::ifoldMapThrough<TagOf<FA>, IndexOf<TagOf<FA>>>(std::forward<Fn>(f), xs);
}

// ---- Lists from an offset ----------------------------------------------

namespace detail {
// The state of a mapped list between two cells: the function, the index of the next element and a
// cursor on the source. It is advanced by one element per call, so the source is read no further
// than the result has been.
template <class F, class T, class U>
struct IMapStep {
  // A lambda without captures then takes no room of its own in the state.
  STRATA_NO_UNIQUE_ADDRESS F f;
  Int i;
  ListCursor<T> xs;
  void operator()(ListOut<U>& out) {
    const T* x = xs.first();
    // Returning without a yield is how the end is signalled, so the result is exactly as long as
    // the source.
    if (!x) return;
    // The result is computed before the index and the cursor move. x points into the source and
    // must not be used after drop1, and if f throws, i and xs still stand at this element.
    U y = std::invoke(f, std::as_const(i), *x);
    ++i;
    xs.drop1();
    out.yield(std::move(y));
  }
};
}  // namespace detail

// f(k, x0), f(k + 1, x1), ...: one cell per demand, so endless lists work.
template <class Fn, class T, class U = ResultOf<Fn&, const Int&, const T&>>
List<U> imapListOff(Int k, Fn f, List<T> xs) {
  // The arguments fill IMapStep in the order of its members f, i, xs, so the two must be changed
  // together. Nothing is computed at this point, not even f on the first element.
  return strata::kiln::ListCore::generate<U, detail::IMapStep<Fn, T, U>>(std::move(f), k, std::move(xs));
}

// Effects f(k, x0), f(k + 1, x1), ... in list order, combined with liftA2
// and the list constructor (from the back, so no recursion per element).
// An effect that holds no value (Nothing, Left) ends the walk, since liftA2
// never looks past it: an endless list then gives it. An applicative that
// runs its effects later takes the whole list (traverseList). Otherwise
// finite lists only.
template <class G, class Fn, class T>
auto itraverseListOffAt(Int k, Fn&& f, const List<T>& xs) {
  using GB = ResultOf<Fn&, const Int&, const T&>;
  using B = ArgOf<GB>;
  using IT = std::pair<Int, T>;
  // The combining function for liftA2: puts one effect's value in front of the list the later
  // effects give.
  auto cons_ = [](const B& b, const List<B>& bs) { return cons(b, bs); };
  // Asks at compile time whether G has a traverseList of its own. The lambda's body is never
  // executed: it gives the right parameter and result types, and the throw saves it from having to
  // produce a GB.
  if constexpr (requires(const List<IT>& ps) { Applicative<G>::traverseList([](const IT&) -> GB { throw 0; }, ps); }) {
    // traverseList passes its function one argument, so index and element travel as a pair. The
    // pairs come from imapListOff and are made as the list is read.
    auto ps = imapListOff(k, [](Int i, const T& x) { return IT(i, x); }, xs);
    // f is copied or moved into the closure, since an effect with its own list loop may call it
    // after this function has returned.
    return Applicative<G>::traverseList([f = std::decay_t<Fn>(f)](const IT& p) { return std::invoke(f, p.first, p.second); }, ps);
  } else {
    std::vector<GB> es;
    std::optional<App<G, List<B>>> acc;
    for (const T& x : xs) {
      // f is called here, front to back, one call per element. Only the combination further down
      // runs from the back, so side effects of f itself happen in list order.
      es.push_back(std::invoke(f, std::as_const(k), x));
      ++k;
      if constexpr (kiln::Immediate<G>::known) {
        // A null value means this effect settles the outcome. For results Just 1, Nothing, Just 3
        // the walk ends at the second element and f is never called for the third.
        if (!kiln::Immediate<G>::value(es.back())) {
          // There is no value to map, so fmap merely changes the type from App<G, B> to App<G,
          // List<B>> and keeps what the effect carries, such as the content of a Left. It becomes
          // the starting point of the combination, which is why it is taken off es again: left
          // there, it would be combined twice.
          acc = Functor<G>::fmap([](const B& b) { return List<B>{b}; }, es.back());
          es.pop_back();
          break;
        }
      }
    }
    // The walk reached the end of the list, so the innermost operand is the empty list without
    // effect. For an empty xs this is the whole result.
    if (!acc) acc = Applicative<G>::template pure<List<B>>(List<B>());
    // Nests to the right: for e0, e1 it forms liftA2(cons, e1, pure []) and then liftA2(cons, e0,
    // that), so e0's effect stays leftmost and the values end up in list order. Running this loop
    // forwards would reverse both.
    for (auto e = es.rbegin(); e != es.rend(); ++e) *acc = Applicative<G>::liftA2(cons_, *e, *acc);
    return std::move(*acc);
  }
}
template <class Fn, class T>
auto itraverseListOff(Int k, Fn&& f, const List<T>& xs) {
  using G = TagOf<ResultOf<Fn&, const Int&, const T&>>;
  // Deduces the effect from f's result and leaves the work to itraverseListOffAt; k is the index
  // of the first element, so a caller can number a tail from 1.
  return itraverseListOffAt<G>(k, std::forward<Fn>(f), xs);
}

// ---- Lists, non-empty lists, zip lists, sequences -----------------------

namespace detail {
// f(k, x) combined front to back; stops where the monoid has decided. The
// list monoid's mappend leaves its right operand alone until it is read, so
// its fold is made as it is read and an endless list gives an endless list.
template <class M, class Fn, class T>
M listFoldMapFrom(Int k, Fn& f, const List<T>& xs) {
  // For a list result the mapped list is concatenated on demand and f must be copied, as it
  // outlives this call. The loop below still has to compile for such an M, although it is not
  // reached.
  if constexpr (strata::kiln::ListMonoid<M>) return concat(imapListOff(k, std::decay_t<Fn>(f), xs));
  M acc = Monoid<M>::mempty();
  // For Any with the test x > 2 over 1, 5, 9 from k = 0: index 0 gives false, index 1 gives true,
  // the loop breaks and 9 is never looked at. The test comes after combining, so the deciding
  // element is part of the result. Without a deciding element the list has to be finite.
  for (const T& x : xs) {
    acc = Monoid<M>::mappend(acc, std::invoke(f, std::as_const(k), x));
    if (decided(acc)) break;
    ++k;
  }
  return acc;
}
template <class Fn, class B, class T>
B listFoldrFrom(Int k, Fn f, B z, List<T> xs) {
  auto p = strata::kiln::ListCore::pos(xs);
  // elem is null at the end of the list; the accumulator z is then the result, and this is also
  // the case of a list that was empty from the start.
  if (!p.elem) return z;
  // Captures copies of f, z and the remaining list, since the step may keep rest beyond this call.
  // The index k + 1 is worked out when rest is forced, and one force advances the fold by one
  // element.
  Lazy<B> rest = Lazy<B>::delay([f, k, z, r = strata::kiln::ListCore::rest(p)]() -> B { return listFoldrFrom(k + 1, f, z, r); });
  return std::invoke(f, std::as_const(k), *p.elem, std::as_const(rest));
}
template <class Fn, class B, class T>
B listFoldlStrictFrom(Int k, Fn& f, B z, List<T> xs) {
  for (auto it = strata::kiln::walk(std::move(xs)); it != strata::ListIterator<T>();) {
    // Elements are taken in contiguous runs to keep the inner loop tight. The outer loop has no
    // increment of its own: skip moves the iterator past the whole run, and k has gone up by the
    // same number.
    std::span<const T> r = it.run();
    for (const T& x : r) z = std::invoke(f, std::as_const(k), std::move(z), x), ++k;
    it.skip(r.size());
  }
  return z;
}
}  // namespace detail

// Positions count from 0 and the result is lazy, so mapping an endless list is possible.
template <>
struct FunctorWithIndex<TyCon<List>> : FunctorWithIndexDefaults<FunctorWithIndex<TyCon<List>>, TyCon<List>> {
  using Index = Int;
  template <class Fn, class A>
  static auto imap(Fn&& f, const List<A>& xs) {
    return imapListOff(0, std::decay_t<Fn>(std::forward<Fn>(f)), xs);
  }
};
// Gives its own ifoldMap, ifoldr, ifoldlStrict and ifoldMapStrict. ifoldl and ifoldrStrict stay
// with the defaults: the first gathers all pairs through ifoldMap, the second goes through the
// first, so both need a finite list.
template <>
struct FoldableWithIndex<TyCon<List>> : FoldableWithIndexDefaults<FoldableWithIndex<TyCon<List>>, TyCon<List>> {
  using Index = Int;
  template <class Fn, class A>
  static auto ifoldMap(Fn&& f, const List<A>& xs) {
    // f is passed as an lvalue and used in place; listFoldMapFrom copies it just in the
    // list-monoid case, where the result is read later.
    return detail::listFoldMapFrom<ResultOf<Fn&, const Int&, const A&>>(0, f, xs);
  }
  template <class Fn, class B, class A>
  static B ifoldr(Fn&& f, B z, const List<A>& xs) {
    // The function is decayed into a value here because the recursion copies it into each deferred
    // rest.
    return detail::listFoldrFrom(0, std::decay_t<Fn>(std::forward<Fn>(f)), std::move(z), xs);
  }
  template <class Fn, class B, class A>
  static B ifoldlStrict(Fn&& f, B z, const List<A>& xs) {
    return detail::listFoldlStrictFrom(0, f, std::move(z), xs);
  }
  template <class Fn, class A>
  static auto ifoldMapStrict(Fn&& f, const List<A>& xs) {
    using M = ResultOf<Fn&, const Int&, const A&>;
    // A plain left fold with no test for a decided monoid, so it reads the whole list even for Any
    // or All.
    auto step = [&f](const Int& i, M acc, const A& x) { return Monoid<M>::mappend(acc, std::invoke(f, i, x)); };  // used at once
    return detail::listFoldlStrictFrom(0, step, Monoid<M>::mempty(), xs);
  }
};
template <>
struct TraversableWithIndex<TyCon<List>> : TraversableWithIndexDefaults<TraversableWithIndex<TyCon<List>>, TyCon<List>> {
  using Index = Int;
  template <class G, class Fn, class A>
  static auto itraverse(Fn&& f, const List<A>& xs) {
    // Overrides the counting default although the index is Int, because the list walk can stop at
    // the first effect without a value, and can hand the list to an applicative's own loop.
    return itraverseListOffAt<G>(0, std::forward<Fn>(f), xs);
  }
};

// The head is position 0, the tail from 1.
template <>
struct FunctorWithIndex<TyCon<NonEmpty>> : FunctorWithIndexDefaults<FunctorWithIndex<TyCon<NonEmpty>>, TyCon<NonEmpty>> {
  using Index = Int;
  template <class Fn, class A, class B = ResultOf<Fn&, const Int&, const A&>>
  static NonEmpty<B> imap(Fn&& f, const NonEmpty<A>& xs) {
    // The head is mapped at once, the tail cell by cell as it is read, starting at index 1.
    B h = std::invoke(f, Int(0), xs.head());
    return NonEmpty<B>(std::move(h), imapListOff(1, std::decay_t<Fn>(std::forward<Fn>(f)), xs.tail()));
  }
};
template <>
struct FoldableWithIndex<TyCon<NonEmpty>> : FoldableWithIndexDefaults<FoldableWithIndex<TyCon<NonEmpty>>, TyCon<NonEmpty>> {
  using Index = Int;
  template <class Fn, class A>
  static auto ifoldMap(Fn&& f, const NonEmpty<A>& xs) {
    using M = ResultOf<Fn&, const Int&, const A&>;
    M h = std::invoke(f, Int(0), xs.head());
    // If the head alone settles the result, the tail is not read at all, so this works for an
    // endless tail too.
    if (detail::decided(h)) return h;
    // The tail's fold starts from its own mempty, which is neutral on the right of h. For a list
    // monoid the call returns a lazily joined list and nothing of the tail has been mapped yet.
    return Monoid<M>::mappend(h, detail::listFoldMapFrom<M>(1, f, xs.tail()));
  }
  template <class Fn, class B, class A>
  static B ifoldr(Fn&& f, B z, const NonEmpty<A>& xs) {
    using Fd = std::decay_t<Fn>;
    // Copies f, because the same f is still needed for the head on the next line, and because rest
    // may be kept by the step. The tail is read when rest is forced, not before.
    Lazy<B> rest = Lazy<B>::delay([f = Fd(f), z, t = xs.tail()]() -> B { return detail::listFoldrFrom(1, f, z, t); });
    return std::invoke(f, Int(0), xs.head(), std::as_const(rest));
  }
  template <class Fn, class B, class A>
  static B ifoldl(Fn&& f, B z, const NonEmpty<A>& xs) {
    return ifoldlStrict(std::forward<Fn>(f), std::move(z), xs);
  }
  template <class Fn, class B, class A>
  static B ifoldlStrict(Fn&& f, B z, const NonEmpty<A>& xs) {
    // The head is the first step, at index 0, and its result seeds the walk over the tail from
    // index 1. For head a and tail b this gives f(1, f(0, z, a), b).
    B h = std::invoke(f, Int(0), std::move(z), xs.head());
    return detail::listFoldlStrictFrom(1, f, std::move(h), xs.tail());
  }
  template <class Fn, class A>
  static auto ifoldMapStrict(Fn&& f, const NonEmpty<A>& xs) {
    using M = ResultOf<Fn&, const Int&, const A&>;
    auto step = [&f](const Int& i, M acc, const A& x) { return Monoid<M>::mappend(acc, std::invoke(f, i, x)); };  // used at once
    // Starts with mempty on the left, the same nesting the default strict fold produces, and the
    // tail then continues from h.
    M h = Monoid<M>::mappend(Monoid<M>::mempty(), std::invoke(f, Int(0), xs.head()));
    return detail::listFoldlStrictFrom(1, step, std::move(h), xs.tail());
  }
};
template <>
struct TraversableWithIndex<TyCon<NonEmpty>>
    : TraversableWithIndexDefaults<TraversableWithIndex<TyCon<NonEmpty>>, TyCon<NonEmpty>> {
  using Index = Int;
  template <class G, class Fn, class A>
  static auto itraverse(Fn&& f, const NonEmpty<A>& xs) {
    using B = ArgOf<ResultOf<Fn&, const Int&, const A&>>;
    auto h = std::invoke(f, Int(0), xs.head());
    // f is handed over as an lvalue since it was already used for the head. The tail's indices
    // start at 1, so positions run on from the head without a gap.
    auto t = itraverseListOffAt<G>(1, f, xs.tail());
    // h is the left operand, which puts the head's effect before those of the tail.
    return Applicative<G>::liftA2([](const B& b, const List<B>& bs) { return NonEmpty<B>(b, bs); }, h, t);
  }
};

// The list's walks on the wrapped list; the folds are the defaults over itraverse.
template <>
struct FunctorWithIndex<TyZipList> : FunctorWithIndexDefaults<FunctorWithIndex<TyZipList>, TyZipList> {
  using Index = Int;
  template <class Fn, class A>
  static auto imap(Fn&& f, const ZipList<A>& xs) {
    using B = ResultOf<Fn&, const Int&, const A&>;
    // The result is a lazy list inside a new ZipList, with the same indices the plain list would
    // have.
    return ZipList<B>(imapListOff(0, std::decay_t<Fn>(std::forward<Fn>(f)), xs.getZipList));
  }
};
// The defaults over itraverse of a wrapped list visit what the list's own
// walks visit, in the same order; these stop early and need no stack.
template <>
struct FoldableWithIndex<TyZipList> : FoldableWithIndexDefaults<FoldableWithIndex<TyZipList>, TyZipList> {
  using Index = Int;
  using L = FoldableWithIndex<TyCon<List>>;
  // This and the five folds below unwrap the list and call its interface, so order, early stopping
  // and laziness are the list's. The defaults would go through itraverse, which builds the whole
  // traversal before it gives a result.
  template <class Fn, class A>
  static auto ifoldMap(Fn&& f, const ZipList<A>& xs) {
    return L::ifoldMap(std::forward<Fn>(f), xs.getZipList);
  }
  template <class Fn, class A>
  static auto ifoldMapStrict(Fn&& f, const ZipList<A>& xs) {
    return L::ifoldMapStrict(std::forward<Fn>(f), xs.getZipList);
  }
  template <class Fn, class B, class A>
  static B ifoldr(Fn&& f, B z, const ZipList<A>& xs) {
    return L::ifoldr(std::forward<Fn>(f), std::move(z), xs.getZipList);
  }
  template <class Fn, class B, class A>
  static B ifoldl(Fn&& f, B z, const ZipList<A>& xs) {
    // The list has no ifoldl of its own, so this ends in the list's default, which gathers the
    // pairs first and then applies f from the front.
    return L::ifoldl(std::forward<Fn>(f), std::move(z), xs.getZipList);
  }
  template <class Fn, class B, class A>
  static B ifoldrStrict(Fn&& f, B z, const ZipList<A>& xs) {
    return L::ifoldrStrict(std::forward<Fn>(f), std::move(z), xs.getZipList);
  }
  template <class Fn, class B, class A>
  static B ifoldlStrict(Fn&& f, B z, const ZipList<A>& xs) {
    return L::ifoldlStrict(std::forward<Fn>(f), std::move(z), xs.getZipList);
  }
};
template <>
struct TraversableWithIndex<TyZipList> : TraversableWithIndexDefaults<TraversableWithIndex<TyZipList>, TyZipList> {
  using Index = Int;
  template <class G, class Fn, class A>
  static auto itraverse(Fn&& f, const ZipList<A>& xs) {
    using B = ArgOf<ResultOf<Fn&, const Int&, const A&>>;
    // The traversal is that of the plain list, combined by G and not by zipping; fmap then puts
    // the finished list back into its wrapper. If G stops without a value there is nothing to
    // wrap.
    return Functor<G>::fmap([](const List<B>& ys) { return ZipList<B>(ys); },
                            itraverseListOffAt<G>(0, std::forward<Fn>(f), xs.getZipList));
  }
};

// ---- Tree walks shared by Map and IntMap (their B-trees) ----------------

namespace detail {
// The index and the element of a node's payload: a sequence's payload is
// its element at a counted position, a map's the (key, value) pair.
struct SeqPayload {
  template <class P>
  static Int index(const P&, Int pos) {
    return pos;
  }
  template <class P>
  static const P& element(const P& p) {
    return p;
  }
};
// The key is the index, so the counted position that the tree walks maintain is ignored here. An
// index is returned by reference into the entry, so it is valid as long as the node is held.
struct MapPayload {
  template <class P>
  static const typename P::first_type& index(const P& p, Int) {
    return p.first;
  }
  template <class P>
  static const typename P::second_type& element(const P& p) {
    return p.second;
  }
};

// A node's parts in order: a leaf's entries, or an inner node's child 0,
// entry 0, child 1, ..., child n. Part j of an inner node is a child when j
// is even.
template <class P>
int partsOf(const bt::Node<P>* x) {
  // An inner node with 2 entries has 3 children and 5 parts: child 0, entry 0, child 1, entry 1,
  // child 2. Entry e of an inner node is thus part 2e + 1, and child c is part 2c.
  return x->leaf() ? x->count() : 2 * x->count() + 1;
}
// The position of the first entry of part j + 1, from that of part j.
template <class P>
Int afterPart(const bt::Node<P>* x, int j, Int pos) {
  // An entry takes up one position, whichever kind of node it is in. j % 2 has no meaning for a
  // leaf, so the leaf test has to come first.
  if (x->leaf() || j % 2 == 1) return pos + 1;
  // A child takes up as many positions as its whole subtree holds. If child 0 holds 4 entries and
  // starts at 10, entry 0 of this node is at 14 and child 1 starts at 15.
  return pos + x->kid(j / 2)->size;
}

// mappend(part 0, mappend(part 1, ... part m)) over the node's parts, each
// folded only when the ones before it have not decided; a child's part is
// its own fold.
template <class R, class M, class P, class Fn>
M nodeFoldMap(const bt::Node<P>* x, int j, Int pos, Fn& f) {
  const int last = partsOf(x) - 1;
  // In a leaf part j is entry j; in an inner node an odd j is entry j / 2 (part 3 is entry 1) and
  // an even j is child j / 2, folded whole by the recursive call. Part 0 is read without a test,
  // so a node must not be empty; an empty container is a null root and is dealt with in
  // treeFoldMap.
  M part = x->leaf() || j % 2 == 1 ? std::invoke(f, R::index(x->entry(x->leaf() ? j : j / 2), pos),
                                                  R::element(x->entry(x->leaf() ? j : j / 2)))
                                   : nodeFoldMap<R, M>(x->kid(j / 2), 0, pos, f);
  // The last part is returned as it is, without a mempty behind it. A decided part ends this
  // node's fold, and since it is passed up as the parent's part, the parent stops as well, all the
  // way to the root.
  if (j == last || decided(part)) return part;
  // Recurses on the next part of the same node, so the nesting is to the right: for a leaf a, b, c
  // the result is mappend(f(a), mappend(f(b), f(c))).
  return Monoid<M>::mappend(part, nodeFoldMap<R, M>(x, j + 1, afterPart(x, j, pos), f));
}
template <class R, class M, class P, class Fn>
M treeFoldMap(const bt::Ref<P>& t, Int base, Fn& f) {
  // A null root stands for the empty container.
  if (!t) return Monoid<M>::mempty();
  return nodeFoldMap<R, M>(t.get(), 0, base, f);
}
// f(k, v, rest) with the rest of the in-order walk deferred; z at the end.
// t holds the node, so a deferred rest keeps it.
template <class R, class B, class P, class Fn>
B nodeFoldr(const bt::Ref<P>& t, int j, Int pos, const Fn& f, const Lazy<B>& z) {
  const bt::Node<P>* x = t.get();
  // All parts of this node are done. For the root z is the caller's start value; for a child it is
  // the rest of its parent, so forcing it climbs back up and continues behind the child.
  if (j == partsOf(x)) return z.force();
  // The position after part j is computed now, while x is at hand, and the rest of the walk is
  // deferred. t, f and z are copied in, so the deferred part does not depend on this frame.
  Lazy<B> rest = Lazy<B>::delay([t, j, next = afterPart(x, j, pos), f, z]() -> B {
    return nodeFoldr<R, B>(t, j + 1, next, f, z);
  });
  // An entry is where the step gets control: it sees its index, its element and the deferred
  // remainder. If it does not force rest, no further node is visited.
  if (x->leaf() || j % 2 == 1) {
    const P& e = x->entry(x->leaf() ? j : j / 2);
    return std::invoke(f, R::index(e, pos), R::element(e), std::as_const(rest));
  }
  // A child is walked with this node's remainder as its z, so a step deep in the tree still sees
  // one single rest. The child gets a counted reference of its own, because rests made inside it
  // hold it by Ref and not by a bare pointer.
  return nodeFoldr<R, B>(bt::Ref<P>(bt::Ref<P>::retain(x->kid(j / 2))), 0, pos, f, rest);
}
template <class R, class B, class P, class Fn>
B treeFoldr(const bt::Ref<P>& t, Int base, const Fn& f, const Lazy<B>& z) {
  // An empty tree gives the start value at once; nodeFoldr would dereference the null root.
  if (!t) return z.force();
  return nodeFoldr<R, B>(t, 0, base, f, z);
}
// In order, the accumulator forced at each step.
template <class R, class B, class P, class Fn>
void nodeFoldlStrict(const bt::Node<P>* x, Int pos, Fn& f, B& acc) {
  // In the loop header pos is moved past part j before j goes up; the other way round it would be
  // advanced by the size of the wrong part.
  for (int j = 0, m = partsOf(x); j < m; pos = afterPart(x, j, pos), ++j) {
    if (x->leaf() || j % 2 == 1) {
      const P& e = x->entry(x->leaf() ? j : j / 2);
      acc = std::invoke(f, R::index(e, pos), std::move(acc), R::element(e));
    } else {
      // The child updates acc in place, and pos is still the position of its first entry, which is
      // what the call expects.
      nodeFoldlStrict<R>(x->kid(j / 2), pos, f, acc);
    }
  }
}
template <class R, class B, class P, class Fn>
void treeFoldlStrict(const bt::Ref<P>& t, Int base, Fn& f, B& acc) {
  // For an empty tree acc is left as it was, so the caller's start value is the result.
  if (t) nodeFoldlStrict<R>(t.get(), base, f, acc);
}
// From the last entry back; end is the position just past the node's.
template <class R, class B, class P, class Fn>
void nodeFoldrStrict(const bt::Node<P>* x, Int end, Fn& f, B& acc) {
  // Parts are taken from the last to the first. A leaf of 3 entries starting at 0 is entered with
  // end = 3, and its entries are visited at positions 2, 1 and 0.
  for (int j = partsOf(x); j-- > 0;) {
    if (x->leaf() || j % 2 == 1) {
      const P& e = x->entry(x->leaf() ? j : j / 2);
      // end is one past the entry, so the entry itself is at end - 1; end is lowered after the
      // call to stand just past the part before.
      acc = std::invoke(f, R::index(e, end - 1), R::element(e), std::move(acc));
      end -= 1;
    } else {
      nodeFoldrStrict<R>(x->kid(j / 2), end, f, acc);
      // Lowered by the size of the child's whole subtree, after the child has been walked with the
      // old end as its own end.
      end -= x->kid(j / 2)->size;
    }
  }
}
template <class R, class B, class P, class Fn>
void treeFoldrStrict(const bt::Ref<P>& t, Int base, Fn& f, B& acc) {
  // The walk starts from one past the last position, which is the base plus the number of entries
  // under the root.
  if (t) nodeFoldrStrict<R>(t.get(), base + t->size, f, acc);
}

// The folds of a B-tree container C (tree() gives its root).
template <class Self, class F, class R>
struct TreeFoldable : FoldableWithIndexDefaults<Self, F> {
  // R says how an entry is split into index and element, and Self supplies Index. Self is complete
  // when this body is instantiated, so Index may be declared in the derived specialization.
  template <class Fn, class FA>
  static auto ifoldMap(Fn&& f, const FA& xs) {
    using M = ResultOf<Fn&, const typename Self::Index&, const ArgOf<FA>&>;
    return treeFoldMap<R, M>(xs.tree(), 0, f);
  }
  template <class Fn, class B, class FA>
  static B ifoldr(Fn&& f, B z, const FA& xs) {
    // The function is kept as a const object and copied from there into each deferred rest, so it
    // must be callable as const. Nothing refers to the caller's f once this returns.
    const std::decay_t<Fn> g(std::forward<Fn>(f));
    return treeFoldr<R, B>(xs.tree(), 0, g, Lazy<B>::ready(std::move(z)));
  }
  template <class Fn, class B, class FA>
  static B ifoldl(Fn&& f, B z, const FA& xs) {
    // Accumulators are plain values, so the lazy and the strict left fold are the same in-order
    // walk; z is a local that the walk updates through a reference.
    treeFoldlStrict<R>(xs.tree(), 0, f, z);
    return z;
  }
  template <class Fn, class B, class FA>
  static B ifoldlStrict(Fn&& f, B z, const FA& xs) {
    treeFoldlStrict<R>(xs.tree(), 0, f, z);
    return z;
  }
  template <class Fn, class B, class FA>
  static B ifoldrStrict(Fn&& f, B z, const FA& xs) {
    // Walks backwards directly, where the default would first gather all pairs through ifoldl.
    treeFoldrStrict<R>(xs.tree(), 0, f, z);
    return z;
  }
  template <class Fn, class FA>
  static auto ifoldMapStrict(Fn&& f, const FA& xs) {
    using I = typename Self::Index;
    using M = ResultOf<Fn&, const I&, const ArgOf<FA>&>;
    // Adapts f to a left step and uses no test for a decided monoid: every entry is visited,
    // whereas ifoldMap above can leave the tree early.
    auto step = [&f](const I& i, M acc, const ArgOf<FA>& x) { return Monoid<M>::mappend(acc, std::invoke(f, i, x)); };  // used at once
    M acc = Monoid<M>::mempty();
    treeFoldlStrict<R>(xs.tree(), 0, step, acc);
    return acc;
  }
};
}  // namespace detail

template <>
struct FunctorWithIndex<TyCon<seq::Seq>> : FunctorWithIndexDefaults<FunctorWithIndex<TyCon<seq::Seq>>, TyCon<seq::Seq>> {
  using Index = Int;
  template <class Fn, class A>
  static auto imap(Fn&& f, const seq::Seq<A>& s) {
    return seq::mapWithIndex(std::forward<Fn>(f), s);
  }
};
namespace detail {
// f(i, x, rest) with the rest of the sequence deferred; z at the end.
template <class B, class A, class Fn>
B seqFoldr(const seq::Seq<A>& s, Int i, const Fn& f, const Lazy<B>& z) {
  // The end test also covers the empty sequence, where z is returned without a call to f.
  if (i >= s.size()) return z.force();
  // Holds the sequence by value, so a rest that outlives the fold still has its elements. The next
  // position is looked up when rest is forced.
  Lazy<B> rest = Lazy<B>::delay([s, i, f, z]() -> B { return seqFoldr<B>(s, i + 1, f, z); });
  return std::invoke(f, i, s.at(i), std::as_const(rest));
}
}  // namespace detail
template <>
struct FoldableWithIndex<TyCon<seq::Seq>>
    : FoldableWithIndexDefaults<FoldableWithIndex<TyCon<seq::Seq>>, TyCon<seq::Seq>> {
  using Index = Int;
  // Front to back, stopping once the result is decided.
  template <class Fn, class A>
  static auto ifoldMap(Fn&& f, const seq::Seq<A>& s) {
    using M = ResultOf<Fn&, const Int&, const A&>;
    M acc = Monoid<M>::mempty();
    Int i = 0;
    for (const A& x : s) {
      M y = std::invoke(f, i, x);
      // The first result replaces mempty and is not combined with it, so mempty is what an empty
      // sequence returns. For x0, x1, x2 this computes mappend(mappend(y0, y1), y2). i is raised
      // in the same expression, after f has been given its old value.
      acc = i++ == 0 ? std::move(y) : Monoid<M>::mappend(acc, y);
      if (detail::decided(acc)) break;
    }
    return acc;
  }
  template <class Fn, class B, class A>
  static B ifoldr(Fn&& f, B z, const seq::Seq<A>& s) {
    const std::decay_t<Fn> g(std::forward<Fn>(f));
    return detail::seqFoldr<B>(s, 0, g, Lazy<B>::ready(std::move(z)));
  }
  template <class Fn, class B, class A>
  static B ifoldl(Fn&& f, B z, const seq::Seq<A>& s) {
    // The sequence's fold passes (acc, i, x) while this interface's step takes (i, acc, x); the
    // lambda swaps the first two and moves the accumulator along.
    return seq::foldlWithIndex([&f](B acc, Int i, const A& x) { return std::invoke(f, i, std::move(acc), x); },  // used at once
                               std::move(z), s);
  }
  template <class Fn, class B, class A>
  static B ifoldlStrict(Fn&& f, B z, const seq::Seq<A>& s) {
    return ifoldl(std::forward<Fn>(f), std::move(z), s);
  }
  template <class Fn, class B, class A>
  static B ifoldrStrict(Fn&& f, B z, const seq::Seq<A>& s) {
    // Here the argument order already agrees, and the wrapper is there to move the accumulator
    // into f.
    return seq::foldrWithIndex([&f](Int i, const A& x, B acc) { return std::invoke(f, i, x, std::move(acc)); },  // used at once
                               std::move(z), s);
  }
  template <class Fn, class A>
  static auto ifoldMapStrict(Fn&& f, const seq::Seq<A>& s) {
    using M = ResultOf<Fn&, const Int&, const A&>;
    // Goes over the whole sequence without a decided test, and starts from mempty on the left,
    // unlike ifoldMap above, which starts from the first result.
    return seq::foldlWithIndex(
        [&f](M acc, Int i, const A& x) { return Monoid<M>::mappend(acc, std::invoke(f, i, x)); },  // used at once
        Monoid<M>::mempty(), s);
  }
};
template <>
struct TraversableWithIndex<TyCon<seq::Seq>>
    : TraversableWithIndexDefaults<TraversableWithIndex<TyCon<seq::Seq>>, TyCon<seq::Seq>> {
  using Index = Int;
  template <class G, class Fn, class A>
  static auto itraverse(Fn&& f, const seq::Seq<A>& s) {
    // Hands the effect's tag G on explicitly, so the caller's choice of applicative is used and
    // not one deduced again from f.
    return seq::traverseWithIndexAt<G>(std::forward<Fn>(f), s);
  }
};

// ---- Ordered and integer maps: the key -----------------------------------

template <class K>
struct FunctorWithIndex<TyCon<map::Map, K>> : FunctorWithIndexDefaults<FunctorWithIndex<TyCon<map::Map, K>>, TyCon<map::Map, K>> {
  using Index = K;
  template <class Fn, class V>
  static auto imap(Fn&& f, const map::Map<K, V>& m) {
    return map::mapWithKey(std::forward<Fn>(f), m);
  }
};
// Takes all its folds from the shared tree walk. MapPayload makes the key the index, so f sees
// (key, value) in the tree's in-order sequence, and an empty map is a null root.
template <class K>
struct FoldableWithIndex<TyCon<map::Map, K>>
    : detail::TreeFoldable<FoldableWithIndex<TyCon<map::Map, K>>, TyCon<map::Map, K>, detail::MapPayload> {
  using Index = K;
};
template <class K>
struct TraversableWithIndex<TyCon<map::Map, K>>
    : TraversableWithIndexDefaults<TraversableWithIndex<TyCon<map::Map, K>>, TyCon<map::Map, K>> {
  using Index = K;
  template <class G, class Fn, class V>
  static auto itraverse(Fn&& f, const map::Map<K, V>& m) {
    // Must be given: the key type K is in general not Int, and even where it is, the counting
    // default would pass positions in place of keys.
    return map::traverseWithKeyAt<G>(std::forward<Fn>(f), m);
  }
};

// The integer map's tree is ordered by the signed key, so the in-order walk
// visits negative keys first.
template <>
struct FunctorWithIndex<TyCon<intmap::IntMap>>
    : FunctorWithIndexDefaults<FunctorWithIndex<TyCon<intmap::IntMap>>, TyCon<intmap::IntMap>> {
  using Index = Int;
  template <class Fn, class V>
  static auto imap(Fn&& f, const intmap::IntMap<V>& m) {
    return intmap::mapWithKey(std::forward<Fn>(f), m);
  }
};
// The index is an Int, but it is the key and not a position: keys -5 and 7 are passed as -5 and 7,
// not as 0 and 1. MapPayload sees to this by ignoring the position the walk counts.
template <>
struct FoldableWithIndex<TyCon<intmap::IntMap>>
    : detail::TreeFoldable<FoldableWithIndex<TyCon<intmap::IntMap>>, TyCon<intmap::IntMap>, detail::MapPayload> {
  using Index = Int;
};
template <>
struct TraversableWithIndex<TyCon<intmap::IntMap>>
    : TraversableWithIndexDefaults<TraversableWithIndex<TyCon<intmap::IntMap>>, TyCon<intmap::IntMap>> {
  using Index = Int;
  template <class G, class Fn, class V>
  static auto itraverse(Fn&& f, const intmap::IntMap<V>& m) {
    // This definition must not be dropped in favour of the default. Since Index is Int the default
    // would be accepted, and would number the values 0, 1, 2 without regard to their keys.
    return intmap::traverseWithKeyAt<G>(std::forward<Fn>(f), m);
  }
};

// ---- Pairs: the first component -----------------------------------------

// `uncurry'`: f(first, second).
template <class Fn, class X, class Y>
auto uncurryStrict(Fn&& f, const std::pair<X, Y>& p) {
  return std::invoke(f, p.first, p.second);
}
// Unit, without examining its argument.
template <class A>
constexpr Unit skip(const A&) noexcept {
  return unit;
}

template <class X>
struct FunctorWithIndex<TyCon<std::pair, X>> : FunctorWithIndexDefaults<FunctorWithIndex<TyCon<std::pair, X>>, TyCon<std::pair, X>> {
  using Index = X;
  template <class Fn, class A, class B = ResultOf<Fn&, const X&, const A&>>
  static std::pair<X, B> imap(Fn&& f, const std::pair<X, A>& p) {
    // The first component is both the index passed to f and the part carried over unchanged; the
    // second alone is replaced.
    return std::pair<X, B>(p.first, std::invoke(f, p.first, p.second));
  }
};
template <class X>
struct FoldableWithIndex<TyCon<std::pair, X>> : FoldableWithIndexDefaults<FoldableWithIndex<TyCon<std::pair, X>>, TyCon<std::pair, X>> {
  using Index = X;
  template <class Fn, class A>
  static auto ifoldMap(Fn&& f, const std::pair<X, A>& p) {
    // There is exactly one element, so its result is the fold's result and no monoid operation is
    // used.
    return uncurryStrict(f, p);
  }
  template <class Fn, class B, class A>
  static B ifoldr(Fn&& f, B z, const std::pair<X, A>& p) {
    // The one step's rest is simply z, already computed; a step that ignores it returns without
    // it.
    return std::invoke(f, p.first, p.second, Lazy<B>::ready(std::move(z)));
  }
  template <class Fn, class B, class A>
  static B ifoldrStrict(Fn&& f, B z, const std::pair<X, A>& p) {
    return std::invoke(f, p.first, p.second, std::move(z));
  }
  template <class Fn, class B, class A>
  static B ifoldl(Fn&& f, B z, const std::pair<X, A>& p) {
    return std::invoke(f, p.first, std::move(z), p.second);
  }
  template <class Fn, class B, class A>
  static B ifoldlStrict(Fn&& f, B z, const std::pair<X, A>& p) {
    return std::invoke(f, p.first, std::move(z), p.second);
  }
};
template <class X>
struct TraversableWithIndex<TyCon<std::pair, X>>
    : TraversableWithIndexDefaults<TraversableWithIndex<TyCon<std::pair, X>>, TyCon<std::pair, X>> {
  using Index = X;
  template <class G, class Fn, class A>
  static auto itraverse(Fn&& f, const std::pair<X, A>& p) {
    using B = ArgOf<ResultOf<Fn&, const X&, const A&>>;
    // f is called once, now. The first component is copied into the mapping function because G may
    // apply that after p is gone.
    return Functor<G>::fmap([k = p.first](const B& b) { return std::pair<X, B>(k, b); }, std::invoke(f, p.first, p.second));
  }
};

// ---- Rose trees: the path of child positions, pre-order -----------------

namespace detail {
inline List<Int> extendPath(const List<Int>& p, Int j) {
  // The new position goes at the end, so a path reads from the root down: [1, 0] is the first
  // child of the root's second child. append gives a new list, so the parent's path can be used
  // again for the next child.
  return append(p, List<Int>{j});
}
template <class M, class Fn, class A>
M roseFoldMap(const List<Int>& path, Fn& f, const tree::Tree<A>& t) {
  // The label comes before the children, which makes the order pre-order. For a root a with
  // children b and d, and c under b, the calls are a at [], b at [0], c at [0, 0] and d at [1].
  M acc = std::invoke(f, path, t.rootLabel);
  // A label that settles the result keeps the subtree from being entered at all.
  if (decided(acc)) return acc;
  Int j = 0;
  for (const tree::Tree<A>& k : t.subForest) {
    // One C++ frame per level of the tree: withStackRoom bounds it by memory.
    M sub = withStackRoom([&] { return roseFoldMap<M>(extendPath(path, j++), f, k); });
    acc = Monoid<M>::mappend(acc, sub);
    // A child that stopped early returns a decided value, which makes acc decided here too, so the
    // stop travels up through all levels and later siblings are skipped.
    if (decided(acc)) break;
  }
  return acc;
}
template <class Fn, class A, class B = ResultOf<const Fn&, const List<Int>&, const A&>>
tree::Tree<B> roseMap(const List<Int>& path, const Fn& f, const tree::Tree<A>& t) {
  // The label is mapped immediately, with the path of this node; the root's is the empty list.
  B x = std::invoke(f, path, t.rootLabel);
  // The children are mapped as they are demanded.
  return tree::Tree<B>(std::move(x), imapListOff(0, [path, f](Int j, const tree::Tree<A>& k) {
                         // Runs when the cell for child j is read, so the recursion goes one level
                         // per demand and trees with endless branching or depth can be mapped.
                         // path and f are captured by value for that reason.
                         return roseMap(extendPath(path, j), f, k);
                       }, t.subForest));
}
// f is shared: an applicative that runs the children's effects later (a
// list loop of its own) keeps the step that makes them.
template <class G, class Fn, class A, class B = ArgOf<ResultOf<const Fn&, const List<Int>&, const A&>>>
App<G, tree::Tree<B>> roseTraverse(const List<Int>& path, const SharedFn<Fn>& f, const tree::Tree<A>& t) {
  // The label's effect is made first and is the left operand below, so effects run in the same
  // pre-order as ifoldMap.
  auto x = f(path, t.rootLabel);
  auto kids = itraverseListOffAt<G>(0, [path, f](Int j, const tree::Tree<A>& k) -> App<G, tree::Tree<B>> {
    // The path is extended with the child's position before going down. The recursion uses one C++
    // frame per level, and withStackRoom provides for deep trees as it does in roseFoldMap.
    return withStackRoom([&] { return roseTraverse<G>(extendPath(path, j), f, k); });
  }, t.subForest);
  // Combines the label's effect with the one effect that stands for all children, and rebuilds the
  // node from their values.
  return Applicative<G>::liftA2([](const B& b, const List<tree::Tree<B>>& ks) { return tree::Tree<B>(b, ks); }, x, kids);
}
}  // namespace detail

template <>
struct FunctorWithIndex<TyCon<tree::Tree>> : FunctorWithIndexDefaults<FunctorWithIndex<TyCon<tree::Tree>>, TyCon<tree::Tree>> {
  using Index = List<Int>;
  template <class Fn, class A>
  static auto imap(Fn&& f, const tree::Tree<A>& t) {
    return detail::roseMap(List<Int>(), std::decay_t<Fn>(std::forward<Fn>(f)), t);
  }
};
// Supplies ifoldMap alone. The default ifoldr and ifoldl therefore gather the pairs of the whole
// tree before the first step runs, so they suit finite trees, while ifoldMap with a deciding
// monoid can stop early.
template <>
struct FoldableWithIndex<TyCon<tree::Tree>> : FoldableWithIndexDefaults<FoldableWithIndex<TyCon<tree::Tree>>, TyCon<tree::Tree>> {
  using Index = List<Int>;
  template <class Fn, class A>
  static auto ifoldMap(Fn&& f, const tree::Tree<A>& t) {
    return detail::roseFoldMap<ResultOf<Fn&, const List<Int>&, const A&>>(List<Int>(), f, t);
  }
};
template <>
struct TraversableWithIndex<TyCon<tree::Tree>>
    : TraversableWithIndexDefaults<TraversableWithIndex<TyCon<tree::Tree>>, TyCon<tree::Tree>> {
  using Index = List<Int>;
  template <class G, class Fn, class A>
  static auto itraverse(Fn&& f, const tree::Tree<A>& t) {
    // The function is put into shared form once here, and the recursion passes that handle from
    // level to level without copying f.
    return detail::roseTraverse<G>(List<Int>(), shareFn(std::forward<Fn>(f)), t);
  }
};

// ---- Boxed vectors: the position from 0 ---------------------------------

namespace detail {
// f(i, x, rest) over positions k.., the rest deferred.
template <class Fn, class B, class At>
B positionsFoldr(Int k, Int n, const Fn& f, const Lazy<B>& z, const At& at) {
  // Reached at once for n = 0, so an empty container gives z.
  if (k >= n) return z.force();
  // at is copied into each rest and is what keeps the elements alive: the callers let it capture
  // the container or a shared pointer to the entries.
  Lazy<B> rest = Lazy<B>::delay([k, n, f, z, at]() -> B { return positionsFoldr(k + 1, n, f, z, at); });
  return std::invoke(f, std::as_const(k), at(k), std::as_const(rest));
}
}  // namespace detail

template <>
struct FunctorWithIndex<TyCon<vector::Vector>>
    : FunctorWithIndexDefaults<FunctorWithIndex<TyCon<vector::Vector>>, TyCon<vector::Vector>> {
  using Index = Int;
  template <class Fn, class A>
  static auto imap(Fn&& f, const vector::Vector<A>& v) {
    return vector::imap(std::forward<Fn>(f), v);
  }
};
template <>
struct FoldableWithIndex<TyCon<vector::Vector>>
    : FoldableWithIndexDefaults<FoldableWithIndex<TyCon<vector::Vector>>, TyCon<vector::Vector>> {
  using Index = Int;
  template <class Fn, class A>
  static auto ifoldMap(Fn&& f, const vector::Vector<A>& v) {
    using M = ResultOf<Fn&, const Int&, const A&>;
    M acc = Monoid<M>::mempty();
    for (Int i = 0; i < v.size(); ++i) {
      // Combines to the left starting from mempty and stops after the element that decides. For
      // All over true, false, true the third position is not visited.
      acc = Monoid<M>::mappend(acc, std::invoke(f, std::as_const(i), v[i]));
      if (detail::decided(acc)) break;
    }
    return acc;
  }
  template <class Fn, class B, class A>
  static B ifoldr(Fn&& f, B z, const vector::Vector<A>& v) {
    const std::decay_t<Fn> g(std::forward<Fn>(f));
    // The accessor captures the vector by value, so rests kept by a step still have it, and
    // returns a reference so that elements are not copied on the way to f.
    return detail::positionsFoldr(0, v.size(), g, Lazy<B>::ready(std::move(z)), [v](Int i) -> const A& { return v[i]; });
  }
  template <class Fn, class B, class A>
  static B ifoldl(Fn&& f, B z, const vector::Vector<A>& v) {
    return ifoldlStrict(std::forward<Fn>(f), std::move(z), v);
  }
  template <class Fn, class B, class A>
  static B ifoldlStrict(Fn&& f, B z, const vector::Vector<A>& v) {
    for (Int i = 0; i < v.size(); ++i) z = std::invoke(f, std::as_const(i), std::move(z), v[i]);
    return z;
  }
  template <class Fn, class B, class A>
  static B ifoldrStrict(Fn&& f, B z, const vector::Vector<A>& v) {
    // The test i-- > 0 compares before it lowers i, so the body sees size - 1 down to 0, and an
    // empty vector runs no step.
    for (Int i = v.size(); i-- > 0;) z = std::invoke(f, std::as_const(i), v[i], std::move(z));
    return z;
  }
};
template <>
struct TraversableWithIndex<TyCon<vector::Vector>>
    : TraversableWithIndexDefaults<TraversableWithIndex<TyCon<vector::Vector>>, TyCon<vector::Vector>> {
  using Index = Int;
  template <class G, class Fn, class A>
  static auto itraverse(Fn&& f, const vector::Vector<A>& v) {
    using B = ArgOf<ResultOf<Fn&, const Int&, const A&>>;
    // The values come back as a list, and the length is noted beforehand so that the vector can be
    // built with a known size. It equals the list's length because a traversal yields one value
    // per element.
    return Functor<G>::fmap([n = v.size()](const List<B>& bs) { return vector::fromListN(n, bs); },
                            itraverseListOffAt<G>(0, std::forward<Fn>(f), vector::toList(v)));
  }
};

// ---- Hash maps: the key, in the map's order ------------------------------

template <class K>
struct FunctorWithIndex<TyCon<hashmap::HashMap, K>>
    : FunctorWithIndexDefaults<FunctorWithIndex<TyCon<hashmap::HashMap, K>>, TyCon<hashmap::HashMap, K>> {
  using Index = K;
  template <class Fn, class V>
  static auto imap(Fn&& f, const hashmap::HashMap<K, V>& m) {
    return hashmap::mapWithKey(std::forward<Fn>(f), m);
  }
};
template <class K>
struct FoldableWithIndex<TyCon<hashmap::HashMap, K>>
    : FoldableWithIndexDefaults<FoldableWithIndex<TyCon<hashmap::HashMap, K>>, TyCon<hashmap::HashMap, K>> {
  using Index = K;
  template <class Fn, class V>
  static auto ifoldMap(Fn&& f, const hashmap::HashMap<K, V>& m) {
    // Order and early stopping are those of the hash map's own foldMapWithKey; no decided test is
    // added at this level.
    return hashmap::foldMapWithKey(std::forward<Fn>(f), m);
  }
  template <class Fn, class B, class V>
  static B ifoldr(Fn&& f, B z, const hashmap::HashMap<K, V>& m) {
    const std::decay_t<Fn> g(std::forward<Fn>(f));
    // The entries are copied once into a shared vector, which gives the walk positions to count
    // by. Each deferred rest then holds a pointer to it and not a copy of the entries.
    auto es = std::make_shared<const std::vector<std::pair<K, V>>>(hashmap::toList(m).toVector());
    // positionsFoldr passes the counted position first; it is dropped here and the entry's key is
    // passed as the index in its place.
    return detail::positionsFoldr(0, Int(es->size()), [g](Int, const std::pair<K, V>& p, const Lazy<B>& r) {
      return std::invoke(g, p.first, p.second, r);
    }, Lazy<B>::ready(std::move(z)), [es](Int i) -> const std::pair<K, V>& { return (*es)[std::size_t(i)]; });
  }
  template <class Fn, class B, class V>
  static B ifoldl(Fn&& f, B z, const hashmap::HashMap<K, V>& m) {
    return ifoldlStrict(std::forward<Fn>(f), std::move(z), m);
  }
  template <class Fn, class B, class V>
  static B ifoldlStrict(Fn&& f, B z, const hashmap::HashMap<K, V>& m) {
    // foldlWithKey passes the accumulator first, this interface second, so the lambda reorders the
    // arguments.
    return hashmap::foldlWithKey([&f](B acc, const K& k, const V& v) { return std::invoke(f, k, std::move(acc), v); },  // used at once
                                 std::move(z), m);
  }
  template <class Fn, class B, class V>
  static B ifoldrStrict(Fn&& f, B z, const hashmap::HashMap<K, V>& m) {
    // No adapter is needed: f already takes key, value and accumulator in that order.
    return hashmap::foldrWithKey(std::forward<Fn>(f), std::move(z), m);
  }
};
template <class K>
struct TraversableWithIndex<TyCon<hashmap::HashMap, K>>
    : TraversableWithIndexDefaults<TraversableWithIndex<TyCon<hashmap::HashMap, K>>, TyCon<hashmap::HashMap, K>> {
  using Index = K;
  template <class G, class Fn, class V>
  static auto itraverse(Fn&& f, const hashmap::HashMap<K, V>& m) {
    // Required, because the counting default applies to Int indices and could not supply keys.
    return hashmap::traverseWithKeyAt<G>(std::forward<Fn>(f), m);
  }
};

// ---- Containers of at most one element: the unit index -----------------

namespace detail {
// The operations of a one-element container W, its element reached by get
// and rebuilt by make (Identity, Tagged).
template <class Self, class F, class Access>
struct OneFoldable : FoldableWithIndexDefaults<Self, F> {
  // The container holds one element, so the result of f is returned as it is. The index is unit
  // and carries no information.
  template <class Fn, class FA>
  static auto ifoldMap(Fn&& f, const FA& x) {
    return std::invoke(f, unit, Access::get(x));
  }
  template <class Fn, class FA>
  static auto ifoldMapStrict(Fn&& f, const FA& x) {
    using M = ResultOf<Fn&, const Unit&, const ArgOf<FA>&>;
    // Combines with mempty on the left to match what a strict left fold from mempty computes,
    // while ifoldMap returns f's result alone.
    return Monoid<M>::mappend(Monoid<M>::mempty(), std::invoke(f, unit, Access::get(x)));
  }
  template <class Fn, class B, class FA>
  static B ifoldr(Fn&& f, B z, const FA& x) {
    // The rest is z itself, already evaluated, so forcing it costs nothing and ignoring it drops
    // z.
    return std::invoke(f, unit, Access::get(x), Lazy<B>::ready(std::move(z)));
  }
  template <class Fn, class B, class FA>
  static B ifoldrStrict(Fn&& f, B z, const FA& x) {
    return std::invoke(f, unit, Access::get(x), std::move(z));
  }
  template <class Fn, class B, class FA>
  static B ifoldl(Fn&& f, B z, const FA& x) {
    return std::invoke(f, unit, std::move(z), Access::get(x));
  }
  template <class Fn, class B, class FA>
  static B ifoldlStrict(Fn&& f, B z, const FA& x) {
    return std::invoke(f, unit, std::move(z), Access::get(x));
  }
};
struct IdentityAccess {
  // Returns a reference into x, so the element is not copied; it is good as long as the container
  // is.
  template <class A>
  static const A& get(const Identity<A>& x) {
    return x.runIdentity;
  }
};
struct TaggedAccess {
  template <class S, class A>
  static const A& get(const tagged::Tagged<S, A>& x) {
    return x.unTagged;
  }
};
}  // namespace detail

template <>
struct FunctorWithIndex<TyIdentity> : FunctorWithIndexDefaults<FunctorWithIndex<TyIdentity>, TyIdentity> {
  using Index = Unit;
  template <class Fn, class A>
  static auto imap(Fn&& f, const Identity<A>& x) {
    return Identity(std::invoke(f, unit, x.runIdentity));
  }
};
template <>
struct FoldableWithIndex<TyIdentity> : detail::OneFoldable<FoldableWithIndex<TyIdentity>, TyIdentity, detail::IdentityAccess> {
  using Index = Unit;
};
template <>
struct TraversableWithIndex<TyIdentity> : TraversableWithIndexDefaults<TraversableWithIndex<TyIdentity>, TyIdentity> {
  using Index = Unit;
  template <class G, class Fn, class A>
  static auto itraverse(Fn&& f, const Identity<A>& x) {
    using B = ArgOf<ResultOf<Fn&, const Unit&, const A&>>;
    // One call of f gives the one effect, and fmap puts its value back into the wrapper.
    return Functor<G>::fmap([](const B& b) { return Identity<B>(b); }, std::invoke(f, unit, x.runIdentity));
  }
};

template <class S>
struct FunctorWithIndex<TyCon<tagged::Tagged, S>>
    : FunctorWithIndexDefaults<FunctorWithIndex<TyCon<tagged::Tagged, S>>, TyCon<tagged::Tagged, S>> {
  using Index = Unit;
  template <class Fn, class A, class B = ResultOf<Fn&, const Unit&, const A&>>
  static tagged::Tagged<S, B> imap(Fn&& f, const tagged::Tagged<S, A>& x) {
    // S is repeated in the result's type, so mapping keeps the tag and changes the element alone.
    return tagged::Tagged<S, B>(std::invoke(f, unit, x.unTagged));
  }
};
template <class S>
struct FoldableWithIndex<TyCon<tagged::Tagged, S>>
    : detail::OneFoldable<FoldableWithIndex<TyCon<tagged::Tagged, S>>, TyCon<tagged::Tagged, S>, detail::TaggedAccess> {
  using Index = Unit;
};
template <class S>
struct TraversableWithIndex<TyCon<tagged::Tagged, S>>
    : TraversableWithIndexDefaults<TraversableWithIndex<TyCon<tagged::Tagged, S>>, TyCon<tagged::Tagged, S>> {
  using Index = Unit;
  template <class G, class Fn, class A>
  static auto itraverse(Fn&& f, const tagged::Tagged<S, A>& x) {
    using B = ArgOf<ResultOf<Fn&, const Unit&, const A&>>;
    return Functor<G>::fmap([](const B& b) { return tagged::Tagged<S, B>(b); }, std::invoke(f, unit, x.unTagged));
  }
};

template <>
struct FunctorWithIndex<TyMaybe> : FunctorWithIndexDefaults<FunctorWithIndex<TyMaybe>, TyMaybe> {
  using Index = Unit;
  template <class Fn, class A, class B = ResultOf<Fn&, const Unit&, const A&>>
  static Maybe<B> imap(Fn&& f, const Maybe<A>& m) {
    // Without a value f is not called, so its side effects do not happen either.
    if (!m) return Nothing;
    return std::invoke(f, unit, *m);
  }
};
template <>
struct FoldableWithIndex<TyMaybe> : FoldableWithIndexDefaults<FoldableWithIndex<TyMaybe>, TyMaybe> {
  using Index = Unit;
  template <class Fn, class A>
  static auto ifoldMap(Fn&& f, const Maybe<A>& m) {
    using M = ResultOf<Fn&, const Unit&, const A&>;
    if (!m) return Monoid<M>::mempty();
    // The conversion to M gives both returns the same type, which the deduced return type
    // requires; f might return a reference or a const value.
    return M(std::invoke(f, unit, *m));
  }
  template <class Fn, class A>
  static auto ifoldMapStrict(Fn&& f, const Maybe<A>& m) {
    using M = ResultOf<Fn&, const Unit&, const A&>;
    if (!m) return Monoid<M>::mempty();
    // As for the one-element containers, mempty is combined on the left so that the result is
    // nested like a strict left fold.
    return Monoid<M>::mappend(Monoid<M>::mempty(), std::invoke(f, unit, *m));
  }
  template <class Fn, class B, class A>
  static B ifoldr(Fn&& f, B z, const Maybe<A>& m) {
    if (!m) return z;
    // At most one step runs, and its rest is z.
    return std::invoke(f, unit, *m, Lazy<B>::ready(std::move(z)));
  }
  template <class Fn, class B, class A>
  static B ifoldrStrict(Fn&& f, B z, const Maybe<A>& m) {
    if (!m) return z;
    return std::invoke(f, unit, *m, std::move(z));
  }
  template <class Fn, class B, class A>
  static B ifoldl(Fn&& f, B z, const Maybe<A>& m) {
    if (!m) return z;
    return std::invoke(f, unit, std::move(z), *m);
  }
  template <class Fn, class B, class A>
  static B ifoldlStrict(Fn&& f, B z, const Maybe<A>& m) {
    return ifoldl(std::forward<Fn>(f), std::move(z), m);
  }
};
template <>
struct TraversableWithIndex<TyMaybe> : TraversableWithIndexDefaults<TraversableWithIndex<TyMaybe>, TyMaybe> {
  using Index = Unit;
  template <class G, class Fn, class A>
  static auto itraverse(Fn&& f, const Maybe<A>& m) {
    using B = ArgOf<ResultOf<Fn&, const Unit&, const A&>>;
    // Nothing still has to produce a G: pure gives it with no effect and without calling f. The
    // element type B is known from f's signature alone.
    if (!m) return Applicative<G>::template pure<Maybe<B>>(Maybe<B>());
    return Functor<G>::fmap([](const B& b) { return Maybe<B>(b); }, std::invoke(f, unit, *m));
  }
};

// ---- Containers without elements: the empty index -----------------------

namespace detail {
// Proxy, Const and Constant: the function is never called.
template <class Self, class F>
struct NoneFoldable : FoldableWithIndexDefaults<Self, F> {
  template <class Fn, class FA>
  static auto ifoldMap(Fn&&, const FA&) {
    // f is not called, but its type is still used: the monoid is that of its result, so it must
    // accept a const Void& and an element. Void has no values, which is why such a call cannot
    // take place.
    return Monoid<ResultOf<Fn&, const Void&, const ArgOf<FA>&>>::mempty();
  }
  template <class Fn, class FA>
  static auto ifoldMapStrict(Fn&&, const FA&) {
    return Monoid<ResultOf<Fn&, const Void&, const ArgOf<FA>&>>::mempty();
  }
  // With no element there is no step, so z comes back unchanged; the same holds for the other
  // three folds that take a start value.
  template <class Fn, class B, class FA>
  static B ifoldr(Fn&&, B z, const FA&) {
    return z;
  }
  template <class Fn, class B, class FA>
  static B ifoldrStrict(Fn&&, B z, const FA&) {
    return z;
  }
  template <class Fn, class B, class FA>
  static B ifoldl(Fn&&, B z, const FA&) {
    return z;
  }
  template <class Fn, class B, class FA>
  static B ifoldlStrict(Fn&&, B z, const FA&) {
    return z;
  }
};
}  // namespace detail

template <>
struct FunctorWithIndex<TyProxy> : FunctorWithIndexDefaults<FunctorWithIndex<TyProxy>, TyProxy> {
  using Index = Void;
  template <class Fn, class A>
  static auto imap(Fn&&, const Proxy<A>&) {
    // Only the element type in the Proxy changes, to what f would have returned.
    return Proxy<ResultOf<Fn&, const Void&, const A&>>{};
  }
};
template <>
struct FoldableWithIndex<TyProxy> : detail::NoneFoldable<FoldableWithIndex<TyProxy>, TyProxy> {
  using Index = Void;
};
template <>
struct TraversableWithIndex<TyProxy> : TraversableWithIndexDefaults<TraversableWithIndex<TyProxy>, TyProxy> {
  using Index = Void;
  template <class G, class Fn, class A>
  static auto itraverse(Fn&&, const Proxy<A>&) {
    using B = ArgOf<ResultOf<Fn&, const Void&, const A&>>;
    // The result is pure, so a traversal of a Proxy has no effect whatever G is.
    return Applicative<G>::template pure<Proxy<B>>(Proxy<B>{});
  }
};

template <class C>
struct FunctorWithIndex<TyCon<Const, C>> : FunctorWithIndexDefaults<FunctorWithIndex<TyCon<Const, C>>, TyCon<Const, C>> {
  using Index = Void;
  template <class Fn, class A>
  static auto imap(Fn&&, const Const<C, A>& x) {
    // The stored value is carried over as it is. A new object is needed because the element type
    // is part of the type, though no element exists.
    return Const<C, ResultOf<Fn&, const Void&, const A&>>(x.getConst);
  }
};
template <class C>
struct FoldableWithIndex<TyCon<Const, C>> : detail::NoneFoldable<FoldableWithIndex<TyCon<Const, C>>, TyCon<Const, C>> {
  using Index = Void;
};
template <class C>
struct TraversableWithIndex<TyCon<Const, C>>
    : TraversableWithIndexDefaults<TraversableWithIndex<TyCon<Const, C>>, TyCon<Const, C>> {
  using Index = Void;
  template <class G, class Fn, class A>
  static auto itraverse(Fn&&, const Const<C, A>& x) {
    using B = ArgOf<ResultOf<Fn&, const Void&, const A&>>;
    // The stored value is copied into the retyped container, and pure adds no effect to it.
    return Applicative<G>::template pure<Const<C, B>>(Const<C, B>(x.getConst));
  }
};
template <class C>
struct FunctorWithIndex<TyCon<Constant, C>>
    : FunctorWithIndexDefaults<FunctorWithIndex<TyCon<Constant, C>>, TyCon<Constant, C>> {
  using Index = Void;
  template <class Fn, class A>
  static auto imap(Fn&&, const Constant<C, A>& x) {
    // The same as for Const, through this type's own field name.
    return Constant<C, ResultOf<Fn&, const Void&, const A&>>(x.getConstant);
  }
};
template <class C>
struct FoldableWithIndex<TyCon<Constant, C>>
    : detail::NoneFoldable<FoldableWithIndex<TyCon<Constant, C>>, TyCon<Constant, C>> {
  using Index = Void;
};
template <class C>
struct TraversableWithIndex<TyCon<Constant, C>>
    : TraversableWithIndexDefaults<TraversableWithIndex<TyCon<Constant, C>>, TyCon<Constant, C>> {
  using Index = Void;
  template <class G, class Fn, class A>
  static auto itraverse(Fn&&, const Constant<C, A>& x) {
    using B = ArgOf<ResultOf<Fn&, const Void&, const A&>>;
    return Applicative<G>::template pure<Constant<C, B>>(Constant<C, B>(x.getConstant));
  }
};

// ---- Composition, sum and product ----------------------------------------

template <class F, class G>
  requires IsFunctorWithIndex<F> && IsFunctorWithIndex<G>
struct FunctorWithIndex<TyCon<Compose, F, G>>
    : FunctorWithIndexDefaults<FunctorWithIndex<TyCon<Compose, F, G>>, TyCon<Compose, F, G>> {
  using Index = std::pair<IndexOf<F>, IndexOf<G>>;
  template <class Fn, class A>
  static auto imap(Fn&& f, const Compose<F, G, A>& c) {
    using B = ResultOf<Fn&, const Index&, const A&>;
    using Fd = std::decay_t<Fn>;
    // Maps the outer container, and for each of its elements maps the inner one. For the lists
    // [[a, b], [c]] the indices are (0, 0), (0, 1) and (1, 0).
    auto outer = FunctorWithIndex<F>::imap(
        [f = Fd(std::forward<Fn>(f))](const IndexOf<F>& i, const App<G, A>& g) {
          // f and i are captured by value since the inner map may be lazy, as for a list, and then
          // runs after the outer step has returned.
          return FunctorWithIndex<G>::imap([f, i](const IndexOf<G>& j, const A& a) { return std::invoke(f, Index(i, j), a); }, g);
        },
        c.getCompose);
    return Compose<F, G, B>(outer);
  }
};
template <class F, class G>
  requires IsFoldableWithIndex<F> && IsFoldableWithIndex<G>
struct FoldableWithIndex<TyCon<Compose, F, G>>
    : FoldableWithIndexDefaults<FoldableWithIndex<TyCon<Compose, F, G>>, TyCon<Compose, F, G>> {
  using Index = std::pair<typename FoldableWithIndex<F>::Index, typename FoldableWithIndex<G>::Index>;
  template <class Fn, class A>
  static auto ifoldMap(Fn&& f, const Compose<F, G, A>& c) {
    using I = typename FoldableWithIndex<F>::Index;
    using J = typename FoldableWithIndex<G>::Index;
    // Either fold may leave parts for a lazy mappend: the layers share f.
    return FoldableWithIndex<F>::ifoldMap(
        [h = shareFn(std::forward<Fn>(f))](const I& i, const App<G, A>& g) {
          // The inner fold's result is one operand of the outer fold. Early stopping works through
          // both layers: an inner fold that stops returns a decided value, and the outer walk, if
          // it tests for that, stops on it.
          return FoldableWithIndex<G>::ifoldMap([h, i](const J& j, const A& a) { return h(Index(i, j), a); }, g);
        },
        c.getCompose);
  }
  // The outer and the inner right folds each keep their rest, so the pairs
  // are made as the step reads them: an endless outer or inner structure
  // folds as far as the step goes.
  template <class Fn, class B, class A>
  static B ifoldr(Fn&& f, B z, const Compose<F, G, A>& c) {
    using I = typename FoldableWithIndex<F>::Index;
    using J = typename FoldableWithIndex<G>::Index;
    using P = std::pair<Index, A>;
    // Makes a list of lists, one group of pairs per outer element, with both levels produced on
    // demand. This avoids the default ifoldr, which would gather all pairs first and so not end on
    // an endless layer.
    List<List<P>> groups = FoldableWithIndex<F>::ifoldr(
        [](const I& i, const App<G, A>& g, const Lazy<List<List<P>>>& rest) {
          // Each inner element is paired with its full index here, while i is in scope, so the
          // step further down does not need to know about layers.
          List<P> inner = FoldableWithIndex<G>::ifoldr(
              [i](const J& j, const A& a, const Lazy<List<P>>& r) { return cons(P(Index(i, j), a), List<P>::lazy([r] { return r.force(); })); },
              List<P>(), g);
          // The remaining groups are forced when the flattened list runs out of pairs from this
          // one.
          return cons(std::move(inner), List<List<P>>::lazy([rest] { return rest.force(); }));
        },
        List<List<P>>(), c.getCompose);
    // Flattens the groups lazily and folds the one resulting list from the right. The step passes
    // r on to f, so if f does not force it, neither further pairs nor further groups are made.
    return strata::foldr([h = shareFn(std::forward<Fn>(f))](const P& p, const Lazy<B>& r) -> B { return h(p.first, p.second, r); },
                         std::move(z), concat(std::move(groups)));
  }
};
template <class F, class G>
  requires IsTraversableWithIndex<F> && IsTraversableWithIndex<G>
struct TraversableWithIndex<TyCon<Compose, F, G>>
    : TraversableWithIndexDefaults<TraversableWithIndex<TyCon<Compose, F, G>>, TyCon<Compose, F, G>> {
  using Index = std::pair<typename TraversableWithIndex<F>::Index, typename TraversableWithIndex<G>::Index>;
  template <class H, class Fn, class A>
  static auto itraverse(Fn&& f, const Compose<F, G, A>& c) {
    using I = typename TraversableWithIndex<F>::Index;
    using J = typename TraversableWithIndex<G>::Index;
    using B = ArgOf<ResultOf<Fn&, const Index&, const A&>>;
    // Both layers are traversed in the same H, so all effects of the first inner container come
    // before those of the second.
    auto outer = TraversableWithIndex<F>::template itraverse<H>(
        [h = shareFn(std::forward<Fn>(f))](const I& i, const App<G, A>& g) {
          return TraversableWithIndex<G>::template itraverse<H>([h, i](const J& j, const A& a) { return h(Index(i, j), a); }, g);
        },
        c.getCompose);
    // The traversal yields the bare nested container, and fmap puts it back under Compose.
    return Functor<H>::fmap([](const App<F, App<G, B>>& x) { return Compose<F, G, B>(x); }, outer);
  }
};

template <class F, class G>
  requires IsFunctorWithIndex<F> && IsFunctorWithIndex<G>
struct FunctorWithIndex<TyCon<functor::Sum, F, G>>
    : FunctorWithIndexDefaults<FunctorWithIndex<TyCon<functor::Sum, F, G>>, TyCon<functor::Sum, F, G>> {
  using Index = Either<IndexOf<F>, IndexOf<G>>;
  template <class Fn, class A>
  static auto imap(Fn&& f, const functor::Sum<F, G, A>& s) {
    using B = ResultOf<Fn&, const Index&, const A&>;
    // index() == 0 means the left alternative is active. Its indices are wrapped in Left, so
    // position 2 of the left container reaches f as Left(2), and f can tell the sides apart even
    // when both use the same index type.
    if (s.index() == 0)
      return functor::Sum<F, G, B>(functor::InL(FunctorWithIndex<F>::imap(
          [f = std::decay_t<Fn>(f)](const IndexOf<F>& i, const A& a) { return std::invoke(f, Index(Left(i)), a); }, s.inL())));
    // The result stays on the side the input was on; mapping cannot move it to the other.
    return functor::Sum<F, G, B>(functor::InR(FunctorWithIndex<G>::imap(
        [f = std::decay_t<Fn>(f)](const IndexOf<G>& j, const A& a) { return std::invoke(f, Index(Right(j)), a); }, s.inR())));
  }
};
template <class F, class G>
  requires IsFoldableWithIndex<F> && IsFoldableWithIndex<G>
struct FoldableWithIndex<TyCon<functor::Sum, F, G>>
    : FoldableWithIndexDefaults<FoldableWithIndex<TyCon<functor::Sum, F, G>>, TyCon<functor::Sum, F, G>> {
  using I = typename FoldableWithIndex<F>::Index;
  using J = typename FoldableWithIndex<G>::Index;
  using Index = Either<I, J>;
  template <class Fn, class A>
  static auto ifoldMap(Fn&& f, const functor::Sum<F, G, A>& s) {
    // One side exists, so its fold is the whole result and nothing is combined. f can be forwarded
    // in both branches because just one of them runs.
    if (s.index() == 0)
      return FoldableWithIndex<F>::ifoldMap(
          [f = std::forward<Fn>(f)](const I& i, const A& a) { return std::invoke(f, Index(Left(i)), a); }, s.inL());
    return FoldableWithIndex<G>::ifoldMap(
        [f = std::forward<Fn>(f)](const J& j, const A& a) { return std::invoke(f, Index(Right(j)), a); }, s.inR());
  }
};
template <class F, class G>
  requires IsTraversableWithIndex<F> && IsTraversableWithIndex<G>
struct TraversableWithIndex<TyCon<functor::Sum, F, G>>
    : TraversableWithIndexDefaults<TraversableWithIndex<TyCon<functor::Sum, F, G>>, TyCon<functor::Sum, F, G>> {
  using I = typename TraversableWithIndex<F>::Index;
  using J = typename TraversableWithIndex<G>::Index;
  using Index = Either<I, J>;
  template <class H, class Fn, class A>
  static auto itraverse(Fn&& f, const functor::Sum<F, G, A>& s) {
    using B = ArgOf<ResultOf<Fn&, const Index&, const A&>>;
    using R = functor::Sum<F, G, B>;
    // Each branch wraps its own container type into the same R, which gives both returns one type.
    if (s.index() == 0)
      return Functor<H>::fmap([](const App<F, B>& x) { return R(functor::InL(x)); },
                              TraversableWithIndex<F>::template itraverse<H>(
                                  [f = std::forward<Fn>(f)](const I& i, const A& a) { return std::invoke(f, Index(Left(i)), a); },
                                  s.inL()));
    return Functor<H>::fmap([](const App<G, B>& x) { return R(functor::InR(x)); },
                            TraversableWithIndex<G>::template itraverse<H>(
                                [f = std::forward<Fn>(f)](const J& j, const A& a) { return std::invoke(f, Index(Right(j)), a); },
                                s.inR()));
  }
};

template <class F, class G>
  requires IsFunctorWithIndex<F> && IsFunctorWithIndex<G>
struct FunctorWithIndex<TyCon<functor::Product, F, G>>
    : FunctorWithIndexDefaults<FunctorWithIndex<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {
  using Index = Either<IndexOf<F>, IndexOf<G>>;
  template <class Fn, class A>
  static auto imap(Fn&& f, const functor::Product<F, G, A>& p) {
    using B = ResultOf<Fn&, const Index&, const A&>;
    // Each side gets its own copy of f, as either map may be lazy and keep it. Left elements are
    // passed at Left indices and right ones at Right.
    return functor::Product<F, G, B>(
        FunctorWithIndex<F>::imap([f = std::decay_t<Fn>(f)](const IndexOf<F>& i, const A& a) { return std::invoke(f, Index(Left(i)), a); }, p.fst),
        FunctorWithIndex<G>::imap([f = std::decay_t<Fn>(f)](const IndexOf<G>& j, const A& a) { return std::invoke(f, Index(Right(j)), a); }, p.snd));
  }
};
template <class F, class G>
  requires IsFoldableWithIndex<F> && IsFoldableWithIndex<G>
struct FoldableWithIndex<TyCon<functor::Product, F, G>>
    : FoldableWithIndexDefaults<FoldableWithIndex<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {
  using I = typename FoldableWithIndex<F>::Index;
  using J = typename FoldableWithIndex<G>::Index;
  using Index = Either<I, J>;
  // The right component is folded only when the left one has not decided.
  template <class Fn, class A>
  static auto ifoldMap(Fn&& f, const functor::Product<F, G, A>& p) {
    using M = ResultOf<Fn&, const Index&, const A&>;
    // Shared, since both sides use the function and either fold may keep it for later.
    auto h = shareFn(std::forward<Fn>(f));
    M l = FoldableWithIndex<F>::ifoldMap([h](const I& i, const A& a) { return h(Index(Left(i)), a); }, p.fst);
    // The left result is tested before the right container is touched, so a left side that decides
    // makes an endless or costly right side harmless to the fold.
    if (detail::decided(l)) return l;
    // The left operand is the left component, so the order is all left elements and then all right
    // ones.
    return Monoid<M>::mappend(l, FoldableWithIndex<G>::ifoldMap([h](const J& j, const A& a) { return h(Index(Right(j)), a); }, p.snd));
  }
};
template <class F, class G>
  requires IsTraversableWithIndex<F> && IsTraversableWithIndex<G>
struct TraversableWithIndex<TyCon<functor::Product, F, G>>
    : TraversableWithIndexDefaults<TraversableWithIndex<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {
  using I = typename TraversableWithIndex<F>::Index;
  using J = typename TraversableWithIndex<G>::Index;
  using Index = Either<I, J>;
  template <class H, class Fn, class A>
  static auto itraverse(Fn&& f, const functor::Product<F, G, A>& p) {
    using B = ArgOf<ResultOf<Fn&, const Index&, const A&>>;
    auto h = shareFn(std::forward<Fn>(f));
    // Both traversals are built separately, and liftA2 below puts the left one's effects first.
    // Building them calls f for the right side too, unless the traversal itself defers that.
    auto l = TraversableWithIndex<F>::template itraverse<H>([h](const I& i, const A& a) { return h(Index(Left(i)), a); }, p.fst);
    auto r = TraversableWithIndex<G>::template itraverse<H>([h](const J& j, const A& a) { return h(Index(Right(j)), a); }, p.snd);
    return Applicative<H>::liftA2(
        [](const App<F, B>& x, const App<G, B>& y) { return functor::Product<F, G, B>(x, y); }, l, r);
  }
};

// ---- Wrappers: the wrapped container's index -----------------------------

namespace detail {
// IdentityT and Backwards: every operation is the inner one's, the fold
// defaults go through the inner ifoldMap.
template <template <class...> class W, class F>
struct WrapperIndexed {
  struct Functor_ : FunctorWithIndexDefaults<FunctorWithIndex<TyCon<W, F>>, TyCon<W, F>> {
    using Index = IndexOf<F>;
    template <class Fn, class A>
    static auto imap(Fn&& f, const W<F, A>& x) {
      using B = ResultOf<Fn&, const Index&, const A&>;
      // onlyField reads the wrapper's single member without naming it, so one body serves wrappers
      // whose field names differ. The braces build the new wrapper from the mapped inner
      // container.
      return W<F, B>{FunctorWithIndex<F>::imap(std::forward<Fn>(f), strata::kiln::onlyField(x))};
    }
  };
  struct Foldable_ : FoldableWithIndexDefaults<FoldableWithIndex<TyCon<W, F>>, TyCon<W, F>> {
    using Index = typename FoldableWithIndex<F>::Index;
    template <class Fn, class A>
    static auto ifoldMap(Fn&& f, const W<F, A>& x) {
      // Hands f on unchanged, so ifoldMap keeps the inner container's order and early stop. The
      // other folds are the defaults built on this one, and do not use faster versions the inner
      // container may have.
      return FoldableWithIndex<F>::ifoldMap(std::forward<Fn>(f), strata::kiln::onlyField(x));
    }
  };
  struct Traversable_ : TraversableWithIndexDefaults<TraversableWithIndex<TyCon<W, F>>, TyCon<W, F>> {
    using Index = typename TraversableWithIndex<F>::Index;
    template <class H, class Fn, class A>
    static auto itraverse(Fn&& f, const W<F, A>& x) {
      using B = ArgOf<ResultOf<Fn&, const Index&, const A&>>;
      // Traverses the inner container in H and wraps the finished result. The order of the effects
      // is the inner container's.
      return Functor<H>::fmap([](const App<F, B>& y) { return W<F, B>{y}; },
                              TraversableWithIndex<F>::template itraverse<H>(std::forward<Fn>(f), strata::kiln::onlyField(x)));
    }
  };
};
}  // namespace detail

template <class F>
  requires IsFunctorWithIndex<F>
struct FunctorWithIndex<TyCon<IdentityT, F>> : detail::WrapperIndexed<IdentityT, F>::Functor_ {};
template <class F>
  requires IsFoldableWithIndex<F>
struct FoldableWithIndex<TyCon<IdentityT, F>> : detail::WrapperIndexed<IdentityT, F>::Foldable_ {};
template <class F>
  requires IsTraversableWithIndex<F>
struct TraversableWithIndex<TyCon<IdentityT, F>> : detail::WrapperIndexed<IdentityT, F>::Traversable_ {};
// No order is turned round here: a container wrapped in Backwards is mapped, folded and traversed
// like the inner one. It is Reverse, further down, that changes the order.
template <class F>
  requires IsFunctorWithIndex<F>
struct FunctorWithIndex<TyCon<Backwards, F>> : detail::WrapperIndexed<Backwards, F>::Functor_ {};
template <class F>
  requires IsFoldableWithIndex<F>
struct FoldableWithIndex<TyCon<Backwards, F>> : detail::WrapperIndexed<Backwards, F>::Foldable_ {};
template <class F>
  requires IsTraversableWithIndex<F>
struct TraversableWithIndex<TyCon<Backwards, F>> : detail::WrapperIndexed<Backwards, F>::Traversable_ {};

// Reverse keeps positions and indices; folds and effects run from the last
// inner element to the first.
template <class F>
  requires IsFunctorWithIndex<F>
struct FunctorWithIndex<TyCon<Reverse, F>> : detail::WrapperIndexed<Reverse, F>::Functor_ {};
template <class F>
  requires IsFoldableWithIndex<F>
struct FoldableWithIndex<TyCon<Reverse, F>> : FoldableWithIndexDefaults<FoldableWithIndex<TyCon<Reverse, F>>, TyCon<Reverse, F>> {
  using Index = typename FoldableWithIndex<F>::Index;
  template <class Fn, class A>
  static auto ifoldMap(Fn&& f, const Reverse<F, A>& x) {
    using M = ResultOf<Fn&, const Index&, const A&>;
    // Dual swaps mappend's operands, so for x0, x1, x2 the result is f(2, x2), f(1, x1), f(0, x0)
    // combined in that order, each element keeping its own index. Dual has no Decided rule, so the
    // inner walk does not stop early on its account. The default ifoldr and ifoldl build on this
    // and so start from the last inner element.
    return FoldableWithIndex<F>::ifoldMap(
               [f = std::forward<Fn>(f)](const Index& i, const A& a) { return Dual<M>(std::invoke(f, i, a)); }, x.getReverse)
        .getDual;
  }
};
template <class F>
  requires IsTraversableWithIndex<F>
struct TraversableWithIndex<TyCon<Reverse, F>> : TraversableWithIndexDefaults<TraversableWithIndex<TyCon<Reverse, F>>, TyCon<Reverse, F>> {
  using Index = typename TraversableWithIndex<F>::Index;
  template <class H, class Fn, class A>
  static auto itraverse(Fn&& f, const Reverse<F, A>& x) {
    using GB = ResultOf<Fn&, const Index&, const A&>;
    using B = ArgOf<GB>;
    // Backwards swaps the order in which liftA2 runs its operands. The inner traversal still
    // places each value at its own position, while the effects run from the last element to the
    // first.
    auto back = TraversableWithIndex<F>::template itraverse<TyCon<Backwards, H>>(
        [f = std::forward<Fn>(f)](const Index& i, const A& a) { return Backwards<H, B>(std::invoke(f, i, a)); }, x.getReverse);
    // forwards takes the effect out of Backwards again, back to plain H, before the container is
    // wrapped.
    return Functor<H>::fmap([](const App<F, B>& y) { return Reverse<F, B>(y); }, back.forwards);
  }
};

// Functions from R: the argument is the index.
template <class R>
struct FunctorWithIndex<TyConFn<R>> : FunctorWithIndexDefaults<FunctorWithIndex<TyConFn<R>>, TyConFn<R>> {
  using Index = R;
  template <class Fn, class A, class B = ResultOf<Fn&, const R&, const A&>>
  static Function<B(R)> imap(Fn&& f, const Function<A(R)>& g) {
    // The argument serves twice, as input to g and as the index. With g(r) = r * 2 and f(r, a) = r
    // + a, calling the result with 3 gives 3 + 6 = 9. Both functions are kept by value, since the
    // result is called later.
    return Function<B(R)>([f = std::decay_t<Fn>(std::forward<Fn>(f)), g](R r) { return std::invoke(f, r, g(r)); });
  }
};
// ReaderT over E: the index pairs the environment with the inner index.
template <class E, class M>
  requires IsFunctorWithIndex<M>
struct FunctorWithIndex<TyCon<ReaderT, E, M>> : FunctorWithIndexDefaults<FunctorWithIndex<TyCon<ReaderT, E, M>>, TyCon<ReaderT, E, M>> {
  using Index = std::pair<E, IndexOf<M>>;
  template <class Fn, class A, class B = ResultOf<Fn&, const Index&, const A&>>
  static ReaderT<E, M, B> imap(Fn&& f, const ReaderT<E, M, A>& m) {
    // Copies the reader's function, so the new one does not refer to m after this call.
    auto h = m.runReaderT;
    return ReaderT<E, M, B>{Function<App<M, B>(E)>([f = std::decay_t<Fn>(std::forward<Fn>(f)), h](E e) {
      // Runs the reader in e first and then maps what it gives, pairing each inner index with that
      // environment. f runs when the reader is run, once per inner element and not at the time of
      // the mapping.
      return FunctorWithIndex<M>::imap([f, e](const IndexOf<M>& i, const A& a) { return std::invoke(f, Index(e, i), a); }, h(e));
    })};
  }
};

// ---- Arrays: the array's own index, in range order ------------------------

namespace detail {
template <class I, class E>
const Lazy<E>& arraySlot(const array::Array<I, E>& a, const I& i) {
  // Translates an index of the array's own type into an offset from the lower bound, in the order
  // of the range.
  Int k = Ix<I>::index(Bounds<I>(a.lower, a.upper), i);
  // Tested as a signed number before the cast below, where a negative offset would turn into a
  // huge unsigned one. The count is checked as well as the bounds, because it is what describes
  // the stored slots.
  if (k < 0 || k >= a.count) array::arrayIndexError(k, a.count);
  return (*a.slots)[std::size_t(k)];
}
}  // namespace detail

template <class I>
struct FunctorWithIndex<TyCon<array::Array, I>>
    : FunctorWithIndexDefaults<FunctorWithIndex<TyCon<array::Array, I>>, TyCon<array::Array, I>> {
  using Index = I;
  // Each new element is computed when it is first forced.
  template <class Fn, class E, class B = ResultOf<Fn&, const I&, const E&>>
  static array::Array<I, B> imap(Fn&& f, const array::Array<I, E>& a) {
    Bounds<I> b(a.lower, a.upper);
    Int n = array::safeRangeSize(b);
    auto slots = std::make_shared<std::vector<Lazy<B>>>();
    // Room for n slots is taken beforehand, and the loop adds one per index of the range, in range
    // order, which is the order arraySlot looks them up in.
    slots->reserve(std::size_t(n));
    std::shared_ptr<const std::decay_t<Fn>> g = std::make_shared<const std::decay_t<Fn>>(std::forward<Fn>(f));
    for (const I& i : Ix<I>::range(b)) {
      // Copies the handle to the old element, not its value. The new slot then depends on this
      // element and not on the whole source array.
      Lazy<E> x = detail::arraySlot(a, i);
      // Neither the old element nor f is evaluated here, so an element that would fail does no
      // harm until it is read. The function is shared among all slots through g.
      slots->push_back(Lazy<B>::delay([g, i, x] { return std::invoke(*g, i, x.force()); }));
    }
    return array::Array<I, B>(a.lower, a.upper, n, std::move(slots));
  }
};
template <class I>
struct FoldableWithIndex<TyCon<array::Array, I>>
    : FoldableWithIndexDefaults<FoldableWithIndex<TyCon<array::Array, I>>, TyCon<array::Array, I>> {
  using Index = I;
  template <class Fn, class E>
  static auto ifoldMap(Fn&& f, const array::Array<I, E>& a) {
    using M = ResultOf<Fn&, const I&, const E&>;
    M acc = Monoid<M>::mempty();
    // The range gives the indices in ascending order, and an empty range returns mempty.
    for (const I& i : Ix<I>::range(Bounds<I>(a.lower, a.upper))) {
      // Forces one element at a time. When the monoid decides, the loop ends and the elements
      // behind it stay unevaluated.
      acc = Monoid<M>::mappend(acc, std::invoke(f, i, detail::arraySlot(a, i).force()));
      if (detail::decided(acc)) break;
    }
    return acc;
  }
  template <class Fn, class B, class E>
  static B ifoldr(Fn&& f, B z, const array::Array<I, E>& a) {
    const std::decay_t<Fn> g(std::forward<Fn>(f));
    // Reuses the list's right fold over the range of indices. The position it counts from 0 is
    // dropped, and the index i from the range is what g receives. g and the array are captured by
    // value because each rest keeps this lambda.
    return detail::listFoldrFrom(0, [g, a](Int, const I& i, const Lazy<B>& r) {
      return std::invoke(g, i, detail::arraySlot(a, i).force(), r);
    }, std::move(z), Ix<I>::range(Bounds<I>(a.lower, a.upper)));
  }
  template <class Fn, class B, class E>
  static B ifoldl(Fn&& f, B z, const array::Array<I, E>& a) {
    // Runs in range order and forces each element as its step comes up; the accumulator is moved
    // through f.
    for (const I& i : Ix<I>::range(Bounds<I>(a.lower, a.upper))) z = std::invoke(f, i, std::move(z), detail::arraySlot(a, i).force());
    return z;
  }
};
template <class I>
struct TraversableWithIndex<TyCon<array::Array, I>>
    : TraversableWithIndexDefaults<TraversableWithIndex<TyCon<array::Array, I>>, TyCon<array::Array, I>> {
  using Index = I;
  template <class G, class Fn, class E>
  static auto itraverse(Fn&& f, const array::Array<I, E>& a) {
    using B = ArgOf<ResultOf<Fn&, const I&, const E&>>;
    // The traversal goes over the indices and fetches the element for each, so the result list is
    // in range order, which is slot order.
    List<I> is = Ix<I>::range(Bounds<I>(a.lower, a.upper));
    // G may run the element steps later (a list loop of its own): they keep f and a.
    auto bs = itraverseListOffAt<G>(
        0, [f = std::forward<Fn>(f), a](Int, const I& i) { return std::invoke(f, i, detail::arraySlot(a, i).force()); }, is);
    return Functor<G>::fmap([lo = a.lower, hi = a.upper](const List<B>& ys) {
      // The size is worked out again from the captured bounds. The traversal gives one value per
      // index, so the list fills exactly n slots.
      Int n = array::safeRangeSize(Bounds<I>(lo, hi));
      auto slots = std::make_shared<std::vector<Lazy<B>>>();
      slots->reserve(std::size_t(n));
      // The values exist already once the effects have run, so the slots are ready and not
      // deferred, in contrast to imap.
      for (const B& y : ys) slots->push_back(Lazy<B>::ready(y));
      return array::Array<I, B>(lo, hi, n, std::move(slots));
    }, bs);
  }
};

// ---- Generic representation forms ---------------------------------------
// Each form behaves as its twin above (U1 as Proxy, K1 as Const, Par1 as
// Identity, Rec1 as IdentityT, composition as Compose, sum and product as
// Sum and Product). M1 has none, so a whole representation has none.

namespace detail {
// The element type of a callable (index, element) -> r, for the forms whose
// type shows no element.
template <class Fn>
struct SecondParam : SecondParam<decltype(&std::decay_t<Fn>::operator())> {};
// Takes the element type from a const call operator. The callable must have a single call operator
// that is not a template: a generic lambda has no address to inspect, so it does not work with
// these forms.
template <class C, class R, class I, class A>
struct SecondParam<R (C::*)(I, A) const> {
  using type = std::decay_t<A>;
};
// The same for a mutable lambda, whose call operator is not const.
template <class C, class R, class I, class A>
struct SecondParam<R (C::*)(I, A)> {
  using type = std::decay_t<A>;
};
template <class Fn>
using ElementParam = typename SecondParam<Fn>::type;

// Reads the index from the foldable interface, so a form used inside a product, sum or composition
// must have that interface even where it is merely mapped.
template <class X>
using FormIndex = typename FoldableWithIndex<X>::Index;

// U1, K1 and V1: no element, the function never called.
template <class Self, class F>
struct NoElementForm : FunctorWithIndexDefaults<Self, F> {
  using Index = Void;
  template <class Fn, class X>
  static auto ifoldMap(Fn&&, const X&) {
    // There is no element type in X, so the one in f's own signature is used to find out what f
    // would return; its mempty is the result.
    return Monoid<ResultOf<Fn&, const Void&, const ElementParam<Fn>&>>::mempty();
  }
  template <class Fn, class X>
  static auto ifoldMapStrict(Fn&& f, const X& x) {
    return ifoldMap(std::forward<Fn>(f), x);
  }
  template <class Fn, class B, class X>
  static B ifoldr(Fn&&, B z, const X&) {
    return z;
  }
  template <class Fn, class B, class X>
  static B ifoldrStrict(Fn&&, B z, const X&) {
    return z;
  }
  template <class Fn, class B, class X>
  static B ifoldl(Fn&&, B z, const X&) {
    return z;
  }
  template <class Fn, class B, class X>
  static B ifoldlStrict(Fn&&, B z, const X&) {
    return z;
  }
  template <class Fn, class X>
  static X imap(Fn&&, const X& x) {
    // Returns the value itself. In contrast to Const the type names no element, so there is
    // nothing to retype.
    return x;
  }
  template <class H, class Fn, class X>
  static auto itraverse(Fn&&, const X& x) {
    // pure keeps the same type X and adds no effect.
    return Applicative<H>::template pure<X>(x);
  }
};
// Closes the recursion of the base on itself, so that one type can be inherited by the functor,
// foldable and traversable specializations of a form alike.
template <class F>
struct NoElementFormOf : NoElementForm<NoElementFormOf<F>, F> {};

struct Par1Access {
  template <class A>
  static const A& get(const generics::Par1<A>& x) {
    return x.unPar1;
  }
};
}  // namespace detail

template <>
struct FunctorWithIndex<generics::TyU1> : detail::NoElementFormOf<generics::TyU1> {};
template <>
struct FoldableWithIndex<generics::TyU1> : detail::NoElementFormOf<generics::TyU1> {
  // NoElementForm derives from the functor defaults, which have no complete(), yet
  // IsFoldableWithIndex asks for one. It is a template with a default argument because the concept
  // calls it as complete<>().
  template <class = void>
  static constexpr bool complete() { return true; }
};
template <>
struct TraversableWithIndex<generics::TyU1> : detail::NoElementFormOf<generics::TyU1> {
  // Needed for IsTraversableWithIndex in the same way; itraverse itself comes from the shared
  // base.
  template <class = void>
  static constexpr bool complete() { return true; }
};
template <class K>
struct FunctorWithIndex<generics::TyK1<K>> : detail::NoElementFormOf<generics::TyK1<K>> {};
template <class K>
struct FoldableWithIndex<generics::TyK1<K>> : detail::NoElementFormOf<generics::TyK1<K>> {
  // As for U1: the folds are inherited, and this states that they are all there.
  template <class = void>
  static constexpr bool complete() { return true; }
};
template <class K>
struct TraversableWithIndex<generics::TyK1<K>> : detail::NoElementFormOf<generics::TyK1<K>> {
  template <class = void>
  static constexpr bool complete() { return true; }
};
// V1 has no values, so none of these can be reached.
template <>
struct FunctorWithIndex<generics::TyV1> : detail::NoElementFormOf<generics::TyV1> {};
template <>
struct FoldableWithIndex<generics::TyV1> : detail::NoElementFormOf<generics::TyV1> {
  template <class = void>
  static constexpr bool complete() { return true; }
};
template <>
struct TraversableWithIndex<generics::TyV1> : detail::NoElementFormOf<generics::TyV1> {
  template <class = void>
  static constexpr bool complete() { return true; }
};

template <>
struct FunctorWithIndex<generics::TyPar1> : FunctorWithIndexDefaults<FunctorWithIndex<generics::TyPar1>, generics::TyPar1> {
  using Index = Unit;
  template <class Fn, class A>
  static auto imap(Fn&& f, const generics::Par1<A>& x) {
    // The result type is spelled out from f's result, and the one element is rebuilt in place at
    // the unit index.
    return generics::Par1<ResultOf<Fn&, const Unit&, const A&>>{std::invoke(f, unit, x.unPar1)};
  }
};
// Par1Access is all that sets this apart from Identity: the folds are the shared one-element ones.
template <>
struct FoldableWithIndex<generics::TyPar1>
    : detail::OneFoldable<FoldableWithIndex<generics::TyPar1>, generics::TyPar1, detail::Par1Access> {
  using Index = Unit;
};
template <>
struct TraversableWithIndex<generics::TyPar1>
    : TraversableWithIndexDefaults<TraversableWithIndex<generics::TyPar1>, generics::TyPar1> {
  using Index = Unit;
  template <class H, class Fn, class A>
  static auto itraverse(Fn&& f, const generics::Par1<A>& x) {
    using B = ArgOf<ResultOf<Fn&, const Unit&, const A&>>;
    return Functor<H>::fmap([](const B& b) { return generics::Par1<B>{b}; }, std::invoke(f, unit, x.unPar1));
  }
};

template <class G>
  requires IsFunctorWithIndex<G>
struct FunctorWithIndex<generics::TyRec1<G>> : FunctorWithIndexDefaults<FunctorWithIndex<generics::TyRec1<G>>, generics::TyRec1<G>> {
  using Index = IndexOf<G>;
  template <class Fn, class X>
  static auto imap(Fn&& f, const generics::Rec1<X>& x) {
    // Rec1 is parameterized by the container it holds, so the type of the new one is known after
    // the inner map has been made.
    auto y = FunctorWithIndex<G>::imap(std::forward<Fn>(f), x.unRec1);
    return generics::Rec1<decltype(y)>{y};
  }
};
template <class G>
  requires IsFoldableWithIndex<G>
struct FoldableWithIndex<generics::TyRec1<G>> : FoldableWithIndexDefaults<FoldableWithIndex<generics::TyRec1<G>>, generics::TyRec1<G>> {
  using Index = typename FoldableWithIndex<G>::Index;
  template <class Fn, class X>
  static auto ifoldMap(Fn&& f, const generics::Rec1<X>& x) {
    // The inner container decides order and stopping; the remaining folds are the defaults over
    // this ifoldMap.
    return FoldableWithIndex<G>::ifoldMap(std::forward<Fn>(f), x.unRec1);
  }
};
template <class G>
  requires IsTraversableWithIndex<G>
struct TraversableWithIndex<generics::TyRec1<G>>
    : TraversableWithIndexDefaults<TraversableWithIndex<generics::TyRec1<G>>, generics::TyRec1<G>> {
  using Index = typename TraversableWithIndex<G>::Index;
  template <class H, class Fn, class X>
  static auto itraverse(Fn&& f, const generics::Rec1<X>& x) {
    using Y = ArgOf<decltype(TraversableWithIndex<G>::template itraverse<H>(f, x.unRec1))>;
    // Y was worked out above in an unevaluated call, so f is used for real just here and may be
    // forwarded.
    return Functor<H>::fmap([](const Y& y) { return generics::Rec1<Y>{y}; },
                            TraversableWithIndex<G>::template itraverse<H>(std::forward<Fn>(f), x.unRec1));
  }
};

// The composition: outer index first.
template <class G, class I>
  requires IsFunctorWithIndex<G> && IsFunctorWithIndex<I>
struct FunctorWithIndex<generics::TyComp1<G, I>>
    : FunctorWithIndexDefaults<FunctorWithIndex<generics::TyComp1<G, I>>, generics::TyComp1<G, I>> {
  using Index = std::pair<IndexOf<G>, IndexOf<I>>;
  template <class Fn, class X>
  static auto imap(Fn&& f, const generics::Comp1<X>& c) {
    using Inner = ArgOf<X>;
    auto y = FunctorWithIndex<G>::imap(
        [f = std::decay_t<Fn>(std::forward<Fn>(f))](const IndexOf<G>& i, const Inner& g) {
          // The inner lambda takes its element as auto, since the form's type does not name it
          // directly. The index pair has the outer index first, as in Compose.
          return FunctorWithIndex<I>::imap([f, i](const IndexOf<I>& j, const auto& a) { return std::invoke(f, Index(i, j), a); }, g);
        },
        c.unComp1);
    return generics::Comp1<decltype(y)>{y};
  }
};
template <class G, class I>
  requires IsFoldableWithIndex<G> && IsFoldableWithIndex<I>
struct FoldableWithIndex<generics::TyComp1<G, I>>
    : FoldableWithIndexDefaults<FoldableWithIndex<generics::TyComp1<G, I>>, generics::TyComp1<G, I>> {
  using Index = std::pair<typename FoldableWithIndex<G>::Index, detail::FormIndex<I>>;
  template <class Fn, class X>
  static auto ifoldMap(Fn&& f, const generics::Comp1<X>& c) {
    using Inner = ArgOf<X>;
    using Ig = typename FoldableWithIndex<G>::Index;
    return FoldableWithIndex<G>::ifoldMap(
        [h = shareFn(std::forward<Fn>(f))](const Ig& i, const Inner& g) {
          // h is a shared handle and i a copy, so an inner fold that leaves part of its work for
          // later still has both. ArgOf<Inner> names the element type.
          return FoldableWithIndex<I>::ifoldMap([h, i](const detail::FormIndex<I>& j, const ArgOf<Inner>& a) { return h(Index(i, j), a); }, g);
        },
        c.unComp1);
  }
};
template <class G, class I>
  requires IsTraversableWithIndex<G> && IsTraversableWithIndex<I>
struct TraversableWithIndex<generics::TyComp1<G, I>>
    : TraversableWithIndexDefaults<TraversableWithIndex<generics::TyComp1<G, I>>, generics::TyComp1<G, I>> {
  using Index = std::pair<typename TraversableWithIndex<G>::Index, detail::FormIndex<I>>;
  template <class H, class Fn, class X>
  static auto itraverse(Fn&& f, const generics::Comp1<X>& c) {
    using Inner = ArgOf<X>;
    using Ig = typename TraversableWithIndex<G>::Index;
    auto outer = TraversableWithIndex<G>::template itraverse<H>(
        [h = shareFn(std::forward<Fn>(f))](const Ig& i, const Inner& g) {
          // Inner and outer layers use the same H, so effects run through one inner container
          // completely before the next begins.
          return TraversableWithIndex<I>::template itraverse<H>(
              [h, i](const detail::FormIndex<I>& j, const ArgOf<Inner>& a) { return h(Index(i, j), a); }, g);
        },
        c.unComp1);
    using Y = ArgOf<decltype(outer)>;
    // Y is whatever nested container the outer traversal produces, and fmap wraps it again.
    return Functor<H>::fmap([](const Y& y) { return generics::Comp1<Y>{y}; }, outer);
  }
};

// The product: the left component's elements first, at Left indices.
template <class X, class Y>
  requires IsFunctorWithIndex<X> && IsFunctorWithIndex<Y>
struct FunctorWithIndex<generics::TyProduct<X, Y>>
    : FunctorWithIndexDefaults<FunctorWithIndex<generics::TyProduct<X, Y>>, generics::TyProduct<X, Y>> {
  using Index = Either<detail::FormIndex<X>, detail::FormIndex<Y>>;
  template <class Fn, class L, class R>
  static auto imap(Fn&& f, const generics::Product<L, R>& p) {
    using Fd = std::decay_t<Fn>;
    // f is copied for each side, because both maps need it and either may keep it for later.
    auto l = FunctorWithIndex<X>::imap([g = Fd(f)](const detail::FormIndex<X>& i, const auto& a) { return std::invoke(g, Index(Left(i)), a); }, p.first);
    auto r = FunctorWithIndex<Y>::imap([g = Fd(f)](const detail::FormIndex<Y>& j, const auto& a) { return std::invoke(g, Index(Right(j)), a); }, p.second);
    return generics::Product<decltype(l), decltype(r)>{l, r};
  }
};
template <class X, class Y>
  requires IsFoldableWithIndex<X> && IsFoldableWithIndex<Y>
struct FoldableWithIndex<generics::TyProduct<X, Y>>
    : FoldableWithIndexDefaults<FoldableWithIndex<generics::TyProduct<X, Y>>, generics::TyProduct<X, Y>> {
  using Index = Either<detail::FormIndex<X>, detail::FormIndex<Y>>;
  template <class Fn, class L, class R>
  static auto ifoldMap(Fn&& f, const generics::Product<L, R>& p) {
    using A = typename generics::ElementOfRep<generics::Product<L, R>>::type;
    using M = ResultOf<Fn&, const Index&, const A&>;
    // Both components call the same function object, so a function with state behind a pointer or
    // reference behaves as one across the two sides.
    auto h = shareFn(std::forward<Fn>(f));
    M l = FoldableWithIndex<X>::ifoldMap([h](const detail::FormIndex<X>& i, const A& a) { return h(Index(Left(i)), a); }, p.first);
    // Without this test the right component would be folded even when its result cannot matter.
    if (detail::decided(l)) return l;
    return Monoid<M>::mappend(
        l, FoldableWithIndex<Y>::ifoldMap([h](const detail::FormIndex<Y>& j, const A& a) { return h(Index(Right(j)), a); }, p.second));
  }
};
template <class X, class Y>
  requires IsTraversableWithIndex<X> && IsTraversableWithIndex<Y>
struct TraversableWithIndex<generics::TyProduct<X, Y>>
    : TraversableWithIndexDefaults<TraversableWithIndex<generics::TyProduct<X, Y>>, generics::TyProduct<X, Y>> {
  using Index = Either<detail::FormIndex<X>, detail::FormIndex<Y>>;
  template <class H, class Fn, class L, class R>
  static auto itraverse(Fn&& f, const generics::Product<L, R>& p) {
    using A = typename generics::ElementOfRep<generics::Product<L, R>>::type;
    auto h = shareFn(std::forward<Fn>(f));
    // Left elements at Left indices; the effects of this side are the left operand of liftA2 below
    // and so come first.
    auto l = TraversableWithIndex<X>::template itraverse<H>(
        [h](const detail::FormIndex<X>& i, const A& a) { return h(Index(Left(i)), a); }, p.first);
    auto r = TraversableWithIndex<Y>::template itraverse<H>(
        [h](const detail::FormIndex<Y>& j, const A& a) { return h(Index(Right(j)), a); }, p.second);
    using L2 = ArgOf<decltype(l)>;
    using R2 = ArgOf<decltype(r)>;
    // The component types may have changed with the element type, so the new product is named from
    // what the two traversals return.
    return Applicative<H>::liftA2([](const L2& x, const R2& y) { return generics::Product<L2, R2>{x, y}; }, l, r);
  }
};

// The sum: the active alternative, its indices under Left or Right.
template <class X, class Y>
  requires IsFunctorWithIndex<X> && IsFunctorWithIndex<Y>
struct FunctorWithIndex<generics::TySum<X, Y>>
    : FunctorWithIndexDefaults<FunctorWithIndex<generics::TySum<X, Y>>, generics::TySum<X, Y>> {
  using Index = Either<detail::FormIndex<X>, detail::FormIndex<Y>>;
  template <class Fn, class L, class R>
  static auto imap(Fn&& f, const generics::Sum<L, R>& s) {
    using A = typename generics::ElementOfRep<generics::Sum<L, R>>::type;
    using B = ResultOf<Fn&, const Index&, const A&>;
    using S = generics::Sum<App<X, B>, App<Y, B>>;
    using Fd = std::decay_t<Fn>;
    // Maps the active alternative alone. S names both sides with the new element type B, since the
    // result's type must describe the inactive one as well.
    if (s.isL1())
      return S(generics::L1<App<X, B>>{FunctorWithIndex<X>::imap(
          [g = Fd(f)](const detail::FormIndex<X>& i, const A& a) { return std::invoke(g, Index(Left(i)), a); }, s.l1())});
    return S(generics::R1<App<Y, B>>{FunctorWithIndex<Y>::imap(
        [g = Fd(f)](const detail::FormIndex<Y>& j, const A& a) { return std::invoke(g, Index(Right(j)), a); }, s.r1())});
  }
};
template <class X, class Y>
  requires IsFoldableWithIndex<X> && IsFoldableWithIndex<Y>
struct FoldableWithIndex<generics::TySum<X, Y>>
    : FoldableWithIndexDefaults<FoldableWithIndex<generics::TySum<X, Y>>, generics::TySum<X, Y>> {
  using Index = Either<detail::FormIndex<X>, detail::FormIndex<Y>>;
  template <class Fn, class L, class R>
  static auto ifoldMap(Fn&& f, const generics::Sum<L, R>& s) {
    using A = typename generics::ElementOfRep<generics::Sum<L, R>>::type;
    using M = ResultOf<Fn&, const Index&, const A&>;
    // Just one alternative is present, so nothing is combined and an inactive side costs nothing.
    // Both returns are converted to M so that the deduced return type agrees.
    if (s.isL1())
      return M(FoldableWithIndex<X>::ifoldMap(
          [f = std::forward<Fn>(f)](const detail::FormIndex<X>& i, const A& a) { return std::invoke(f, Index(Left(i)), a); }, s.l1()));
    return M(FoldableWithIndex<Y>::ifoldMap(
        [f = std::forward<Fn>(f)](const detail::FormIndex<Y>& j, const A& a) { return std::invoke(f, Index(Right(j)), a); }, s.r1()));
  }
};
template <class X, class Y>
  requires IsTraversableWithIndex<X> && IsTraversableWithIndex<Y>
struct TraversableWithIndex<generics::TySum<X, Y>>
    : TraversableWithIndexDefaults<TraversableWithIndex<generics::TySum<X, Y>>, generics::TySum<X, Y>> {
  using Index = Either<detail::FormIndex<X>, detail::FormIndex<Y>>;
  template <class H, class Fn, class L, class R>
  static auto itraverse(Fn&& f, const generics::Sum<L, R>& s) {
    using A = typename generics::ElementOfRep<generics::Sum<L, R>>::type;
    using B = ArgOf<ResultOf<Fn&, const Index&, const A&>>;
    using S = generics::Sum<App<X, B>, App<Y, B>>;
    // The active side is traversed in H and its result wrapped in the same alternative, so both
    // branches return the same H of S.
    if (s.isL1())
      return Functor<H>::fmap([](const App<X, B>& x) { return S(generics::L1<App<X, B>>{x}); },
                              TraversableWithIndex<X>::template itraverse<H>(
                                  [f = std::forward<Fn>(f)](const detail::FormIndex<X>& i, const A& a) {
                                    return std::invoke(f, Index(Left(i)), a);
                                  },
                                  s.l1()));
    return Functor<H>::fmap([](const App<Y, B>& y) { return S(generics::R1<App<Y, B>>{y}); },
                            TraversableWithIndex<Y>::template itraverse<H>(
                                [f = std::forward<Fn>(f)](const detail::FormIndex<Y>& j, const A& a) {
                                  // Right-hand indices are wrapped in Right, which keeps them
                                  // distinct from left ones with the same inner value.
                                  return std::invoke(f, Index(Right(j)), a);
                                },
                                s.r1()));
  }
};

}  // namespace strata::keywalk
