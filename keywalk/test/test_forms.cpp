// Indexed walks of the generic representation forms, each as its twin.
#include <gtest/gtest.h>

#include "strata/Data/Foldable/WithIndex.hpp"

namespace strata::keywalk {
namespace test_forms {

using generics::Par1;
using generics::Rec1;
using RL = Rec1<List<Int>>;
using TyRL = generics::TyRec1<TyCon<List>>;
using E = Either<Int, Int>;

// A product of two lists must index as the functor pair does: Left with a position for the first
// list, Right with a position for the second.
TEST(FormsIndexed, ProductAsThePairOfFunctors) {
  generics::Product<RL, RL> p{RL{{10, 20}}, RL{{30}}};
  using F = generics::TyProduct<TyRL, TyRL>;
  // The walks below take only the value, so the instance has to be found from its type. This pins
  // the tag that the lookup arrives at.
  static_assert(std::same_as<TagOf<decltype(p)>, F>);
  auto r = keywalk::ifoldr([](const E& k, Int x, const Lazy<String>& rest) { return show(k) + "," + std::to_string(x) + ";" + *rest; },
                           String(), p);
  EXPECT_EQ(r, "Left 0,10;Left 1,20;Right 0,30;");
  // Built from the other end, the string still names the indices in the same order, since a left
  // fold appends as it goes.
  auto l = keywalk::ifoldl([](const E& k, String acc, Int) { return acc + show(k) + ";"; }, String(), p);
  EXPECT_EQ(l, "Left 0;Left 1;Right 0;");
  // The sign depends only on the side, so 30 turns into -30 because its index is a Right.
  auto m = keywalk::imap([](const E& k, Int x) { return k.isLeft() ? x : -x; }, p);
  EXPECT_EQ(m.second.unRec1, (List<Int>{-30}));
  using W = std::pair<String, Int>;
  // The log proves that the effects of the first list come before those of the second.
  auto t = keywalk::itraverse([](const E&, Int x) { return W(std::to_string(x), x); }, p);
  EXPECT_EQ(t.first, "102030");
  EXPECT_EQ(t.second.first.unRec1, (List<Int>{10, 20}));
}

// Each form brings its own index type: a side for the sum, a pair of positions for the
// composition, and Unit for the single parameter.
TEST(FormsIndexed, SumCompositionAndParameter) {
  using S = generics::Sum<generics::U1, RL>;
  S s = generics::R1<RL>{RL{{10}}};
  // The instance is named by its tag. U1 has no elements, so the left half of the index is Void
  // and only a Right can occur.
  auto m = FunctorWithIndex<generics::TySum<generics::TyU1, TyRL>>::imap([](const Either<Void, Int>& k, Int) { return k.isRight(); }, s);
  ASSERT_FALSE(m.isL1());
  EXPECT_EQ(m.r1().unRec1, (List<Bool>{true}));

  // The outer position comes first and the inner one starts afresh: the lone 30 has index (1, 0).
  generics::Comp1<List<RL>> c{List<RL>{RL{{10, 20}}, RL{{30}}}};
  using P = std::pair<Int, Int>;
  auto ps = keywalk::ifoldMap([](const P& k, Int) { return List<P>{k}; }, c);
  EXPECT_EQ(ps, (List<P>{P(0, 0), P(0, 1), P(1, 0)}));

  // Exactly one element is held, so the position carries no information. Both the map and the fold
  // give 4 + 1 = 5.
  Par1<Int> x{4};
  EXPECT_EQ(keywalk::imap([](Unit, Int v) { return v + 1; }, x).unPar1, 5);
  EXPECT_EQ(keywalk::ifoldr([](Unit, Int v, const Lazy<Int>& r) { return v + *r; }, Int(1), x), 5);
}

// The empty form and the constant form hold no elements, which their index type Void expresses.
// The counter confirms that nothing is called.
TEST(FormsIndexed, FormsWithoutElementsNeverCallTheFunction) {
  Int calls = 0;
  auto f = [&calls](const Void&, Int) { ++calls; return Sum<Int>(1); };
  EXPECT_EQ(FoldableWithIndex<generics::TyU1>::ifoldMap(f, generics::U1{}).getSum, 0);
  // The step would hand on the rest, but it is not reached, so the result is the initial 7.
  EXPECT_EQ(FoldableWithIndex<generics::TyK1<String>>::ifoldr([](const Void&, Int, const Lazy<Int>& r) { return *r; }, Int(7),
                                                             generics::K1<String>{"k"}),
            7);
  // Reusing f, whose result is a Sum, changes the element type while the constant "k" is carried
  // across.
  EXPECT_EQ(FunctorWithIndex<generics::TyK1<String>>::imap(f, generics::K1<String>{"k"}).unK1, "k");
  // The effect is given explicitly as a template argument. Without elements the form is simply
  // wrapped, so the result is present.
  EXPECT_EQ(TraversableWithIndex<generics::TyU1>::itraverse<TyMaybe>([](const Void&, Int x) { return Just(x); }, generics::U1{}),
            Just(generics::U1{}));
  EXPECT_EQ(calls, 0);
}

}  // namespace test_forms
}  // namespace strata::keywalk
