// Filtering through the wrappers, MaybeT and the functor combinators.
#include "laws.hpp"

namespace strata::cullable {
namespace test_combinators {

using namespace test;
using TL = TyCon<List>;

TEST(CombinatorLaws, OverEachWrapper) {
  List<Int> xs{6, 3, -4, 9, 12, 1, 0, 8};
  auto asList = [](const auto& c) { return elems(c); };
  checkLaws(Compose<TL, TyMaybe, Int>{List<Maybe<Int>>{Just(Int(4)), Nothing, Just(Int(3)), Just(Int(6))}}, asList);
  checkLaws(functor::Product<TL, TyMaybe, Int>{xs, Just(Int(2))}, asList);
  checkLaws(functor::Sum<TL, TyMaybe, Int>(functor::InL<List<Int>>{xs}), asList);
  checkLaws(functor::Sum<TL, TyMaybe, Int>(functor::InR<Maybe<Int>>{Just(Int(8))}), asList);
  checkLaws(MaybeT<TL, Int>{List<Maybe<Int>>{Just(Int(2)), Nothing, Just(Int(5))}}, asList);
  checkLaws(IdentityT<TL, Int>{xs}, asList);
  checkLaws(Backwards<TL, Int>{xs}, asList);
  checkLaws(ZipList<Int>{xs}, asList);
}

TEST(CombinatorEffects, ReverseRunsFromTheLastProductLeftFirst) {
  List<Int> xs{1, 2, 3, 4};
  auto f = [](Int x) { return W<Maybe<Int>>(std::to_string(x), x % 2 == 0 ? Just(x) : Maybe<Int>()); };
  auto r = cullable::wither(f, Reverse<TL, Int>{xs});
  EXPECT_EQ(r.first, "4321");
  EXPECT_EQ(r.second.getReverse, (List<Int>{2, 4}));
  auto p = cullable::wither(f, functor::Product<TL, TL, Int>{xs, List<Int>{5, 6}});
  EXPECT_EQ(p.first, "123456");
  EXPECT_EQ(p.second.snd, (List<Int>{6}));
}

TEST(CombinatorEffects, WrappersKeepTheirComponentsLoops) {
  // IdentityT's witherM is the list's bind loop: it stops at the failure.
  int calls = 0;
  auto f = [&calls](Int x) -> Maybe<Maybe<Int>> {
    ++calls;
    if (x < 0) return Nothing;
    return Just(Just(x));
  };
  EXPECT_EQ(cullable::witherM(f, IdentityT<TL, Int>{List<Int>{1, -1, 2, 3}}), Nothing);
  EXPECT_EQ(calls, 2);
  // So are the inner lists' of a Compose (the outer list through mapM), and
  // each component's of a Product: the first component's loop stops, the
  // second's still runs, as liftA2 of Maybe combines them.
  calls = 0;
  EXPECT_EQ(cullable::witherM(f, Compose<TL, TL, Int>{List<List<Int>>{{1, -1, 2}, {3}}}), Nothing);
  EXPECT_EQ(calls, 3);
  calls = 0;
  EXPECT_EQ(cullable::witherM(f, functor::Product<TL, TL, Int>{List<Int>{-1, 2}, List<Int>{3, -2, 4}}), Nothing);
  EXPECT_EQ(calls, 3);
  calls = 0;
  EXPECT_EQ(cullable::witherM(f, functor::Sum<TL, TL, Int>(functor::InR<List<Int>>{List<Int>{3, -2, 4}})), Nothing);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(cullable::witherM(f, functor::Sum<TL, TL, Int>(functor::InL<List<Int>>{List<Int>{5}})).value().inL(), (List<Int>{5}));
}

TEST(CombinatorIndices, PairsAndEithers) {
  Compose<TL, TL, Int> c{List<List<Int>>{{1, 2}, {3}, {4, 5, 6}}};
  auto diag = cullable::ifilter([](const std::pair<Int, Int>& ij, Int) { return ij.first == ij.second; }, c);
  EXPECT_EQ(diag.getCompose, (List<List<Int>>{{1}, {}, {6}}));
  auto iw = cullable::iwither(
      [](const std::pair<Int, Int>& ij, Int x) {
        return W<Maybe<Int>>(std::to_string(ij.first) + std::to_string(ij.second), ij.second == 0 ? Just(x) : Maybe<Int>());
      },
      c);
  EXPECT_EQ(iw.first, "000110202122");
  EXPECT_EQ(iw.second.getCompose, (List<List<Int>>{{1}, {3}, {4}}));
  functor::Product<TL, TL, Int> p{List<Int>{7, 8}, List<Int>{9}};
  using E = Either<Int, Int>;
  auto rights = cullable::ifilter([](const E& e, Int) { return !e.isLeft() || e.left() == 1; }, p);
  EXPECT_EQ(rights.fst, (List<Int>{8}));
  EXPECT_EQ(rights.snd, (List<Int>{9}));
  EXPECT_EQ(cullable::ifilter([](Int i, Int) { return i > 0; }, Reverse<TL, Int>{List<Int>{1, 2}}).getReverse, (List<Int>{2}));
}

}  // namespace test_combinators
}  // namespace strata::cullable
