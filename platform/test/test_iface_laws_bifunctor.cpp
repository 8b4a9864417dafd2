// The bifunctor, bifoldable and bitraversable laws on generated values of
// every two-parameter type that implements them, the tuples of three to
// seven (over their last two components) among them.
#include <array>

#include "strata/Data/Bitraversable.hpp"
#include "test_iface_laws.hpp"

namespace strata::iface_laws {
namespace {

// Generators with Int in the two components the interfaces range over.
String smallString(Rng& r) { return String(r() % 3, char('a' + r() % 3)); }
std::pair<Int, Int> genPair2(Rng& r) {
  Int a = smallInt(r);
  return {a, smallInt(r)};
}
Either<Int, Int> genEither2(Rng& r) {
  if (r() % 2) return Left(smallInt(r));
  return Right(smallInt(r));
}
Const<Int, Int> genConst2(Rng& r) { return Const<Int, Int>(smallInt(r)); }
std::tuple<String, Int, Int> genTuple3(Rng& r) {
  String s = smallString(r);
  Int a = smallInt(r);
  return {s, a, smallInt(r)};
}
std::tuple<Bool, Char, Int, Int> genTuple4(Rng& r) {
  Bool b = r() % 2;
  Char c = Char('a' + r() % 26);
  Int a = smallInt(r);
  return {b, c, a, smallInt(r)};
}
std::tuple<Int, String, Int, Int, Int> genTuple5(Rng& r) {
  Int k = smallInt(r);
  String s = smallString(r);
  Int j = smallInt(r), a = smallInt(r);
  return {k, s, j, a, smallInt(r)};
}
std::tuple<Maybe<Int>, Int, Char, String, Int, Int> genTuple6(Rng& r) {
  Maybe<Int> m = genMaybe(r);
  Int k = smallInt(r);
  Char c = Char('a' + r() % 26);
  String s = smallString(r);
  Int a = smallInt(r);
  return {m, k, c, s, a, smallInt(r)};
}
std::tuple<Int, Int, Int, Int, Int, Int, Int> genTuple7(Rng& r) {
  std::array<Int, 7> v;
  for (Int& x : v) x = smallInt(r);
  return {v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
}

const auto id = [](Int v) { return v; };

template <class Gen>
void bifunctorLaws(Gen gen, std::uint64_t seed) {
  Rng r(seed);
  for (int i = 0; i < kRounds; ++i) {
    auto p = gen(r);
    ASSERT_EQ(bimap(id, id, p), p) << "bimap id id";
    ASSERT_EQ(bimap(f1, g1, p), first(f1, second(g1, p))) << "bimap is first after second";
    ASSERT_EQ(first(f1, p), bimap(f1, id, p)) << "first";
    ASSERT_EQ(second(g1, p), bimap(id, g1, p)) << "second";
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
    ASSERT_EQ(order, bifoldr([&](Int a, const Lazy<List<Int>>& rest) { return append(left(a), *rest); },
                             [&](Int b, const Lazy<List<Int>>& rest) { return append(right(b), *rest); },
                             List<Int>(), p))
        << "bifoldMap through bifoldr";
    auto step = [](Int acc, Int x) { return acc * 7 + x; };
    ASSERT_EQ(bifoldl(step, [&](Int acc, Int b) { return step(acc, 100 + b); }, Int(1), p),
              foldl(step, Int(1), order))
        << "bifoldl in the same order";
  }
}

template <class Gen>
void bitraversableLaws(Gen gen, std::uint64_t seed) {
  Rng r(seed);
  auto half = [](Int x) { return x % 2 == 0 ? Just(x / 2) : Maybe<Int>(); };
  auto spread = [](Int x) { return x > 3 ? List<Int>{x, -x} : List<Int>{x}; };
  for (int i = 0; i < kRounds; ++i) {
    auto p = gen(r);
    using P = decltype(p);
    ASSERT_EQ(bitraverse([](Int x) { return Identity(x); }, [](Int x) { return Identity(x); }, p), Identity<P>(p))
        << "identity";
    ASSERT_EQ(bitraverse([](Int x) { return Identity(f1(x)); }, [](Int x) { return Identity(g1(x)); }, p)
                  .runIdentity,
              bimap(f1, g1, p))
        << "bimap is bitraverse in Identity";
    // Effects run in order: a Const of the list of elements visited.
    using CL = Const<List<Int>, Int>;
    ASSERT_EQ((bitraverseAt<TyCon<Const, List<Int>>>([](Int a) { return CL(List<Int>{a}); },
                                                     [](Int b) { return CL(List<Int>{100 + b}); }, p)
                   .getConst),
              bifoldMap([](Int a) { return List<Int>{a}; }, [](Int b) { return List<Int>{100 + b}; }, p))
        << "bifoldMap is bitraverse in Const";
    // Composition: one traversal in Compose equals the two nested.
    using C = Compose<TyMaybe, TyCon<List>, Int>;
    auto lhs = bitraverseAt<TyCon<Compose, TyMaybe, TyCon<List>>>([&](Int x) { return C(fmap(spread, half(x))); },
                                                                  [&](Int x) { return C(fmap(spread, half(x))); }, p);
    auto rhs = fmap([&](const P& u) { return bitraverse(spread, spread, u); }, bitraverse(half, half, p));
    ASSERT_EQ(lhs.getCompose, rhs) << "composition";
    ASSERT_EQ(bisequenceA(bimap(half, half, p)), bitraverse(half, half, p)) << "bisequenceA";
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
}

TEST(IfaceLaws, Bitraversable) {
  bitraversableLaws(genPair2, 101);
  bitraversableLaws(genEither2, 102);
  bitraversableLaws(genConst2, 103);
  bitraversableLaws(genTuple3, 104);
  bitraversableLaws(genTuple4, 105);
  bitraversableLaws(genTuple5, 106);
  bitraversableLaws(genTuple6, 107);
  bitraversableLaws(genTuple7, 108);
}

// The components outside the last two are kept as they are.
TEST(IfaceLaws, TuplesKeepTheirLeadingComponents) {
  std::tuple<String, Bool, Int, Int> t{"k", true, 2, 3};
  EXPECT_EQ(bimap(f1, g1, t), (std::tuple<String, Bool, Int, Int>{"k", true, 5, 9}));
  EXPECT_EQ(bifoldMap([](Int a) { return List<Int>{a}; }, [](Int b) { return List<Int>{b}; }, t), (List<Int>{2, 3}));
  auto pos = [](Int x) { return x > 0 ? Just(String(size_t(x), 'x')) : Maybe<String>(); };
  EXPECT_EQ(bitraverse(pos, pos, t), Just(std::tuple<String, Bool, String, String>{"k", true, "xx", "xxx"}));
  EXPECT_EQ(bitraverse(pos, pos, std::tuple<Int, Int, Int>{0, 1, -1}), Nothing);
}

}  // namespace
}  // namespace strata::iface_laws
