// Filtering through filter-like traversals and through WrappedFoldable.
#include "strata/Data/Cullable.hpp"
#include "laws.hpp"

namespace strata::cullable {
namespace test_traversals {
using namespace test;
}  // namespace test_traversals
}  // namespace strata::cullable

namespace strata::cullable {
namespace test_traversals {

// A traversal over the second components of pairs only, last pair first.
struct Seconds {
  // G is named by the caller and the rest is deduced. The function returns an action holding
  // Maybe<B>, so two ArgOf steps lead from its result type to B.
  template <class G, class Fn, class A>
  auto apply(Fn&& f, const List<std::pair<Int, A>>& ps) const {
    using B = ArgOf<ArgOf<ResultOf<Fn&, const A&>>>;
    using P = std::pair<Int, B>;
    // With no pairs this value is the whole result: an empty list and no effect.
    App<G, List<P>> acc = Applicative<G>::pure(List<P>());
    // The function itself is called first pair first; it is the effects of the returned actions
    // that run in reverse. The key is copied into the combining function, as an action may run
    // after the loop has moved on. A dropped element leaves r as it is.
    for (const auto& p : ps)  // each new action goes in front: the last pair's runs first
      acc = Applicative<G>::liftA2([k = p.first](const Maybe<B>& b, const List<P>& r) { return b ? cons(P(k, *b), r) : r; },
                                   std::invoke(f, p.second), acc);
    // The loop puts later pairs at the front, so {1, 2, 3} has been gathered as {3, 2, 1}.
    // Reversing inside G restores the order of the input without touching that of the effects.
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
  // The whole pair is compared, so the log must match as well as the kept elements: one "v" for
  // each of the five, dropped or not.
  EXPECT_EQ((forMaybeOf<TyCon<std::pair, String>>(witherOf(withered), xs, f)), cullable::wither(f, xs));
  using P = std::pair<Int, Int>;
  List<P> ps{{1, 7}, {2, 8}, {3, 7}};
  // The traversal runs the last pair first: its 7 is the one kept.
  EXPECT_EQ(ordNubOf<Int>(Seconds{}, ps), (List<P>{{2, 8}, {3, 7}}));
  EXPECT_EQ(filterOf(Seconds{}, [](Int) { return false; }, ps), List<P>());
  // Logs 7, 8, 7 from the last pair to the first, although 8 alone passes the test.
  auto logged = filterAOf<TyCon<std::pair, String>>(Seconds{}, [](Int x) { return W<bool>(std::to_string(x), x > 7); }, ps);
  EXPECT_EQ(logged, W<List<P>>("787", (List<P>{{2, 8}})));
  EXPECT_EQ(filterOf(withered, [](Int) { return true; }, List<Int>()), List<Int>());
}


TEST(TraversalsOf, PeatReplaysAtAnyActionType) {
  List<Int> xs{6, 3, -4, 9, 12};
  // The clone is not tied to an action type: the same object is run below in Identity and then in
  // the writer.
  auto cloned = cloneFilter(withered);
  EXPECT_EQ(cloned.apply<TyIdentity>([](Int x) { return Identity(halfEven(x)); }, xs).runIdentity,
            mapMaybeOf(withered, halfEven, xs));
  auto logged = [](Int x) { return W<Maybe<Int>>(std::to_string(x) + ",", halfEven(x)); };
  EXPECT_EQ((cloned.apply<TyCon<std::pair, String>>(logged, xs)), cullable::wither(logged, xs));
  // The order of the cloned traversal's combination is kept: last pair first.
  using P = std::pair<Int, Int>;
  List<P> ps{{1, 7}, {2, 8}, {3, 9}};
  // Dropping the middle pair shows both orders at once: the log reads 9, 8, 7 while the survivors
  // stay as 1, 3.
  auto f = [](Int x) { return W<Maybe<Int>>(std::to_string(x), x == 8 ? Maybe<Int>() : Just(x)); };
  EXPECT_EQ((cloneFilter<Int>(Seconds{}).apply<TyCon<std::pair, String>>(f, ps)), W<List<P>>("987", (List<P>{{1, 7}, {3, 9}})));
  // pure never calls the element function; both operands of liftA2 get the same one.
  using Pt = TyCon<Peat, Int, Int>;
  int calls = 0;
  auto counting = [&calls](Int x) { ++calls; return W<Maybe<Int>>(std::to_string(x), Just(x)); };
  // A Peat with no element to visit, so running it leaves the log empty and the call count at 0.
  auto none = Applicative<Pt>::pure(String("p"));
  EXPECT_EQ((runPeat<TyCon<std::pair, String>>(none, counting)), W<String>("", "p"));
  EXPECT_EQ(calls, 0);
  auto one = [](Int a) { return Peat<Int, Int, Maybe<Int>>::visit(a); };
  // Subtraction tells the operands apart: 5 - 2 = 3 and the log "52" both fail if they are
  // swapped. Reading *a and *b unchecked relies on the functions given to runPeat below returning
  // a present value.
  auto both = Applicative<Pt>::liftA2([](const Maybe<Int>& a, const Maybe<Int>& b) { return *a - *b; }, one(5), one(2));
  EXPECT_EQ((runPeat<TyCon<std::pair, String>>(both, counting)), W<Int>("52", 3));
  EXPECT_EQ(calls, 2);
  // Runs the same value again with another function and action type: (6 - 3) * 2 = 6. The doubling
  // applies to the combined result, not to the elements.
  EXPECT_EQ(runPeat<TyIdentity>(fmap([](Int d) { return d * 2; }, both), [](Int x) { return Identity(Just(x + 1)); }).runIdentity, 6);
}
}  // namespace test_traversals
}  // namespace strata::cullable

namespace strata::cullable {
namespace test_traversals {

TEST(WrappedFoldableFilters, ThroughFoldAndAlternative) {
  List<Int> xs{6, 3, -4, 9, 12, 1, 0, 8};
  checkLaws(wrapFilterable(xs), [](const auto& c) { return elems(c.unwrapFoldable); });
  // A Maybe shows the two outcomes in the smallest container: 4 is halved to 2, and the odd 3
  // leaves the container empty.
  EXPECT_EQ(cullable::mapMaybe(halfEven, wrapFilterable(Just(Int(4)))).unwrapFoldable, Just(Int(2)));
  EXPECT_EQ(cullable::mapMaybe(halfEven, wrapFilterable(Just(Int(3)))).unwrapFoldable, Maybe<Int>());
  EXPECT_TRUE(cullable::filter([](Int) { return true; }, wrapFilterable(List<Int>())).unwrapFoldable.null());
  // Indices are the list's own, dropped elements counted.
  EXPECT_EQ(cullable::ifilter([](Int i, Int) { return i % 2 == 1; }, wrapFilterable(List<Int>{10, 20, 30, 40})).unwrapFoldable,
            (List<Int>{20, 40}));
  // The rest is filtered only when read: an endless list gives its first results.
  EXPECT_EQ(take(3, cullable::mapMaybe(halfEven, wrapFilterable(rangeFrom(Int(1)))).unwrapFoldable), (List<Int>{1, 2, 3}));
  // Indices 0 and 3 pass, and here they equal the elements, as the list counts from 0.
  EXPECT_EQ(take(2, cullable::ifilter([](Int i, Int) { return i % 3 == 0; }, wrapFilterable(rangeFrom(Int(0)))).unwrapFoldable),
            (List<Int>{0, 3}));
}

TEST(WrappedFoldableFilters, PassesTheWrappedInterfacesThrough) {
  using WL = TyCon<WrappedFoldable, TyCon<List>>;
  using WM = TyCon<WrappedFoldable, TyMaybe>;
  EXPECT_EQ(Applicative<WL>::pure(Int(5)).unwrapFoldable, (List<Int>{5}));
  // The left operand varies slowest, as for plain lists: 1 meets 10 and 20 before 2 does.
  auto sums = Applicative<WL>::liftA2([](Int a, Int b) { return a + b; }, wrapFilterable(List<Int>{1, 2}), wrapFilterable(List<Int>{10, 20}));
  EXPECT_EQ(sums.unwrapFoldable, (List<Int>{11, 21, 12, 22}));
  // The two wrapped types choose differently: lists are appended, while a Maybe gives the first
  // present value.
  EXPECT_EQ(Alternative<WL>::alt(wrapFilterable(List<Int>{1}), wrapFilterable(List<Int>{2})).unwrapFoldable, (List<Int>{1, 2}));
  EXPECT_EQ(Alternative<WM>::alt(wrapFilterable(Maybe<Int>()), wrapFilterable(Just(Int(2)))).unwrapFoldable, Just(Int(2)));
  EXPECT_TRUE(Alternative<WL>::empty<Int>().unwrapFoldable.null());
  auto w = wrapFilterable(List<Int>{7, 8, 9});
  // The fold starts from 0 and adds index times element: 0 * 7 + 1 * 8 + 2 * 9 = 26.
  EXPECT_EQ(keywalk::ifoldr([](Int i, Int x, const Lazy<Int>& r) { return i * x + *r; }, Int(0), w), 8 + 18);
  // The three indices are below 3, so no step fails and value() has a result to return: 7 + 0, 8 +
  // 1, 9 + 2. A fourth element would make the whole traversal Nothing.
  auto t = keywalk::itraverse([](Int i, Int x) { return i < 3 ? Just(i + x) : Maybe<Int>(); }, w);
  EXPECT_EQ(t.value().unwrapFoldable, (List<Int>{7, 9, 11}));
}

}  // namespace test_traversals
}  // namespace strata::cullable
