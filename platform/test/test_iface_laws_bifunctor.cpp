// The bifunctor and bifoldable laws on generated values of every
// two-parameter type that implements them, the tuples of three to seven
// (over their last two components) among them.
#include "test_iface_laws_bi.hpp"

namespace strata::iface_laws {
namespace test_iface_laws_bifunctor {

// Checks bimap, first, second and the two-sided folds against one another on generated values,
// then pins exact results on fixed ones. Each law template seeds its own Rng and draws a fresh
// value per round, so no random state passes between calls. The last two tests settle what the
// laws leave open: which components are visited, in what order, and which function each side gets.
const auto id = [](Int v) { return v; };

// A failed ASSERT_EQ returns from this template only, so the calling test goes on to its next
// generator. The macro needs a function that returns void.
template <class Gen>
void bifunctorLaws(Gen gen, std::uint64_t seed) {
  Rng r(seed);
  for (int i = 0; i < kRounds; ++i) {
    auto p = gen(r);
    ASSERT_EQ(bimap(id, id, p), p) << "bimap id id";
    ASSERT_EQ(bimap(f1, g1, p), first(f1, second(g1, p))) << "bimap is first after second";
    ASSERT_EQ(first(f1, p), bimap(f1, id, p)) << "first";
    ASSERT_EQ(second(g1, p), bimap(id, g1, p)) << "second";
    // The inner bimap runs first, so the first side goes through g1 then f1, and the second
    // through f1 then g1.
    ASSERT_EQ(bimap([](Int v) { return f1(g1(v)); }, [](Int v) { return g1(f1(v)); }, p),
              bimap(f1, g1, bimap(g1, f1, p)))
        << "composition";
  }
}

template <class Gen>
void bifoldableLaws(Gen gen, std::uint64_t seed) {
  Rng r(seed);
  // The two kinds of element told apart, so that the order shows.
  auto left = [](Int a) { return List<Int>{a}; };
  auto right = [](Int b) { return List<Int>{100 + b}; };
  for (int i = 0; i < kRounds; ++i) {
    auto p = gen(r);
    List<Int> order = bifoldMap(left, right, p);
    // Each step puts its element before the forced rest: for a pair (1, 2), [1] goes before [102],
    // which goes before the empty list.
    ASSERT_EQ(order, bifoldr([&](Int a, const Lazy<List<Int>>& rest) { return append(left(a), *rest); },
                             [&](Int b, const Lazy<List<Int>>& rest) { return append(right(b), *rest); },
                             List<Int>(), p))
        << "bifoldMap through bifoldr";
    // Sensitive to order: starting from 1, the elements 1 and 102 give 8 and then 158, while the
    // reverse order gives 764.
    auto step = [](Int acc, Int x) { return acc * 7 + x; };
    ASSERT_EQ(bifoldl(step, [&](Int acc, Int b) { return step(acc, 100 + b); }, Int(1), p),
              foldl(step, Int(1), order))
        << "bifoldl in the same order";
  }
}

TEST(IfaceLaws, Bifunctor) {
  bifunctorLaws(genPair2, 81);
  bifunctorLaws(genEither2, 82);
  bifunctorLaws(genConst2, 83);
  bifunctorLaws(genTuple3, 84);
  bifunctorLaws(genTuple4, 85);
  bifunctorLaws(genTuple5, 86);
  bifunctorLaws(genTuple6, 87);
  bifunctorLaws(genTuple7, 88);
  bifunctorLaws(genBiff, 181);
  bifunctorLaws(genClown, 182);
  bifunctorLaws(genFlip, 183);
  bifunctorLaws(genJoker, 184);
  bifunctorLaws(genBiProduct, 185);
  bifunctorLaws(genTannen, 186);
  bifunctorLaws(genWrappedBifunctor, 187);
}

TEST(IfaceLaws, Bifoldable) {
  bifoldableLaws(genPair2, 91);
  bifoldableLaws(genEither2, 92);
  bifoldableLaws(genConst2, 93);
  bifoldableLaws(genTuple3, 94);
  bifoldableLaws(genTuple4, 95);
  bifoldableLaws(genTuple5, 96);
  bifoldableLaws(genTuple6, 97);
  bifoldableLaws(genTuple7, 98);
  bifoldableLaws(genBiff, 191);
  bifoldableLaws(genClown, 192);
  bifoldableLaws(genFlip, 193);
  bifoldableLaws(genJoker, 194);
  bifoldableLaws(genBiProduct, 195);
  bifoldableLaws(genTannen, 196);
  bifoldableLaws(genWrappedBifunctor, 197);
}

// The components outside the last two are kept as they are.
TEST(IfaceLaws, TuplesKeepTheirLeadingComponents) {
  std::tuple<String, Bool, Int, Int> t{"k", true, 2, 3};
  EXPECT_EQ(bimap(f1, g1, t), (std::tuple<String, Bool, Int, Int>{"k", true, 5, 9}));
  EXPECT_EQ(bifoldMap([](Int a) { return List<Int>{a}; }, [](Int b) { return List<Int>{b}; }, t), (List<Int>{2, 3}));
  auto pos = [](Int x) { return x > 0 ? Just(String(size_t(x), 'x')) : Maybe<String>(); };
  EXPECT_EQ(bitraverse(pos, pos, t), Just(std::tuple<String, Bool, String, String>{"k", true, "xx", "xxx"}));
  // The -1 alone makes the whole result Nothing, although the 1 beside it gives a Just.
  EXPECT_EQ(bitraverse(pos, pos, std::tuple<Int, Int, Int>{0, 1, -1}), Nothing);
}

// What each wrapper does with the sides: which functions it calls, on what.
TEST(IfaceLaws, BifunctorWrappersSides) {
  // Throws if called, which fails the test. The return type is written out because the body has no
  // return statement to deduce Int from.
  auto never = [](Int) -> Int { throw std::logic_error("called"); };
  Clown<TyCon<List>, Int, Int> c(List<Int>{1, 2});
  EXPECT_EQ(bimap(f1, never, c).runClown, (List<Int>{2, 5}));
  // fmap works on the second parameter, of which a Clown holds no value, so c comes back equal.
  EXPECT_EQ(fmap(never, c), c);
  Joker<TyMaybe, Int, Int> j(Just(Int(3)));
  EXPECT_EQ(bimap(never, g1, j).runJoker, Just(Int(9)));
  // Flip stores the pair as given but swaps the roles: its first side is the pair's second
  // component, so first maps the 2.
  Flip<TyCon2<std::pair>, Int, Int> fl(std::pair<Int, Int>(1, 2));
  EXPECT_EQ(first(f1, fl).runFlip, (std::pair<Int, Int>(1, 5)));
  // Elements come in stored order, with 1 counted as the second side and 2 as the first.
  EXPECT_EQ(bifoldMap([](Int a) { return List<Int>{a}; }, [](Int b) { return List<Int>{100 + b}; }, fl),
            (List<Int>{101, 2}));
  Join<TyCon2<std::pair>, Int> jn(std::pair<Int, Int>(1, 2));
  EXPECT_EQ(fmap(f1, jn).runJoin, (std::pair<Int, Int>(2, 5)));
  EXPECT_EQ(sum(jn), 3);
  TannenLE t(List<Either<Int, Int>>{Left(Int(1)), Right(Int(2))});
  EXPECT_EQ(bimap(f1, g1, t).runTannen, (List<Either<Int, Int>>{Left(Int(2)), Right(Int(4))}));
  // toList sees the second side only, so the Left is skipped.
  EXPECT_EQ(toList(t), (List<Int>{2}));
  auto p = bifunctor::Pair(std::pair<Int, Int>(1, 2), Either<Int, Int>(Left(Int(3))));
  EXPECT_EQ(bifoldMap([](Int a) { return List<Int>{a}; }, [](Int b) { return List<Int>{100 + b}; }, p),
            (List<Int>{1, 102, 3}));
}

}  // namespace test_iface_laws_bifunctor
}  // namespace strata::iface_laws
