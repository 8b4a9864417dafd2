// Long inputs on a host thread's stack: effectful filters in strict monads,
// the wrappers' loops, replayed traversals and duplicate removal over
// containers run as loops, without a C++ frame per element. Apart from the
// laws so that this file alone is compiled optimised.
#include <gtest/gtest.h>

#include "strata/Data/Cullable.hpp"
#include "strata_test/DeepCases.hpp"

namespace strata::cullable {
namespace test_cullable_deep {

using TL = TyCon<List>;
// Even, so kLoop / 2 is the exact number of even elements that the checks below rely on.
constexpr Int kLoop = 1000000;   // loops: a million elements
// Structures nested once per element, and containers whose record of a
// million elements would take gigabytes under the sanitizers.
constexpr Int kNested = 100000;

// The outer Maybe is the action and is present for any x; the inner one is the verdict: 4 gives
// Just(Just(4)), 5 gives Just(Nothing), which drops 5 without ending the walk.
Maybe<Maybe<Int>> keepEvenM(Int x) { return Just(x % 2 == 0 ? Just(x) : Maybe<Int>()); }
Int sumOf(const List<Int>& xs) {
  Int s = 0;
  for (Int x : xs) s += x;
  return s;
}
// 0 + 2 + ... for the even numbers below n.
constexpr Int evenSum(Int n) { return (n / 2) * (n / 2 - 1 + (n % 2)); }

TEST(CullableDeep, LongInputsOnAHostStack) {
  // The cases capture both lists by reference, so xs and ys have to outlive the call that takes
  // the table.
  const List<Int> xs = rangeFromTo(Int(0), kLoop - 1);
  const List<Int> ys = rangeFromTo(Int(0), kNested - 1);
  strata_test::onHostStackEach({
      {"list witherM in Maybe",
       [&] {
         auto r = cullable::witherM(keepEvenM, xs);
         ASSERT_TRUE(r.has_value());
         EXPECT_EQ(sumOf(*r), evenSum(kLoop));
       }},
      {"list witherM in Maybe stops at the failure",
       [&] {
         // The failure sits at the last element but one, so the loop has run nearly its full
         // length when it stops. Elements 0 to kLoop - 2 make kLoop - 1 calls; a further call
         // would mean the walk went on past Nothing.
         Int calls = 0;
         auto r = cullable::witherM([&calls](Int x) -> Maybe<Maybe<Int>> {
           ++calls;
           if (x == kLoop - 2) return Nothing;
           return Just(Just(x));
         }, xs);
         EXPECT_FALSE(r.has_value());
         EXPECT_EQ(calls, kLoop - 1);
       }},
      {"list witherM in Either",
       [&] {
         using E = Either<String, Maybe<Int>>;
         // Multiples of 3 below a million, 0 included, number 333334, which is (1000000 + 2) / 3
         // rounded down.
         auto r = cullable::witherM([](Int x) { return E(Right(x % 3 == 0 ? Just(x) : Maybe<Int>())); }, xs);
         ASSERT_TRUE(r.isRight());
         EXPECT_EQ(strata::length(r.right()), (kLoop + 2) / 3);
       }},
      {"list witherM in the strict writer, which binds at once",
       [&] {
         // Sum(1) is logged for dropped elements too, so the total counts steps and not survivors:
         // 100000 steps for 50000 kept values.
         auto r = cullable::witherM(
             [](Int x) { return std::pair<Sum<Int>, Maybe<Int>>(Sum<Int>(1), x % 2 == 0 ? Just(x) : Maybe<Int>()); }, ys);
         EXPECT_EQ(r.first.getSum, kNested);
         EXPECT_EQ(sumOf(r.second), evenSum(kNested));
       }},
      {"vector witherM in Maybe",
       [&] {
         auto r = cullable::witherM(keepEvenM, vector::fromList(xs));
         ASSERT_TRUE(r.has_value());
         EXPECT_EQ(r->size(), kLoop / 2);
         EXPECT_EQ((*r)[1], 2);
       }},
      {"list wither and filterA in Maybe",
       [&] {
         auto r = cullable::filterA([](Int x) { return Just(x % 2 == 0); }, xs);
         ASSERT_TRUE(r.has_value());
         EXPECT_EQ(sumOf(*r), evenSum(kLoop));
       }},
      {"IdentityT witherM",
       [&] {
         auto r = cullable::witherM(keepEvenM, IdentityT<TL, Int>{xs});
         ASSERT_TRUE(r.has_value());
         EXPECT_EQ(sumOf(r->runIdentityT), evenSum(kLoop));
       }},
      {"cloneFilter replayed in Maybe and in Identity",
       [&] {
         // One clone serves both runs below; replaying it in Maybe must leave it fit for a second
         // replay.
         auto w = cloneFilter(withered);
         auto r = w.apply<TyMaybe>(keepEvenM, ys);
         ASSERT_TRUE(r.has_value());
         EXPECT_EQ(sumOf(*r), evenSum(kNested));
         EXPECT_EQ(sumOf(mapMaybeOf(w, [](Int x) { return x % 2 == 0 ? Just(x) : Maybe<Int>(); }, ys)), evenSum(kNested));
       }},
      {"WrappedFoldable mapMaybe",
       [&] {
         auto r = cullable::mapMaybe([](Int x) { return x % 2 == 0 ? Just(x) : Maybe<Int>(); }, wrapFilterable(xs));
         EXPECT_EQ(sumOf(r.unwrapFoldable), evenSum(kLoop));
       }},
      {"ordNub and hashNub over maps",
       [&] {
         // Values repeat with period 1000, so in ascending key order the first holders are keys 0
         // to 999, and key 999 keeps 999. The hash map is checked by size alone, since which key
         // survives depends on its own order.
         std::vector<std::pair<Int, Int>> kv;
         for (Int i = 0; i < kNested; ++i) kv.emplace_back(i, i % 1000);
         auto m = map::fromList(kv);
         auto om = ordNub(m);
         EXPECT_EQ(om.size(), 1000);
         EXPECT_EQ(map::lookup(Int(999), om), Just(Int(999)));
         auto hm = hashmap::fromList(kv);
         EXPECT_EQ(hashmap::size(hashNub(hm)), 1000);
       }},
      {"ordNub and hashNub over Compose, MaybeT and Reverse",
       [&] {
         // 50000 rows of two remainders. Those by 5 fall within those by 7, so 0 to 6 remain
         // across the rows, and 0 + 1 + ... + 6 = 21.
         List<List<Int>> rows = fmap([](Int i) { return List<Int>{i % 7, i % 5}; }, rangeFromTo(Int(0), kNested / 2 - 1));
         auto c = ordNub(Compose<TL, TL, Int>{rows});
         EXPECT_EQ(sumOf(concat(c.getCompose)), 21);
         auto hc = hashNub(Compose<TL, TL, Int>{rows});
         EXPECT_EQ(sumOf(concat(hc.getCompose)), 21);
         // Multiples of 3 become absent entries, which catMaybes leaves out of the sum. The other
         // numbers still end in each digit (10 supplies the 0), so the distinct values add up to
         // 45.
         auto mt = MaybeT<TL, Int>{fmap([](Int x) { return x % 3 == 0 ? Maybe<Int>() : Just(x % 10); }, ys)};
         EXPECT_EQ(sumOf(catMaybes(hashNub(mt).runMaybeT)), 45);
         EXPECT_EQ(sumOf(catMaybes(ordNub(mt).runMaybeT)), 45);
         // Reverse visits the back first, so the last four elements stay. As kNested is a multiple
         // of 4 they read 0, 1, 2, 3 in list order; another length would rotate the expected list.
         auto rv = ordNub(Reverse<TL, Int>{fmap([](Int x) { return x % 4; }, ys)});
         EXPECT_EQ(rv.getReverse, (List<Int>{0, 1, 2, 3}));
         EXPECT_EQ(hashNub(Reverse<TL, Int>{fmap([](Int x) { return x % 4; }, ys)}).getReverse, (List<Int>{0, 1, 2, 3}));
       }},
  });
}

}  // namespace test_cullable_deep
}  // namespace strata::cullable
