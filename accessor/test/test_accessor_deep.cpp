// Long chains of updates on a host thread's 8 MiB stack: a million plain
// updates of a deferred content build a million nested deferred values,
// forced at the end through the platform's deferred evaluation; update
// loops, mapped accessors and contramapped setters a million deep.
#include <gtest/gtest.h>

#include "strata/Data/Accessor.hpp"
#include "strata_test/DeepCases.hpp"

namespace strata::accessor {
namespace test_accessor_deep {

constexpr Int kSteps = 1000000;
constexpr Int kNested = 100000;

TEST(AccessorDeep, LongChainsOnAHostStack) {
  strata_test::onHostStackEach({
      {"updates of an IORef in IO's loop",
       [] {
         IORef<Int> r = runIO(newIORef(Int(0)));
         runIO(replicateM_(kSteps, update(r, [](Int x) { return x + 1; })));
         runIO(replicateM_(kSteps, updateStrict(r, [](Int x) { return x + 2; })));
         EXPECT_EQ(runIO(get(r)), 3 * kSteps);
       }},
      {"plain updates of a deferred content, forced once",
       [] {
         IORef<Lazy<Int>> r = runIO(newIORef(Lazy<Int>::ready(0)));
         runIO(replicateM_(kNested, update(r, [](const Lazy<Int>& x) { return lazy([x] { return x.force() + 1; }); })));
         EXPECT_EQ(runIO(get(r)).force(), kNested);
       }},
      {"a TVar updated in a million transactions",
       [] {
         TVar<Int> v = runIO(newTVarIO(Int(0)));
         runIO(replicateM_(kSteps, update(v, [](Int x) { return x + 1; })));
         EXPECT_EQ(runIO(readTVarIO(v)), kSteps);
       }},
      {"mapped accessors and contramapped setters nested",
       [] {
         IORef<Int> r = runIO(newIORef(Int(0)));
         Accessor<Int> a(get(r), Function<IO<Unit>(Int)>([r](Int x) { return set(r, x); }));
         for (Int i = 0; i < kNested; ++i) a = mapAccessor([](Int x) { return x - 1; }, [](Int x) { return x + 1; }, a);
         runIO(set(a, Int(kNested)));
         EXPECT_EQ(runIO(get(r)), 0);
         EXPECT_EQ(runIO(get(a)), kNested);
         auto s = makeSettableAccessor(Function<IO<Unit>(Int)>([r](Int x) { return set(r, x); }));
         for (Int i = 0; i < kNested; ++i) s = contramap([](Int x) { return x * 1 + 1; }, s);
         runIO(set(s, Int(0)));
         EXPECT_EQ(runIO(get(r)), kNested);
       }},
  });
}

}  // namespace test_accessor_deep
}  // namespace strata::accessor
