// The laws of Apply and Bind over the base types and containers, each law
// instantiated once per type: liftF2 against fmap and apply, .> and <.
// through apply, associativity of liftF2, join against bind with the
// identity, associativity of bind.
#include <gtest/gtest.h>

#include "strata/Data/Functor/Bind/Class.hpp"

#include <string>
#include <vector>

namespace strata {
namespace sg = semigroupoids;
namespace test_semigroupoids_laws {

using IntFn = Function<Int(Int)>;

// The equalities the defaults express, checked on each implementation's own
// operations: liftF2 against fmap and apply, .> and <. against apply,
// associativity of apply, join against bind with the identity.
template <class F>
void applyLaws(const std::vector<App<F, Int>>& xs) {
  using A = sg::Apply<F>;
  auto g = [](Int a, Int b) { return a * 7 - b; };
  auto curried = [g](Int a) { return IntFn([g, a](Int b) { return g(a, b); }); };
  auto second = [](Int) { return IntFn([](Int y) { return y; }); };
  auto first = [](Int x) { return IntFn([x](Int) { return x; }); };
  for (const auto& a : xs)
    for (const auto& b : xs) {
      EXPECT_EQ(A::liftF2(g, a, b), A::apply(Functor<F>::fmap(curried, a), b));
      EXPECT_EQ(A::applyRight(a, b), A::apply(Functor<F>::fmap(second, a), b));
      EXPECT_EQ(A::applyLeft(a, b), A::apply(Functor<F>::fmap(first, a), b));
      for (const auto& c : xs) {
        // (a + b) + c == a + (b + c) through liftF2
        auto digits = [](Int x, Int y) { return x * 10 + y; };
        auto lhs = A::liftF2(digits, A::liftF2(digits, a, b), c);
        auto rhs = A::liftF2([](Int x, Int yz) { return x * 100 + yz; }, a, A::liftF2(digits, b, c));
        EXPECT_EQ(lhs, rhs);
      }
    }
}
template <class F>
void bindLaws(const std::vector<App<F, Int>>& xs, const std::vector<App<F, Int>>& images) {
  using B = sg::Bind<F>;
  auto k = [&images](Int x) { return images[static_cast<std::size_t>(((x % 3) + 3) % 3)]; };
  auto h = [&images](Int x) { return images[static_cast<std::size_t>(((x * 5 + 1) % 3 + 3) % 3)]; };
  for (const auto& m : xs) {
    EXPECT_EQ(B::join(Functor<F>::fmap(k, m)), B::bind(m, k));
    EXPECT_EQ(B::bind(B::bind(m, k), h), B::bind(m, [&](Int x) { return B::bind(k(x), h); }));
  }
}

using Str = String;
using PairW = TyCon<std::pair, Str>;
using MapF = TyCon<map::Map, Int>;
using IntMapF = TyCon<intmap::IntMap>;
using HashF = TyCon<hashmap::HashMap, Int>;
using SeqF = TyCon<seq::Seq>;

TEST(ApplyLaws, Table) {
  applyLaws<TyMaybe>({Nothing, Maybe<Int>(2), Maybe<Int>(5)});
  applyLaws<TyCon<Either, Str>>({Left(Str("e")), Right(Int(1)), Right(Int(4))});
  applyLaws<TyCon<List>>({List<Int>(), List<Int>{1, 2}, List<Int>{3}});
  applyLaws<PairW>({{"a", 1}, {"", 2}, {"bc", 3}});
  applyLaws<TyCon<NonEmpty>>({NonEmpty<Int>(1, List<Int>{2}), NonEmpty<Int>(3, List<Int>())});
  applyLaws<MapF>({Map<Int, Int>(), Map<Int, Int>{{1, 1}, {2, 2}}, Map<Int, Int>{{2, 5}, {3, 6}}});
  applyLaws<IntMapF>({intmap::IntMap<Int>{{1, 1}, {-2, 2}}, intmap::IntMap<Int>{{-2, 5}, {3, 6}}});
  applyLaws<HashF>({HashMap<Int, Int>(), HashMap<Int, Int>{{1, 1}, {2, 2}}, HashMap<Int, Int>{{2, 5}, {3, 6}}});
  applyLaws<SeqF>({seq::Seq<Int>(), seq::Seq<Int>{1, 2}, seq::Seq<Int>{4}});
}

TEST(BindLaws, Table) {
  bindLaws<TyMaybe>({Nothing, Maybe<Int>(2)}, {Nothing, Maybe<Int>(7), Maybe<Int>(8)});
  bindLaws<TyCon<Either, Str>>({Left(Str("e")), Right(Int(1))}, {Left(Str("k")), Right(Int(3)), Right(Int(4))});
  bindLaws<TyCon<List>>({List<Int>(), List<Int>{1, 2, 3}}, {List<Int>(), List<Int>{1, 2}, List<Int>{5}});
  bindLaws<PairW>({{"a", 1}, {"b", 2}}, {{"x", 1}, {"", 2}, {"y", 3}});
  bindLaws<MapF>({Map<Int, Int>{{1, 1}, {2, 2}, {3, 3}}},
                 {Map<Int, Int>{{1, 10}}, Map<Int, Int>{{2, 20}, {3, 30}}, Map<Int, Int>{{3, 31}}});
  bindLaws<HashF>({HashMap<Int, Int>{{1, 1}, {2, 2}, {3, 3}}},
                  {HashMap<Int, Int>{{1, 10}}, HashMap<Int, Int>{{2, 20}, {3, 30}}, HashMap<Int, Int>{{3, 31}}});
  bindLaws<SeqF>({seq::Seq<Int>{1, 2}}, {seq::Seq<Int>(), seq::Seq<Int>{1, 2}, seq::Seq<Int>{9}});
}

}  // namespace test_semigroupoids_laws
}  // namespace strata
