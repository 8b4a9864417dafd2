// Filtering through the wrappers, MaybeT and the functor combinators.
#include "Data/Cullable.hpp"
#include "laws.hpp"

namespace strata::cullable {
namespace {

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

}  // namespace
}  // namespace strata::cullable

namespace strata::cullable {
namespace {

// A traversal over the second components of pairs only, last pair first.
struct Seconds {
  template <class G, class Fn, class A>
  auto apply(Fn&& f, const List<std::pair<Int, A>>& ps) const {
    using B = ArgOf<ArgOf<ResultOf<Fn&, const A&>>>;
    using P = std::pair<Int, B>;
    App<G, List<P>> acc = Applicative<G>::pure(List<P>());
    for (const auto& p : ps)  // each new action goes in front: the last pair's runs first
      acc = Applicative<G>::liftA2([k = p.first](const Maybe<B>& b, const List<P>& r) { return b ? cons(P(k, *b), r) : r; },
                                   std::invoke(f, p.second), acc);
    return Functor<G>::fmap([](const List<P>& r) { return reverse(r); }, acc);
  }
};

TEST(TraversalsOf, ThroughAnyFilterLikeTraversal) {
  List<Int> xs{3, 1, 3, 2, 1};
  EXPECT_EQ(mapMaybeOf(withered, halfEven, List<Int>{2, 3, 4}), (List<Int>{1, 2}));
  EXPECT_EQ(filterOf(withered, [](Int x) { return x > 1; }, xs), (List<Int>{3, 3, 2}));
  EXPECT_EQ(catMaybesOf(withered, List<Maybe<Int>>{Just(Int(1)), Nothing}), (List<Int>{1}));
  EXPECT_EQ(ordNubOf(withered, xs), (List<Int>{3, 1, 2}));
  EXPECT_EQ(hashNubOf(withered, xs), (List<Int>{3, 1, 2}));
  auto f = [](Int x) { return W<Maybe<Int>>("v", halfEven(x)); };
  EXPECT_EQ((forMaybeOf<TyCon<std::pair, String>>(witherOf(withered), xs, f)), cullable::wither(f, xs));
  using P = std::pair<Int, Int>;
  List<P> ps{{1, 7}, {2, 8}, {3, 7}};
  // The traversal runs the last pair first: its 7 is the one kept.
  EXPECT_EQ(ordNubOf<Int>(Seconds{}, ps), (List<P>{{2, 8}, {3, 7}}));
  EXPECT_EQ(filterOf(Seconds{}, [](Int) { return false; }, ps), List<P>());
  auto logged = filterAOf<TyCon<std::pair, String>>(Seconds{}, [](Int x) { return W<bool>(std::to_string(x), x > 7); }, ps);
  EXPECT_EQ(logged, W<List<P>>("787", (List<P>{{2, 8}})));
  EXPECT_EQ(filterOf(withered, [](Int) { return true; }, List<Int>()), List<Int>());
}

}  // namespace
}  // namespace strata::cullable

namespace strata::cullable {
namespace {

TEST(WrappedFoldableFilters, ThroughFoldAndAlternative) {
  List<Int> xs{6, 3, -4, 9, 12, 1, 0, 8};
  checkLaws(wrapFilterable(xs), [](const auto& c) { return elems(c.unwrapFoldable); });
  EXPECT_EQ(cullable::mapMaybe(halfEven, wrapFilterable(Just(Int(4)))).unwrapFoldable, Just(Int(2)));
  EXPECT_EQ(cullable::mapMaybe(halfEven, wrapFilterable(Just(Int(3)))).unwrapFoldable, Maybe<Int>());
  EXPECT_TRUE(cullable::filter([](Int) { return true; }, wrapFilterable(List<Int>())).unwrapFoldable.null());
  // Indices are the list's own, dropped elements counted.
  EXPECT_EQ(cullable::ifilter([](Int i, Int) { return i % 2 == 1; }, wrapFilterable(List<Int>{10, 20, 30, 40})).unwrapFoldable,
            (List<Int>{20, 40}));
}

}  // namespace
}  // namespace strata::cullable
