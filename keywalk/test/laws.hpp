// The law harness of the indexed interfaces, instantiated once per
// container type, and a container that gives itraverse alone.
#pragma once

#include <gtest/gtest.h>

#include "strata/Data/Foldable/WithIndex.hpp"
#include "strata/Data/Traversable/WithIndex.hpp"

namespace strata::keywalk {

// A container that gives itraverse alone: every other operation is a default.
template <class A>
struct OnlyTraverse {
  List<A> xs;
  friend bool operator==(const OnlyTraverse&, const OnlyTraverse&) = default;
};
using TyOnly = TyCon<OnlyTraverse>;

}  // namespace strata::keywalk

namespace strata {
// The plain instances hand their work to the list inside. checkLaws measures the indexed
// operations against fmap, foldMap and traverse, so these instances must keep the list's order and
// length.
template <>
struct Functor<keywalk::TyOnly> : FunctorDefaults<Functor<keywalk::TyOnly>, keywalk::TyOnly> {
  template <class Fn, class A>
  static keywalk::OnlyTraverse<ResultOf<Fn&, const A&>> fmap(Fn&& f, const keywalk::OnlyTraverse<A>& x) {
    return {list::map(f, x.xs)};
  }
};
template <>
struct Foldable<keywalk::TyOnly> : FoldableDefaults<Foldable<keywalk::TyOnly>, keywalk::TyOnly> {
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const keywalk::OnlyTraverse<A>& x) {
    return strata::foldr(std::forward<Fn>(f), std::move(z), x.xs);
  }
};
template <>
struct Traversable<keywalk::TyOnly> : TraversableDefaults<Traversable<keywalk::TyOnly>, keywalk::TyOnly> {
  // G can't be deduced from the arguments, so the caller names it. B is what the effect holds, not
  // what f returns: when f gives Maybe<Int>, B is Int and the result is a Maybe of
  // OnlyTraverse<Int>.
  template <class G, class Fn, class A>
  static auto traverse(Fn&& f, const keywalk::OnlyTraverse<A>& x) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    // The inner traverse yields a list inside G, and fmap puts the wrapper back without leaving G.
    // With Maybe, a Nothing from f passes straight through and no wrapper is built.
    return Functor<G>::fmap([](const List<B>& ys) { return keywalk::OnlyTraverse<B>{ys}; },
                            Traversable<TyCon<List>>::template traverse<G>(f, x.xs));
  }
};
}  // namespace strata

namespace strata::keywalk {
// Indexed by Int, nothing given: everything comes through traverse in Indexing.
template <>
struct FunctorWithIndex<TyOnly> : FunctorWithIndexDefaults<FunctorWithIndex<TyOnly>, TyOnly> {
  using Index = Int;
};
template <>
struct FoldableWithIndex<TyOnly> : FoldableWithIndexDefaults<FoldableWithIndex<TyOnly>, TyOnly> {
  using Index = Int;
};
template <>
struct TraversableWithIndex<TyOnly> : TraversableWithIndexDefaults<TraversableWithIndex<TyOnly>, TyOnly> {
  using Index = Int;
};

// Given neither ifoldMap nor itraverse: not foldable with an index.
template <class A>
struct Bare {
  A x;
};
template <>
struct FoldableWithIndex<TyCon<Bare>> : FoldableWithIndexDefaults<FoldableWithIndex<TyCon<Bare>>, TyCon<Bare>> {
  using Index = Int;
};
// Bare declares an Index just as TyOnly does, so an Index alone must not satisfy the concept. A
// failure here stops the build instead of a test.
static_assert(!IsFoldableWithIndex<TyCon<Bare>>);
// This comes after the specializations for TyOnly, because each must be declared before the first
// use that would instantiate it.
static_assert(IsFoldableWithIndex<TyOnly> && IsTraversableWithIndex<TyOnly>);

namespace lawtest {
template <class I>
String showIndex(const I& i) {
  return show(i);
}
// For an equally good match a non-template overload wins over the template, so a Unit index is
// written here and does not go through show.
inline String showIndex(const Unit&) { return "()"; }

// Every law, once per container type.
template <class FA>
void checkLaws(const FA& xs) {
  using F = TagOf<FA>;
  using I = typename FoldableWithIndex<F>::Index;
  using A = ArgOf<FA>;
  // The trace is attached to failures raised in this scope. It reads xs to its end, so xs must be
  // finite.
  SCOPED_TRACE(show(strata::toList(xs)));
  auto mapped = FunctorWithIndex<F>::imap([](const I&, const A& a) { return a + 1; }, xs);
  // Both sides are compared as lists, so the container itself needs no equality. The elements need
  // it, along with show, + 1 and * 2.
  EXPECT_EQ(strata::toList(mapped), strata::toList(Functor<F>::fmap([](const A& a) { return a + 1; }, xs)));
  EXPECT_EQ(FoldableWithIndex<F>::ifoldMap([](const I&, const A& a) { return List<A>{a}; }, xs),
            Foldable<F>::foldMap([](const A& a) { return List<A>{a}; }, xs));
  auto t1 = TraversableWithIndex<F>::template itraverse<TyMaybe>([](const I&, const A& a) { return Just(a * 2); }, xs);
  auto t2 = Traversable<F>::template traverse<TyMaybe>([](const A& a) { return Just(a * 2); }, xs);
  // The dereferences below need both results present. ASSERT_TRUE leaves checkLaws alone on
  // failure; the calling test goes on.
  ASSERT_TRUE(t1 && t2);
  EXPECT_EQ(strata::toList(*t1), strata::toList(*t2));
  // itoList agrees with toList and with the indices imap hands out.
  List<std::pair<I, A>> ps = itoList(xs);
  EXPECT_EQ(list::map([](const std::pair<I, A>& p) { return p.second; }, ps), strata::toList(xs));
  // The index replaces the element here, so toList reads back the indices in walking order.
  auto idx = strata::toList(FunctorWithIndex<F>::imap([](const I& i, const A&) { return showIndex(i); }, xs));
  EXPECT_EQ(list::map([](const std::pair<I, A>& p) { return showIndex(p.first); }, ps), idx);
  // Every fold agrees with folding itoList.
  auto tag = [](const I& i, const A& a) { return "[" + showIndex(i) + ":" + show(a) + "]"; };
  // The expected text is built by a plain loop over the pairs. Concatenation depends on order, so
  // a swapped, dropped or repeated step shows: elements 5 and 6 at 0 and 1 give "[0:5][1:6]".
  String viaList;
  for (const auto& [i, a] : ps) viaList += tag(i, a);
  EXPECT_EQ(FoldableWithIndex<F>::ifoldMap(tag, xs), viaList);
  EXPECT_EQ(FoldableWithIndex<F>::ifoldMapStrict(tag, xs), viaList);
  // Left folds put the new tag after the accumulator, while the right folds below put it before
  // the rest. Both reach the same text only if each runs in its own direction.
  EXPECT_EQ(FoldableWithIndex<F>::ifoldl([&](const I& i, String acc, const A& a) { return acc + tag(i, a); }, String(), xs), viaList);
  EXPECT_EQ(FoldableWithIndex<F>::ifoldlStrict([&](const I& i, String acc, const A& a) { return acc + tag(i, a); }, String(), xs), viaList);
  EXPECT_EQ(FoldableWithIndex<F>::ifoldr([&](const I& i, const A& a, const Lazy<String>& r) { return tag(i, a) + *r; }, String(), xs), viaList);
  EXPECT_EQ(FoldableWithIndex<F>::ifoldrStrict([&](const I& i, const A& a, String r) { return tag(i, a) + r; }, String(), xs), viaList);
}

}  // namespace lawtest
}  // namespace strata::keywalk
