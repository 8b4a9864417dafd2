// Deep values and long chains on a host thread's 8 MiB stack. Generic
// deciding recurses once per level of the value it consumes (a list's rest),
// so those cases take 10^5 (under the sanitizers each nested level costs
// one to two kilobytes); chains of setter combinators run in the action
// loop and take 10^6.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "strata/Data/Functor/Contravariant/Generic.hpp"
#include "strata_test/DeepCases.hpp"

namespace strata::contravariant {
namespace test_contra_deep {

constexpr Int kLoop = 1000000;
constexpr Int kNested = 100000;

const auto comparing = []<class B>(std::type_identity<B>) {
  return Comparison<B>([](B a, B b) { return compare(a, b); });
};

List<Int> upTo(Int n, Int last) {
  std::vector<Int> v;
  for (Int i = 0; i < n - 1; ++i) v.push_back(i);
  v.push_back(last);
  return List<Int>(std::move(v));
}


TEST(ContravariantDeep, EachFinishesOnAHostStackWithItsResult) {
  strata_test::onHostStackEach({
      {"generic comparison of two long lists",
       [] {
         Comparison<Int> byValue([](Int a, Int b) { return compare(a, b); });
         auto lists = deciding1<TyCon<Comparison>, TyCon<List>>(Proxy<OrdInterface>{}, comparing, byValue);
         EXPECT_EQ(lists.getComparison(upTo(kNested, 5), upTo(kNested, 7)), LT);
       }},
      {"generic predicate over a long list",
       [] {
         Predicate<Int> small([](Int x) { return x < kNested; });
         auto all = deciding1<TyCon<Predicate>, TyCon<List>>(Proxy<OrdInterface>{}, comparing, small);
         EXPECT_FALSE(all.getPredicate(upTo(kNested, kNested)));
       }},
      {"a chain of setter divides",
       [] {
         Int total = 0;
         accessor::SettableAccessor<Int> s([&total](Int x) { return IO<Unit>([&total, x] { total += x; return unit; }); });
         auto dup = [](Int x) { return std::pair<Int, Int>(x, x); };
         accessor::SettableAccessor<Int> chain = s;
         for (Int i = 1; i < kLoop; ++i) chain = divide(dup, chain, s);
         runIO(accessor::set(chain, Int(2)));
         EXPECT_EQ(total, 2 * kLoop);
       }},
      {"a chain of setter chooses",
       [] {
         Int hits = 0;
         accessor::SettableAccessor<Int> s([&hits](Int x) { return IO<Unit>([&hits, x] { hits += x; return unit; }); });
         auto route = [](Int x) { return x > 0 ? Either<Int, Int>(Left(x - 1)) : Either<Int, Int>(Right(7)); };
         accessor::SettableAccessor<Int> chain = s;
         for (Int i = 0; i < kLoop; ++i) chain = choose(route, chain, s);
         runIO(accessor::set(chain, Int(kLoop - 1)));
         EXPECT_EQ(hits, 7);
       }},
  });
}

}  // namespace test_contra_deep
}  // namespace strata::contravariant
