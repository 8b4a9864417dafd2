/*
 * Checks traversals of containers that hold at least one element. Library types go through the
 * shared law checks, while small boxes with just one of traverse1 and sequence1, or with something
 * missing, exercise the defaults and the concept that accepts or rejects them. The boxes live in a
 * nested namespace that is closed before the specializations and reopened for the tests, since a
 * specialization has to stand in a namespace enclosing its primary template.
 */
#include <gtest/gtest.h>

#include "strata/Data/Semigroup/Traversable.hpp"
#include "box_functor.hpp"
#include "traverse1_laws.hpp"

#include <string>

namespace strata {
using namespace logtest;

namespace test_semigroupoids_traverse1 {

using NE = NonEmpty<Int>;
using tree::Tree;

TEST(Traversable1Laws, FixedTypes) {
  traversable1Laws(NE{1, 2, 3});
  traversable1Laws(NE{4});
  traversable1Laws(sampleTree());
  traversable1Laws(Identity<Int>(6));
  traversable1Laws(std::pair<String, Int>("k", 8));
}

// Defaults: one of each pair suffices; neither is rejected at compile time.
template <class A>
struct OnlyT {
  A v;
  friend bool operator==(const OnlyT&, const OnlyT&) = default;
};
template <class A>
struct OnlyS {
  A v;
  friend bool operator==(const OnlyS&, const OnlyS&) = default;
};
template <class A>
struct Neither {
  A v;
};
// A Traversable1 record over a container without the plain traversal.
template <class A>
struct Untraversed {
  A v;
};
// With exactly one element there is nothing to combine, so the fold is just f applied to it.
template <template <class> class B>
struct BoxFoldable : FoldableDefaults<BoxFoldable<B>, TyCon<B>> {
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap(Fn&& f, const B<A>& x) {
    return std::invoke(f, x.v);
  }
};
template <template <class> class B>
struct BoxFoldable1 : reducible::Foldable1Defaults<BoxFoldable1<B>, TyCon<B>> {
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap1(Fn&& f, const B<A>& x) {
    return std::invoke(f, x.v);
  }
};
template <template <class> class B>
struct BoxTraversable : TraversableDefaults<BoxTraversable<B>, TyCon<B>> {
  template <class G, class Fn, class A>
  static auto traverse(Fn&& f, const B<A>& x) {
    using C = ArgOf<ResultOf<Fn&, const A&>>;
    // One element means one effect, so mapping the box constructor over it with Functor is enough;
    // C is the type inside that effect.
    return Functor<G>::fmap([](const C& c) { return B<C>{c}; }, std::invoke(f, x.v));
  }
};
}  // namespace test_semigroupoids_traverse1
using namespace test_semigroupoids_traverse1;
#define STRATA_BOX(B)                                                          \
  template <>                                                                  \
  struct Functor<TyCon<B>> : BoxFunctor<B> {};                                 \
  template <>                                                                  \
  struct Foldable<TyCon<B>> : BoxFoldable<B> {};                               \
  template <>                                                                  \
  struct reducible::Foldable1<TyCon<B>> : BoxFoldable1<B> {};
// Traversable isn't part of the macro because Untraversed has to go without it; the other three
// boxes get theirs below.
STRATA_BOX(OnlyT)
STRATA_BOX(OnlyS)
STRATA_BOX(Neither)
STRATA_BOX(Untraversed)
#undef STRATA_BOX
template <>
struct Traversable<TyCon<OnlyT>> : BoxTraversable<OnlyT> {};
template <>
struct Traversable<TyCon<OnlyS>> : BoxTraversable<OnlyS> {};
template <>
struct Traversable<TyCon<Neither>> : BoxTraversable<Neither> {};
// Supplies traverse1 only; sequence1 is left to the defaults, which take this type as a parameter
// so they can call back into it.
template <>
struct sg::Traversable1<TyCon<OnlyT>> : sg::Traversable1Defaults<sg::Traversable1<TyCon<OnlyT>>, TyCon<OnlyT>> {
  template <class F, class Fn, class A>
  static auto traverse1(Fn&& h, const OnlyT<A>& x) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return Functor<F>::fmap([](const B& b) { return OnlyT<B>{b}; }, std::invoke(h, x.v));
  }
};
template <>
struct sg::Traversable1<TyCon<OnlyS>> : sg::Traversable1Defaults<sg::Traversable1<TyCon<OnlyS>>, TyCon<OnlyS>> {
  // Counts runs of sequence1, so that a test can see traverse1 reach it by way of the defaults.
  static inline int sequences = 0;
  template <class F, class FB>
  static auto sequence1(const OnlyS<FB>& x) {
    ++sequences;
    return Functor<F>::fmap([](const ArgOf<FB>& b) { return OnlyS<ArgOf<FB>>{b}; }, x.v);
  }
};
// Defines neither function. The specialization still compiles, and the concept is what turns it
// down.
template <>
struct sg::Traversable1<TyCon<Neither>> : sg::Traversable1Defaults<sg::Traversable1<TyCon<Neither>>, TyCon<Neither>> {};
// sequence1 is present, so the missing Traversable is the one reason left for the concept to
// reject this box.
template <>
struct sg::Traversable1<TyCon<Untraversed>>
    : sg::Traversable1Defaults<sg::Traversable1<TyCon<Untraversed>>, TyCon<Untraversed>> {
  template <class F, class FB>
  static auto sequence1(const Untraversed<FB>& x) {
    return Functor<F>::fmap([](const ArgOf<FB>& b) { return Untraversed<ArgOf<FB>>{b}; }, x.v);
  }
};
// Bitraversable1 of a pair-like box through bisequence1 alone.
namespace test_semigroupoids_traverse1 {
template <class A, class B>
struct Two {
  A a;
  B b;
  friend bool operator==(const Two&, const Two&) = default;
};
}  // namespace test_semigroupoids_traverse1
using namespace test_semigroupoids_traverse1;
template <>
struct Bifunctor<TyCon2<Two>> : BifunctorDefaults<Bifunctor<TyCon2<Two>>, TyCon2<Two>> {
  template <class F, class G, class A, class B>
  static Two<ResultOf<F&, const A&>, ResultOf<G&, const B&>> bimap(F&& f, G&& g, const Two<A, B>& x) {
    return {std::invoke(f, x.a), std::invoke(g, x.b)};
  }
};
template <>
struct Bifoldable<TyCon2<Two>> : BifoldableDefaults<Bifoldable<TyCon2<Two>>, TyCon2<Two>> {
  template <class F, class G, class A, class B>
  static ResultOf<F&, const A&> bifoldMap(F&& f, G&& g, const Two<A, B>& x) {
    // a comes before b, and both functions must yield the same monoid type, since f's result type
    // is used for the whole.
    return Monoid<ResultOf<F&, const A&>>::mappend(std::invoke(f, x.a), std::invoke(g, x.b));
  }
};
template <>
struct reducible::Bifoldable1<TyCon2<Two>> : reducible::Bifoldable1Defaults<reducible::Bifoldable1<TyCon2<Two>>, TyCon2<Two>> {
  template <class F, class G, class A, class B>
  static ResultOf<F&, const A&> bifoldMap1(F&& f, G&& g, const Two<A, B>& x) {
    // Both parts are present in every Two, so a Semigroup suffices and no empty value is needed.
    return Semigroup<ResultOf<F&, const A&>>::sappend(std::invoke(f, x.a), std::invoke(g, x.b));
  }
};
template <>
struct Bitraversable<TyCon2<Two>> : BitraversableDefaults<Bitraversable<TyCon2<Two>>, TyCon2<Two>> {
  template <class G, class F, class H, class A, class B>
  static auto bitraverse(F&& f, H&& h, const Two<A, B>& x) {
    using C = ArgOf<ResultOf<F&, const A&>>;
    using D = ArgOf<ResultOf<H&, const B&>>;
    return Applicative<G>::liftA2([](const C& c, const D& d) { return Two<C, D>{c, d}; }, std::invoke(f, x.a),
                                  std::invoke(h, x.b));
  }
};
template <>
struct sg::Bitraversable1<TyCon2<Two>> : sg::Bitraversable1Defaults<sg::Bitraversable1<TyCon2<Two>>, TyCon2<Two>> {
  template <class F, class FA, class FB>
  static auto bisequence1(const Two<FA, FB>& x) {
    using A = ArgOf<FA>;
    using B = ArgOf<FB>;
    // Joins the two effects, x.a's first, and rebuilds the pair; bitraverse1 isn't given here and
    // has to come from the defaults.
    return sg::detail::combineWith<F>([](const A& a, const B& b) { return Two<A, B>{a, b}; }, x.a, x.b);
  }
};
namespace test_semigroupoids_traverse1 {

static_assert(sg::IsTraversable1<TyCon<OnlyT>> && sg::IsTraversable1<TyCon<OnlyS>>);
static_assert(!sg::IsTraversable1<TyCon<Neither>>, "neither traverse1 nor sequence1: not Traversable1");
static_assert(!sg::IsTraversable1<TyCon<Untraversed>>, "a Traversable1 needs the container's Traversable");
static_assert(sg::IsBitraversable1<TyCon2<Two>> && sg::IsBitraversable1<TyCon2<std::pair>>);
// A List can be empty, which leaves no effect to start from without a unit, so it is rejected.
static_assert(sg::IsTraversable1<TyCon<NonEmpty>> && !sg::IsTraversable1<TyCon<List>>);

TEST(Traversable1Defaults, EachOfThePairThroughTheOther) {
  // OnlyT has no sequence1 of its own, so this goes through traverse1 with the stored Maybe passed
  // along as it is.
  auto s = sg::sequence1(OnlyT<Maybe<Int>>{Just(Int(3))});
  EXPECT_EQ(s, Just(OnlyT<Int>{3}));
  // The counter is static and outlives a single test, so the check is on the increase, not the
  // total.
  int before = sg::Traversable1<TyCon<OnlyS>>::sequences;
  auto t = sg::traverse1(half, OnlyS<Int>{8});  // maps with h, then sequence1
  EXPECT_EQ(t, Just(OnlyS<Int>{4}));
  EXPECT_EQ(sg::Traversable1<TyCon<OnlyS>>::sequences, before + 1);
  // The first part, 1, is logged as 1 and becomes 10; the second, 2, is logged as 102 and stays 2.
  // The log order shows that a's effect runs first.
  auto log = sg::bitraverse1(mark, mark100, Two<Int, Int>{1, 2});  // bimap, then bisequence1
  EXPECT_EQ(marksOf(log.marks), (Ints{1, 102}));
  EXPECT_EQ(log.value, (Two<Int, Int>{10, 2}));
}

}  // namespace test_semigroupoids_traverse1
}  // namespace strata
