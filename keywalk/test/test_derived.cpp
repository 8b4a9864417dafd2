// The derived indexed operations and the combinators' orders of visits and effects.
#include <gtest/gtest.h>

#include "strata/Data/Foldable/WithIndex.hpp"
#include "strata/Data/Traversable/WithIndex.hpp"

namespace strata::keywalk {
namespace test_derived {

// Every answer here is checked together with the index handed to the function, and the empty list
// at the end pins what each operation gives when the function has nothing to run on.
TEST(DerivedFolds, PredicatesSearchAndLists) {
  List<Int> xs{5, 6, 7, 6};
  // The value 6 sits at positions 1 and 3, so the test on the index is what picks out the second
  // one.
  EXPECT_TRUE(iany([](Int i, Int x) { return i == 3 && x == 6; }, xs));
  // The list has no end, so this returns only if the search stops at the first hit: position 3
  // holds 10 + 3 = 13.
  EXPECT_TRUE(iany([](Int i, Int x) { return i == 3 && x == 13; }, rangeFrom(Int(10))));
  // Positions 0 to 2 pass and position 3 fails, since 3 < 3 is false.
  EXPECT_FALSE(iall([](Int i, Int) { return i < 3; }, xs));
  // The largest element is 7 itself, which the strict comparison leaves out. The unindexed form
  // below must agree.
  EXPECT_TRUE(inone([](Int, Int x) { return x > 7; }, xs));
  EXPECT_TRUE(none([](Int x) { return x > 7; }, xs));
  // Of the two sixes the earlier one wins, and it comes back with its position.
  EXPECT_EQ(ifind([](Int, Int x) { return x == 6; }, xs), Just(std::pair<Int, Int>(1, 6)));
  // The pairs have to be produced on demand, because a full listing of an endless list would not
  // finish before take cuts it to three.
  EXPECT_EQ(take(3, itoList(rangeFrom(Int(10)))).toVector(),
            (std::vector<std::pair<Int, Int>>{{0, 10}, {1, 11}, {2, 12}}));
  // Each element becomes a short list of its index and value, and these are joined in element
  // order.
  EXPECT_EQ(iconcatMap([](Int i, Int x) { return List<Int>{i, x}; }, List<Int>{8, 9}), (List<Int>{0, 8, 1, 9}));
  // With no elements even a predicate that accepts everything finds nothing, while one that
  // rejects everything still holds for the whole list. The walk for effects gives the plain
  // Just(unit).
  List<Int> empty;
  EXPECT_FALSE(iany([](Int, Int) { return true; }, empty));
  EXPECT_TRUE(iall([](Int, Int) { return false; }, empty));
  EXPECT_EQ(ifind([](Int, Int) { return true; }, empty), (Maybe<std::pair<Int, Int>>()));
  EXPECT_TRUE(itoList(empty).null());
  EXPECT_EQ(itraverse_([](Int, Int x) { return Just(x); }, empty), Just(unit));
}

// A pair of a string and a value acts as a writer: combining two of them appends their strings, so
// the final string spells out the order in which the steps ran.
TEST(DerivedFolds, MonadicFoldsAndEffectWalksRunInOrder) {
  List<Int> xs{1, 2, 3};
  using W = std::pair<String, Int>;
  // Logs the index and carries a dummy 0, which the walks below throw away in favour of unit.
  auto out = [](Int i) { return W(std::to_string(i), 0); };
  // The log 012 shows the left fold starting at the first element, and the accumulator grows 0, 1,
  // 3, 6.
  EXPECT_EQ(ifoldlM([&](Int i, Int acc, Int x) { return W(std::to_string(i), acc + x); }, Int(0), xs), W("012", 6));
  // The right fold runs the last element's effect first, hence 210. The sum is the same 6 because
  // addition does not care about order.
  EXPECT_EQ(ifoldrM([&](Int i, Int x, Int acc) { return W(std::to_string(i), acc + x); }, Int(0), xs), W("210", 6));
  // The three effect-only walks must leave the same log. The last one takes the container before
  // the function.
  EXPECT_EQ(itraverse_([&](Int i, Int) { return out(i); }, xs), std::make_pair(String("012"), unit));
  EXPECT_EQ(imapM_([&](Int i, Int) { return out(i); }, xs), std::make_pair(String("012"), unit));
  EXPECT_EQ(ifor_(xs, [&](Int i, Int) { return out(i); }), std::make_pair(String("012"), unit));
}

TEST(DerivedTraversals, AccumulatorsAndFlippedForms) {
  List<Int> xs{0, 0, 0};
  // Returns the next state and the output for this position. The output is the state on arrival,
  // so the results number the visits starting from 10.
  auto step = [](Int, Int s, Int) { return std::pair<Int, Int>(s + 1, s); };
  // Visited from the left the outputs read 10, 11, 12, and the state left over is 13.
  EXPECT_EQ(imapAccumL(step, Int(10), xs), std::make_pair(Int(13), List<Int>{10, 11, 12}));
  // Visited from the right, the last element receives 10. The outputs stay in their own positions,
  // so the list reads 12, 11, 10 with the same final state.
  EXPECT_EQ(imapAccumR(step, Int(10), xs), std::make_pair(Int(13), List<Int>{12, 11, 10}));
  auto f = [](Int i, Int x) { return Just(i + x); };
  // The flipped forms differ from the plain ones in argument order only, so both sides must be
  // equal.
  EXPECT_EQ(ifor(List<Int>{5, 5}, f), keywalk::itraverse(f, List<Int>{5, 5}));
  EXPECT_EQ(iforM(List<Int>{5, 5}, f), imapM(f, List<Int>{5, 5}));
  // Gives 0 + 5 and 1 + 5, so two equal elements are told apart by their index.
  EXPECT_EQ(imapM(f, List<Int>{5, 5}), Just(List<Int>{5, 6}));
}

// The two defaults over itraverse, called by name with the container alone.
TEST(DerivedTraversals, NamedDefaultsAgreeWithTheRecords) {
  auto f = [](Int i, Int x) { return 10 * i + x; };
  auto g = [](Int i, Int x) { return List<Int>{i, x}; };
  List<Int> xs{7, 8, 9};
  // Works out as 0 + 7, 10 + 8 and 20 + 9.
  EXPECT_EQ(imapDefault(f, xs), (List<Int>{7, 18, 29}));
  EXPECT_EQ(ifoldMapDefault(g, xs), (List<Int>{0, 7, 1, 8, 2, 9}));
  // The entries are given with key 3 first, so a walk in insertion order would show up in the fold
  // below.
  map::Map<Int, Int> m = map::fromList(List<std::pair<Int, Int>>{{3, 1}, {1, 2}});
  // For a map the index is the key, so key 1 yields 12 and key 3 yields 31, whichever of the two
  // functions is used.
  EXPECT_EQ(imapDefault(f, m), keywalk::imap(f, m));
  // Key 1 with its value 2 comes before key 3 with its value 1.
  EXPECT_EQ(ifoldMapDefault(g, m), (List<Int>{1, 2, 3, 1}));
  EXPECT_EQ(ifoldMapDefault(g, List<Int>()), List<Int>());
}

// The index of a combined container tells which part an element lies in as well as where it is
// within that part.
TEST(Combinators, ProductSumAndComposeIndices) {
  // Each side counts from zero on its own, so 30 is Right 0 and not position 2.
  auto p = functor::Pair(List<Int>{10, 20}, List<Int>{30});
  using E = Either<Int, Int>;
  auto r = keywalk::ifoldr([](const E& k, Int x, const Lazy<String>& rest) { return show(k) + "," + std::to_string(x) + ";" + *rest; },
                           String(), p);
  EXPECT_EQ(r, "Left 0,10;Left 1,20;Right 0,30;");
  std::vector<Int> effects;
  // The function records the elements as it is called, which shows the left side being traversed
  // before the right.
  auto t = keywalk::itraverse([&effects](const E&, Int x) { effects.push_back(x); return Just(x); }, p);
  EXPECT_TRUE(t.has_value());
  EXPECT_EQ(effects, (std::vector<Int>{10, 20, 30}));
  // Only the right alternative is filled, so the index is a Right around the list position.
  auto s = functor::Sum<TyMaybe, TyCon<List>, Int>(functor::InR(List<Int>{10}));
  auto sm = keywalk::imap([](const auto& k, Int) { return show(k); }, s);
  // This has to be a fatal check, since the next line reads the right alternative.
  ASSERT_EQ(sm.index(), 1u);
  EXPECT_EQ(sm.inR(), (List<String>{"Right 0"}));
  // The index pairs the outer position with the inner one, and the inner count starts again in
  // each inner list: 30 is at (1, 0).
  Compose<TyCon<List>, TyCon<List>, Int> c(List<List<Int>>{{10, 20}, {30}});
  using P = std::pair<Int, Int>;
  EXPECT_EQ(list::map([](const std::pair<P, Int>& q) { return q.first; }, itoList(c)), (List<P>{P(0, 0), P(0, 1), P(1, 0)}));
  // The product's right component is never folded once the left decides.
  EXPECT_TRUE(iany([](const E& k, Int) { return k.isLeft(); }, functor::Pair(List<Int>{1}, rangeFrom(Int(0)))));
}

// Reverse turns round the order of folds and effects but leaves every element its own index.
// Backwards, over the same list, walks from the front.
TEST(Combinators, ReverseAndBackwardsOrders) {
  List<Int> l{10, 20, 30};
  Reverse<TyCon<List>, Int> rv(l);
  // Mapping shows no order of visits, so the indices read 0, 1, 2 as for the bare list.
  EXPECT_EQ(keywalk::imap([](Int i, Int) { return i; }, rv).getReverse, (List<Int>{0, 1, 2}));
  // The outermost call belongs to the last element, 30 at index 2, and the initial z ends up
  // beside the first element.
  EXPECT_EQ(keywalk::ifoldr([](Int i, Int x, const Lazy<String>& r) { return "f(" + std::to_string(i) + "," + std::to_string(x) + "," + *r + ")"; },
                            String("z"), rv),
            "f(2,30,f(1,20,f(0,10,z)))");
  // The left fold meets 30 first, so z is innermost next to index 2 and the first element is
  // applied last.
  EXPECT_EQ(keywalk::ifoldl([](Int i, String acc, Int x) { return "f(" + std::to_string(i) + "," + acc + "," + std::to_string(x) + ")"; },
                            String("z"), rv),
            "f(0,f(1,f(2,z,30),20),10)");
  // The pieces are joined in the reversed order of visits, not in list order.
  EXPECT_EQ(keywalk::ifoldMap([](Int, Int x) { return List<Int>{x}; }, rv), (List<Int>{30, 20, 10}));
  auto t = keywalk::itraverse([](Int i, Int) { return Just(i); }, rv);
  EXPECT_EQ(t.value().getReverse, (List<Int>{0, 1, 2}));
  // The writer shows the order the effects are combined in.
  using W = std::pair<String, Int>;
  auto w = keywalk::itraverse([](Int, Int x) { return W(std::to_string(x), x); }, rv);
  EXPECT_EQ(w.first, "302010");
  Backwards<TyCon<List>, Int> bw(l);
  // The log runs forwards here, in contrast to the 302010 that Reverse gave for the same list.
  auto wb = keywalk::itraverse([](Int, Int x) { return W(std::to_string(x), x); }, bw);
  EXPECT_EQ(wb.first, "102030");
  EXPECT_EQ(keywalk::ifoldr([](Int i, Int, const Lazy<String>& r) { return std::to_string(i) + *r; }, String(), bw), "012");
}

// Void has no values, so a function indexed by it can't be called. Folds over such containers must
// give back their starting value, and maps must carry over what the container holds.
TEST(Combinators, NoElementAndFunctionIndices) {
  Int calls = 0;
  auto count = [&calls](const Void&, Int) { ++calls; return Sum<Int>(1); };
  EXPECT_EQ(keywalk::ifoldMap(count, Proxy<Int>{}).getSum, 0);
  EXPECT_EQ(keywalk::ifoldMap(count, Const<String, Int>("c")).getSum, 0);
  // With no element to visit, the initial 7 comes back untouched.
  EXPECT_EQ(keywalk::ifoldr([](const Void&, Int, const Lazy<Int>& r) { return *r; }, Int(7), Constant<String, Int>("c")), 7);
  // The held string is not an element, so mapping changes only the element type and keeps "c".
  EXPECT_EQ(keywalk::imap([](const Void&, Int x) { return x; }, Const<String, Int>("c")).getConst, "c");
  EXPECT_EQ(keywalk::itraverse([](const Void&, Int x) { return Just(x); }, Proxy<Int>{}), Just(Proxy<Int>{}));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(keywalk::ifoldr([](Unit, Int x, const Lazy<Int>& r) { return x + *r; }, Int(1), Maybe<Int>()), 1);
  // An absent value the compiler cannot see through (a constant one makes
  // g++ warn about the call that never happens).
  auto hit = keywalk::ifind([](Int, Int) { return true; }, List<Int>());
  // The search ran over an empty list, so hit is empty and so is this value.
  Maybe<Int> absent = hit ? Maybe<Int>(hit->second) : Maybe<Int>();
  // Two levels need checking: the traversal itself succeeds, while the value inside it is still
  // absent.
  auto none = keywalk::itraverse([](Unit, Int x) { return Just(x); }, absent);
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->has_value());
  EXPECT_EQ(keywalk::ifoldMapStrict([](Unit, Int x) { return Sum<Int>(x); }, Just(Int(4))).getSum, 4);

  // For a function the index is its argument, so h(5) adds 5 to g(5), which is 10.
  Function<Int(Int)> g = [](Int r) { return r * 2; };
  auto h = keywalk::imap([](Int r, Int x) { return r + x; }, g);
  EXPECT_EQ(h(5), 15);
  // The index joins the environment with the position in the inner list. The reader ignores its
  // environment, so "e" can reach the result only through the index.
  ReaderT<String, TyCon<List>, Int> rd{Function<List<Int>(String)>([](String) { return List<Int>{7, 8}; })};
  auto ri = keywalk::imap([](const std::pair<String, Int>& k, Int) { return k; }, rd);
  EXPECT_EQ(runReaderT(ri, String("e")), (List<std::pair<String, Int>>{{"e", 0}, {"e", 1}}));
}

}  // namespace test_derived
}  // namespace strata::keywalk
