#include <gtest/gtest.h>

#include "Data/Semigroup/Bifoldable.hpp"
#include "Data/Semigroup/Foldable.hpp"
#include "Data/Semigroup/Traversable.hpp"
#include "log_effect.hpp"

#include <string>

namespace strata {
using namespace logtest;

namespace {

std::pair<List<Int>, Int> tell(Int x) { return {List<Int>{x}, x + 1}; }
Maybe<Int> half(Int x) { return x % 2 == 0 ? Just(x / 2) : Maybe<Int>(); }

// identity, naturality (Log -> writer), composition (writer then Maybe through
// Compose), sequence1 as traverse1 of the identity, foldMap1Default as foldMap1.
template <class TA>
void traversable1Laws(const TA& x) {
  using T = TagOf<TA>;
  using Tr = sg::Traversable1<T>;
  EXPECT_EQ(Tr::template traverse1<TyIdentity>([](Int a) { return Identity<Int>(a); }, x), Identity<TA>(x));

  auto viaLog = toWriter(Tr::template traverse1<TyCon<Log>>(mark, x));
  auto direct = Tr::template traverse1<Writer>([](Int a) { return toWriter(mark(a)); }, x);
  EXPECT_EQ(marksOf(viaLog.first), marksOf(direct.first));
  EXPECT_EQ(viaLog.second, direct.second);

  using C = TyCon<Compose, Writer, TyMaybe>;
  auto composed = Tr::template traverse1<C>(
      [](Int a) {
        auto w = tell(a);
        return Compose<Writer, TyMaybe, Int>(std::pair<List<Int>, Maybe<Int>>(w.first, half(w.second)));
      },
      x);
  auto outer = Tr::template traverse1<Writer>(tell, x);
  auto inner = Tr::template traverse1<TyMaybe>(half, outer.second);
  EXPECT_EQ(marksOf(composed.getCompose.first), marksOf(outer.first));
  EXPECT_EQ(composed.getCompose.second, inner);

  auto effects = Functor<T>::fmap([](Int a) { return half(a * 2); }, x);
  EXPECT_EQ(Tr::template sequence1<TyMaybe>(effects), Tr::template traverse1<TyMaybe>([](Int a) { return half(a * 2); }, x));

  auto one = [](Int a) { return List<Int>{a}; };
  EXPECT_EQ(marksOf(sg::foldMap1Default(one, x)), marksOf(reducible::foldMap1(one, x)));
}

using NE = NonEmpty<Int>;
using tree::Tree;
Tree<Int> sampleTree() {  // 1 [2 [4], 3]
  return Tree<Int>(1, List<Tree<Int>>{Tree<Int>(2, List<Tree<Int>>{Tree<Int>(4)}), Tree<Int>(3)});
}

TEST(Traversable1Laws, EveryImplementationInTheTable) {
  traversable1Laws(NE{1, 2, 3});
  traversable1Laws(NE{4});
  traversable1Laws(sampleTree());
  traversable1Laws(Identity<Int>(6));
  traversable1Laws(std::pair<String, Int>("k", 8));
  traversable1Laws(Compose<TyCon<NonEmpty>, TyCon<NonEmpty>, Int>(NonEmpty<NE>{NE{1, 2}, NE{3}}));
  traversable1Laws(functor::Product<TyIdentity, TyCon<NonEmpty>, Int>(Identity<Int>(2), NE{3, 4}));
  traversable1Laws(functor::Sum<TyIdentity, TyCon<NonEmpty>, Int>(functor::InR<NE>(NE{5, 6})));
  traversable1Laws(Lift<TyCon<NonEmpty>, Int>(Other<NE>(NE{7, 8})));
  traversable1Laws(Lift<TyCon<NonEmpty>, Int>(Pure<Int>(9)));
  traversable1Laws(Join<TyCon2<std::pair>, Int>(std::pair<Int, Int>(2, 3)));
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
template <template <class> class B>
struct BoxFunctor : FunctorDefaults<BoxFunctor<B>, TyCon<B>> {
  template <class Fn, class A>
  static B<ResultOf<Fn&, const A&>> fmap(Fn&& f, const B<A>& x) {
    return {std::invoke(f, x.v)};
  }
};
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
}  // namespace
#define STRATA_BOX(B)                                                          \
  template <>                                                                  \
  struct Functor<TyCon<B>> : BoxFunctor<B> {};                                 \
  template <>                                                                  \
  struct Foldable<TyCon<B>> : BoxFoldable<B> {};                               \
  template <>                                                                  \
  struct reducible::Foldable1<TyCon<B>> : BoxFoldable1<B> {};
STRATA_BOX(OnlyT)
STRATA_BOX(OnlyS)
STRATA_BOX(Neither)
#undef STRATA_BOX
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
  static inline int sequences = 0;
  template <class F, class FB>
  static auto sequence1(const OnlyS<FB>& x) {
    ++sequences;
    return Functor<F>::fmap([](const ArgOf<FB>& b) { return OnlyS<ArgOf<FB>>{b}; }, x.v);
  }
};
template <>
struct sg::Traversable1<TyCon<Neither>> : sg::Traversable1Defaults<sg::Traversable1<TyCon<Neither>>, TyCon<Neither>> {};
// Bitraversable1 of a pair-like box through bisequence1 alone.
template <class A, class B>
struct Two {
  A a;
  B b;
  friend bool operator==(const Two&, const Two&) = default;
};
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
    return Monoid<ResultOf<F&, const A&>>::mappend(std::invoke(f, x.a), std::invoke(g, x.b));
  }
};
template <>
struct reducible::Bifoldable1<TyCon2<Two>> : reducible::Bifoldable1Defaults<reducible::Bifoldable1<TyCon2<Two>>, TyCon2<Two>> {
  template <class F, class G, class A, class B>
  static ResultOf<F&, const A&> bifoldMap1(F&& f, G&& g, const Two<A, B>& x) {
    return Semigroup<ResultOf<F&, const A&>>::sappend(std::invoke(f, x.a), std::invoke(g, x.b));
  }
};
template <>
struct sg::Bitraversable1<TyCon2<Two>> : sg::Bitraversable1Defaults<sg::Bitraversable1<TyCon2<Two>>, TyCon2<Two>> {
  template <class F, class FA, class FB>
  static auto bisequence1(const Two<FA, FB>& x) {
    using A = ArgOf<FA>;
    using B = ArgOf<FB>;
    return sg::detail::combineWith<F>([](const A& a, const B& b) { return Two<A, B>{a, b}; }, x.a, x.b);
  }
};
namespace {

static_assert(sg::IsTraversable1<TyCon<OnlyT>> && sg::IsTraversable1<TyCon<OnlyS>>);
static_assert(!sg::IsTraversable1<TyCon<Neither>>, "neither traverse1 nor sequence1: not Traversable1");
static_assert(sg::IsBitraversable1<TyCon2<Two>> && sg::IsBitraversable1<TyCon2<std::pair>>);
static_assert(sg::IsTraversable1<TyCon<NonEmpty>> && !sg::IsTraversable1<TyCon<List>>);

TEST(Traversable1Defaults, EachOfThePairThroughTheOther) {
  auto s = sg::sequence1(OnlyT<Maybe<Int>>{Just(Int(3))});
  EXPECT_EQ(s, Just(OnlyT<Int>{3}));
  int before = sg::Traversable1<TyCon<OnlyS>>::sequences;
  auto t = sg::traverse1(half, OnlyS<Int>{8});  // maps with h, then sequence1
  EXPECT_EQ(t, Just(OnlyS<Int>{4}));
  EXPECT_EQ(sg::Traversable1<TyCon<OnlyS>>::sequences, before + 1);
  auto log = sg::bitraverse1(mark, mark100, Two<Int, Int>{1, 2});  // bimap, then bisequence1
  EXPECT_EQ(marksOf(log.marks), (Ints{1, 102}));
  EXPECT_EQ(log.value, (Two<Int, Int>{10, 2}));
}

// --- Order of effects -----------------------------------------------------------

template <class TA>
Ints traversalMarks(const TA& x) {
  return marksOf(sg::Traversable1<TagOf<TA>>::template traverse1<TyCon<Log>>(mark, x).marks);
}

TEST(Traversable1Order, EffectsInEachStructuresOrder) {
  struct Case {
    const char* what;
    Ints got, want;
  } cases[] = {
      {"list", traversalMarks(NE{1, 2, 3}), {1, 2, 3}},
      {"one-element list", traversalMarks(NE{7}), {7}},
      {"Backwards keeps the order", traversalMarks(Backwards<TyCon<NonEmpty>, Int>(NE{1, 2, 3})), {1, 2, 3}},
      {"tree, pre-order", traversalMarks(sampleTree()), {1, 2, 4, 3}},
      {"complex, real part first", traversalMarks(Complex<Int>(1, 2)), {1, 2}},
      {"product, first part first",
       traversalMarks(functor::Product<TyCon<NonEmpty>, TyIdentity, Int>(NE{1, 2}, Identity<Int>(3))),
       {1, 2, 3}},
      {"compose, flattened", traversalMarks(Compose<TyCon<NonEmpty>, TyCon<NonEmpty>, Int>(NonEmpty<NE>{NE{1, 2}, NE{3}})),
       {1, 2, 3}},
      {"sum, the side present", traversalMarks(functor::Sum<TyIdentity, TyCon<NonEmpty>, Int>(functor::InL<Identity<Int>>(Identity<Int>(5)))),
       {5}},
      {"join, both sides", traversalMarks(Join<TyCon2<std::pair>, Int>(std::pair<Int, Int>(1, 2))), {1, 2}},
      {"traverse1_", marksOf(sg::traverse1_(mark, NE{1, 2, 3}).marks), {1, 2, 3}},
      {"sequenceA1_", marksOf(sg::sequenceA1_(NonEmpty<Log<Int>>{mark(4), mark(5)}).marks), {4, 5}},
      {"bitraverse1_", marksOf(sg::bitraverse1_(mark, mark100, std::pair<Int, Int>(1, 2)).marks), {1, 102}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(sg::traverse1_(mark, NE{1, 2}).value, unit);
}

// Reverse runs through Backwards: effects from the right, results in place.
TEST(Traversable1Order, ReverseRecordsFromTheRight) {
  auto r = sg::traverse1At<Writer>([](Int x) { return toWriter(mark(x)); }, Reverse<TyCon<NonEmpty>, Int>(NE{1, 2, 3}));
  EXPECT_EQ(marksOf(r.first), (Ints{3, 2, 1}));
  EXPECT_EQ(r.second.getReverse, (NE{10, 20, 30}));
}

TEST(Bitraversable1Order, SidesAndWrappers) {
  auto pair = sg::bitraverse1(mark, mark100, std::pair<Int, Int>(1, 2));
  EXPECT_EQ(marksOf(pair.marks), (Ints{1, 102}));
  EXPECT_EQ(pair.value, (std::pair<Int, Int>(10, 2)));

  // Flip of (a, b): k on a first, then h on b.
  auto flip = sg::bitraverse1(mark, mark100, Flip<TyCon2<std::pair>, Int, Int>(std::pair<Int, Int>(1, 2)));
  EXPECT_EQ(marksOf(flip.marks), (Ints{101, 2}));
  EXPECT_EQ(flip.value.runFlip, (std::pair<Int, Int>(1, 20)));

  // The leading component of a triple is kept, never handed to a function.
  auto triple = sg::bitraverse1(mark, mark100, std::tuple<String, Int, Int>("x", 1, 2));
  EXPECT_EQ(marksOf(triple.marks), (Ints{1, 102}));
  EXPECT_EQ(triple.value, (std::tuple<String, Int, Int>("x", 10, 2)));

  auto left = sg::bitraverse1(mark, mark100, Either<Int, Int>(Left(Int(3))));
  auto right = sg::bitraverse1(mark, mark100, Either<Int, Int>(Right(Int(3))));
  EXPECT_EQ(marksOf(left.marks), (Ints{3}));
  EXPECT_EQ(marksOf(right.marks), (Ints{103}));

  auto refuse = [](Int) -> Log<Int> { throw std::logic_error("not to be called"); };
  EXPECT_EQ(marksOf(sg::bitraverse1(mark, refuse, Clown<TyCon<NonEmpty>, Int, Int>(NE{1, 2})).marks), (Ints{1, 2}));
  EXPECT_EQ(marksOf(sg::bitraverse1(refuse, mark, Joker<TyCon<NonEmpty>, Int, Int>(NE{1, 2})).marks), (Ints{1, 2}));
  EXPECT_EQ(marksOf(sg::bitraverse1(refuse, mark, tagged::Tagged<Int, Int>(4)).marks), (Ints{4}));
  EXPECT_EQ(marksOf(sg::bitraverse1(mark, refuse, Const<Int, Int>(4)).marks), (Ints{4}));

  auto biff = sg::bitraverse1(mark, mark100, Biff<TyCon2<std::pair>, TyCon<NonEmpty>, TyIdentity, Int, Int>(
                                                  std::pair<NE, Identity<Int>>(NE{1, 2}, Identity<Int>(3))));
  EXPECT_EQ(marksOf(biff.marks), (Ints{1, 2, 103}));
  auto tannen = sg::bitraverse1(mark, mark100, Tannen<TyCon<NonEmpty>, TyCon2<std::pair>, Int, Int>(
                                                   NonEmpty<std::pair<Int, Int>>{{1, 2}, {3, 4}}));
  EXPECT_EQ(marksOf(tannen.marks), (Ints{1, 102, 3, 104}));
  auto product = sg::bitraverse1(mark, mark100, bifunctor::Product<TyCon2<std::pair>, TyCon2<Arg>, Int, Int>(
                                                    std::pair<Int, Int>(1, 2), Arg<Int, Int>(3, 4)));
  EXPECT_EQ(marksOf(product.marks), (Ints{1, 102, 3, 104}));
}

}  // namespace
}  // namespace strata
