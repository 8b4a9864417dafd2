// Long repetitions, choices and joins on a host thread's 8 MiB stack: each
// is a loop, with no C++ frame per element or run.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "strata/Data/Functor/Plus.hpp"
#include "strata/Data/Semigroup/Foldable.hpp"
#include "strata_test/DeepCases.hpp"

namespace strata {
namespace sg = semigroupoids;
namespace test_semigroupoids_deep {

// Long enough that one stack frame per element would overrun the stack described above.
constexpr Int kLoop = 1000000;
// Each failed IO action is a raised exception, some 70 us under the
// sanitizers: the chains of failing actions are 10^5 long.
constexpr Int kRaising = 100000;
// A carrier over IO repeats through the IO machine, building the carrier's
// closures and a bind's nodes per run (some 20 us under the sanitizers).
constexpr Int kCarrierRuns = 100000;

// The numbers 0 to n - 1 in order. n must not be negative, because it is converted to an unsigned
// size.
List<Int> upTo(Int n) {
  auto v = std::vector<Int>(std::size_t(n));
  for (Int i = 0; i < n; ++i) v[std::size_t(i)] = i;
  return List<Int>(std::move(v));
}

using SS = strict::StateT<List<Int>, TyMaybe, Int>;
using LS = StateT<List<Int>, TyMaybe, Int>;
// Takes one element off the state per run. Nothing on an empty list is the failure that ends many
// and some, and each success shortens the list, so the repetition stops.
SS strictPop() {
  return SS{[](List<Int> xs) -> Maybe<std::pair<Int, List<Int>>> {
    if (xs.null()) return Nothing;
    return std::pair<Int, List<Int>>(xs.head(), xs.tail());
  }};
}
// The same step for the lazy carrier. The state is forced when the step runs, and both results are
// wrapped as already computed, so no chain of pending work builds up in the state.
LS lazyPop() {
  return LS{[](Lazy<List<Int>> s) -> Maybe<LazyPair<Int, List<Int>>> {
    const List<Int>& xs = s.force();
    if (xs.null()) return Nothing;
    return LazyPair<Int, List<Int>>(Lazy<Int>::ready(xs.head()), Lazy<List<Int>>::ready(xs.tail()));
  }};
}

// Each entry pairs a description with a body that captures nothing, so a case builds its own data
// and does not depend on the ones before it.
TEST(SemigroupoidsDeep, EachFinishesOnAHostStackWithItsResult) {
  strata_test::onHostStackEach({
      {"many over strict StateT on Maybe",
       [] {
         auto r = strict::runStateT(sg::many(strictPop()), upTo(kLoop));
         ASSERT_TRUE(r.has_value());
         EXPECT_EQ(length(r->first), kLoop);
         EXPECT_EQ(r->first.head(), 0);
         // The run that fails does not undo earlier ones: the collected values are kept and the
         // state is the empty list that was left.
         EXPECT_TRUE(r->second.null());
       }},
      {"some over strict StateT on Maybe",
       [] {
         auto r = strict::runStateT(sg::some(strictPop()), upTo(kLoop));
         ASSERT_TRUE(r.has_value());
         // The sum of 0 to 999999 is 499999500000, which does not fit in 32 bits, so Int has to be
         // wider. It also shows that no element was lost or repeated.
         EXPECT_EQ(foldlStrict([](Int a, Int x) { return a + x; }, Int(0), r->first), kLoop * (kLoop - 1) / 2);
       }},
      {"many over lazy StateT on Maybe",
       [] {
         auto r = runStateT(sg::many(lazyPop()), upTo(kLoop));
         ASSERT_TRUE(r.has_value());
         EXPECT_EQ(length(r->first.force()), kLoop);
         EXPECT_TRUE(r->second.force().null());
       }},
      {"the endless repetition over lazy StateT on Identity, a million cells",
       [] {
         using LI = StateT<Int, TyIdentity, Int>;
         // Identity cannot fail, so many never stops by itself. The step returns the old state as
         // its value and leaves the new one, s + 1, unevaluated.
         LI count{[](Lazy<Int> s) {
           return Identity<LazyPair<Int, Int>>(LazyPair<Int, Int>(s, lazy([s] { return s.force() + 1; })));
         }};
         // Only the list half is forced. The final state of an endless repetition is not asked
         // for.
         List<Int> xs = runStateT(sg::many(count), Int(0)).runIdentity.first.force();
         Int n = 0;
         // take sets the bound that the repetition lacks. n counts along, so the values must be 0,
         // 1, 2 and so on.
         for (Int x : take(kLoop, xs)) EXPECT_EQ(x, n++);
         EXPECT_EQ(n, kLoop);
       }},
      {"many over strict RWST on Maybe, outputs joined",
       [] {
         using RW = strict::RWST<Int, String, Int, TyMaybe, Int>;
         // Fails once the state reaches the limit. Until then a run returns the state, advances it
         // by one and writes a single "x".
         RW tick{[](Int limit, Int s) -> Maybe<std::tuple<Int, Int, String>> {
           if (s >= limit) return Nothing;
           return std::tuple<Int, Int, String>(s, s + 1, String("x"));
         }};
         auto r = sg::many(tick).runRWST(kLoop, 0);
         ASSERT_TRUE(r.has_value());
         EXPECT_EQ(std::get<1>(*r), kLoop);
         // One character per successful run, so the joined output is as long as the number of
         // runs.
         EXPECT_EQ(Int(std::get<2>(*r).size()), kLoop);
       }},
      {"psum of Maybe values, the one Just last",
       [] {
         // Default-constructed elements are absent, so the search has to pass the whole list to
         // reach the 7.
         auto v = std::vector<Maybe<Int>>(std::size_t(kLoop));
         v.back() = Maybe<Int>(7);
         EXPECT_EQ(sg::psum(List<Maybe<Int>>(std::move(v))), Maybe<Int>(7));
       }},
      {"psum of IO actions, all but the last raising",
       [] {
         IO<Int> bad = io([]() -> Int { throw std::runtime_error("bad"); });
         std::vector<IO<Int>> v(std::size_t(kRaising), bad);
         v.back() = Applicative<TyIO>::pure(Int(9));
         // An action that raises hands over to the next one, and the 9 comes from the last, which
         // succeeds.
         EXPECT_EQ(runIO(sg::psum(List<IO<Int>>(std::move(v)))), 9);
       }},
      {"psum of IO actions that all raise ends in zero",
       [] {
         // Raises a plain int, so the ErrorCall expected below cannot have come from these
         // actions; it comes from the zero at the end.
         IO<Int> bad = io([]() -> Int { throw 1; });
         EXPECT_THROW(runIO(sg::psum(List<IO<Int>>(std::vector<IO<Int>>(std::size_t(kRaising), bad)))), ErrorCall);
       }},
      {"many over StateT and MaybeT on IO, a hundred thousand runs",
       [] {
         using SI = strict::StateT<Int, TyIO, Int>;
         SI tick{[](Int s) -> IO<std::pair<Int, Int>> {
           return io([s]() -> std::pair<Int, Int> {
             // Failure is an exception inside the action here, raised when the state reaches the
             // run count.
             if (s == kCarrierRuns) throw 0;
             return {s, s + 1};
           });
         }};
         auto r = runIO(strict::runStateT(sg::many(tick), Int(0)));
         EXPECT_EQ(length(r.first), kCarrierRuns);
         // The state is the one left by the last successful run.
         EXPECT_EQ(r.second, kCarrierRuns);
         auto runs = std::make_shared<Int>(0);
         // The counter is shared with the action, which is run repeatedly. It yields 1, 2 and so
         // on, then an absent value once 100000 has been reached.
         MaybeT<TyIO, Int> next{io([runs]() { return *runs == kCarrierRuns ? Maybe<Int>() : Maybe<Int>(++*runs); })};
         auto got = runIO(sg::many(next).runMaybeT);
         ASSERT_TRUE(got.has_value());
         EXPECT_EQ(length(*got), kCarrierRuns);
       }},
      {"psum of MaybeT actions on IO, the rest built as it runs",
       [] {
         using MT = MaybeT<TyIO, Int>;
         // These actions end in an absent value without raising, so the full million is affordable
         // here.
         std::vector<MT> v(std::size_t(kLoop), MT{Applicative<TyIO>::pure(Maybe<Int>())});
         v.back() = MT{Applicative<TyIO>::pure(Maybe<Int>(4))};
         EXPECT_EQ(runIO(sg::psum(List<MT>(std::move(v))).runMaybeT), Maybe<Int>(4));
       }},
      {"psum of a million lists, appended on demand",
       [] {
         List<List<Int>> xss(std::vector<List<Int>>(std::size_t(kLoop), List<Int>{1}));
         // Each list holds one element, so the joined length equals the number of lists.
         EXPECT_EQ(length(sg::psum(xss)), kLoop);
       }},
      {"asum1 and traverse1_ over a million elements",
       [] {
         // One fewer than kLoop, because the head of the non-empty list makes up the million.
         auto v = std::vector<Maybe<Int>>(std::size_t(kLoop - 1));
         v.back() = Maybe<Int>(3);
         NonEmpty<Maybe<Int>> xs(Maybe<Int>(), List<Maybe<Int>>(std::move(v)));
         EXPECT_EQ(sg::asum1(xs), Maybe<Int>(3));
         NonEmpty<Int> ys(0, upTo(kLoop - 1));
         // The results of the visits are discarded. A present unit means that all of them
         // succeeded.
         EXPECT_EQ(sg::traverse1_([](Int x) { return Maybe<Int>(x); }, ys), Maybe<Unit>(unit));
       }},
      {"intercalateMap1 over texts",
       [] {
         NonEmpty<Int> xs(0, upTo(kLoop - 1));
         String s = sg::intercalateMap1(String(","), [](Int) { return String("ab"); }, xs);
         // A million copies of "ab" take 2 * kLoop characters and the commas between them kLoop -
         // 1, with none at the end.
         EXPECT_EQ(Int(s.size()), 3 * kLoop - 1);
         EXPECT_EQ(s.substr(0, 6), "ab,ab,");
       }},
  });
}

}  // namespace test_semigroupoids_deep
}  // namespace strata
