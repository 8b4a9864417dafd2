// Deep chains on a host thread's 8 MiB stack. A fixed point over many
// positions and a chain of extends read back nest one evaluation per level,
// so they take 10^5 (under the sanitizers each nested level costs one to
// two kilobytes of stack memory).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "strata/Control/Comonad.hpp"
#include "strata/Control/Comonad/Trans/Store.hpp"
#include "strata/Control/Comonad/Trans/Traced.hpp"
#include "strata/Data/Distributive.hpp"
#include "strata_test/DeepCases.hpp"

namespace strata {
namespace cm = comonad;
namespace test_comonad_deep {

constexpr Int kNested = 100000;


TEST(ComonadDeep, EachFinishesOnAHostStackWithItsResult) {
  strata_test::onHostStackEach({
      {"wfix over many positions",
       [] {
         using WL = NonEmpty<Lazy<Int>>;
         using Fn = Function<Int(WL)>;
         Fn step = [](const WL& w) { return w.tail().null() ? Int(1) : 1 + **w.tail().begin(); };
         EXPECT_EQ(cm::wfix(NonEmpty<Fn>(step, List<Fn>(std::vector<Fn>(kNested - 1, step)))), kNested);
       }},
      {"extend steps of a store, then extract",
       [] {
         auto s = cm::store(Function<Int(Int)>([](Int p) { return p; }), Int(0));
         for (Int i = 0; i < kNested; ++i) s = cm::extend([](const auto& y) { return cm::extract(y) + 1; }, s);
         EXPECT_EQ(cm::extract(s), kNested);
       }},
      {"extend steps of a traced value, then extract",
       [] {
         auto t = cm::traced(Function<Int(Sum<Int>)>([](Sum<Int> m) { return m.getSum; }));
         for (Int i = 0; i < kNested; ++i) t = cm::extend([](const auto& y) { return cm::extract(y) + 1; }, t);
         EXPECT_EQ(cm::extract(t), kNested);
       }},
      {"extend steps of a function from a monoid, then extract",
       [] {
         Function<Int(Sum<Int>)> g([](Sum<Int> m) { return m.getSum; });
         for (Int i = 0; i < kNested; ++i) g = cm::extend([](const Function<Int(Sum<Int>)>& y) { return cm::extract(y) + 1; }, g);
         EXPECT_EQ(cm::extract(g), kNested);
       }},
  });
}

// A feedback loop over a non-empty list whose function needs its own
// feedback before it can give it is a loop, reported as over Identity.
TEST(ComonadLoop, OwnFeedbackDemandedOverSeveralPositionsIsALoop) {
  using NW = TyCon<NonEmpty>;
  using K = TyCon2<cm::Cokleisli, NW>;
  using Q = std::pair<Int, Lazy<Int>>;
  cm::Cokleisli<NW, Q, Q> eager{[](const NonEmpty<Q>& z) {
    Int own = *z.head().second;
    return Q(own + 1, Lazy<Int>::ready(own));
  }};
  strata_test::onHostStack([&] {
    try {
      (void)ArrowLoop<K>::loop(eager)(NonEmpty<Int>{1, 2, 3});
      ADD_FAILURE() << "no error";
    } catch (const ErrorCall& e) {
      EXPECT_STREQ(e.what(), "<<loop>>");
    }
  });
  // Feedback given before it is read still flows.
  cm::Cokleisli<NW, Q, Q> lazy{[](const NonEmpty<Q>& z) {
    Lazy<Int> d = z.head().second;
    return Q(z.head().first, Lazy<Int>::ready(z.head().first * 10));
  }};
  EXPECT_EQ(ArrowLoop<K>::loop(lazy)(NonEmpty<Int>{4, 5}), 4);
}

// The traced transformer's monadic distribution is its own: over the
// monad's WrappedMonad functor, then each function's result unwrapped.
TEST(TracedDistributive, MonadicFormsAreItsOwn) {
  using T = cm::TracedT<Sum<Int>, TyIdentity, Int>;
  using D = distributive::Distributive<TyCon<cm::TracedT, Sum<Int>, TyIdentity>>;
  using Defaults = distributive::DistributiveDefaults<D, TyCon<cm::TracedT, Sum<Int>, TyIdentity>>;
  EXPECT_NE(&D::template distributeM<Maybe<T>>, &Defaults::template distributeM<Maybe<T>>);
  auto t = cm::traced(Function<Int(Sum<Int>)>([](Sum<Int> m) { return m.getSum * 2; }));
  auto r = D::distributeM(Maybe<T>(t));
  EXPECT_EQ(cm::trace(Sum<Int>(5), r), Just(Int(10)));
  EXPECT_EQ(cm::trace(Sum<Int>(5), D::distributeM(Maybe<T>())), Maybe<Int>());
  auto c = D::collectM([t](Int k) { return fmap([k](Int x) { return x + k; }, t); }, Just(Int(1)));
  EXPECT_EQ(cm::trace(Sum<Int>(3), c), Just(Int(7)));
}

}  // namespace test_comonad_deep
}  // namespace strata
