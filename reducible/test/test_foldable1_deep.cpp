// Strict folds over deep structures on an ordinary 8 MiB stack, apart from
// the edge cases so that this file alone is compiled optimised.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <vector>

#include "Data/Foldable1.hpp"

namespace strata::reducible::test {
namespace test_foldable1_deep {

using TyNE = TyCon<NonEmpty>;

void runOn8MiB(std::function<void()> body) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, std::size_t(8) << 20);
  pthread_t t;
  auto* p = new std::function<void()>(std::move(body));
  ASSERT_EQ(pthread_create(&t, &attr, [](void* q) -> void* {
              auto* fn = static_cast<std::function<void()>*>(q);
              (*fn)();
              delete fn;
              return nullptr;
            }, p), 0);
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
}

template <class FA>
void strictFoldsOf(const FA& xs, Int n) {
  auto sum = [](Int x) { return Sum<Int>(x); };
  Int total = n * (n + 1) / 2;
  EXPECT_EQ(reducible::foldMap1Strict(sum, xs).getSum, total);
  EXPECT_EQ(reducible::foldlMap1Strict([](Int x) { return x; }, [](Int a, Int x) { return a + x; }, xs), total);
  EXPECT_EQ(reducible::foldrMap1Strict([](Int x) { return x; }, [](Int x, Int a) { return a + x; }, xs), total);
  EXPECT_EQ(reducible::foldl1Strict([](Int a, Int x) { return a + x; }, xs), total);
  EXPECT_EQ(reducible::foldr1Strict([](Int x, Int a) { return a + x; }, xs), total);
  EXPECT_EQ(reducible::maximum(xs), n);
  EXPECT_EQ(reducible::minimum(xs), 1);
  Int count = 0, last = 0;
  for (Int x : reducible::toNonEmpty(xs).toList()) {
    ++count;
    last = x;
  }
  EXPECT_EQ(count, n);
  EXPECT_EQ(last, n);
}

NonEmpty<Int> upTo(Int from, Int to) {
  std::vector<Int> v;
  for (Int i = from + 1; i <= to; ++i) v.push_back(i);
  return NonEmpty<Int>(from, List<Int>(std::move(v)));
}

TEST(Foldable1Deep, StrictFoldsOfAMillionElements) {
  runOn8MiB([] { strictFoldsOf(upTo(1, 1000000), 1000000); });
}

TEST(Foldable1Deep, StrictFoldsOfAProductThroughTheDefaults) {
  runOn8MiB([] {
    strictFoldsOf(functor::Product<TyNE, TyNE, Int>(upTo(1, 100000), upTo(100001, 200000)), 200000);
  });
}

}  // namespace test_foldable1_deep
}  // namespace strata::reducible::test
