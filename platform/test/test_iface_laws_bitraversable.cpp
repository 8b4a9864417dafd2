// The bitraversable laws on generated values of every two-parameter type
// that implements them: the tuples' traversal of their last two components
// at the smallest and the largest size.
#include "test_iface_laws_bi.hpp"

namespace strata::iface_laws {
namespace {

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

TEST(IfaceLaws, Bitraversable) {
  bitraversableLaws(genPair2, 101);
  bitraversableLaws(genEither2, 102);
  bitraversableLaws(genConst2, 103);
  bitraversableLaws(genTuple3, 104);
  bitraversableLaws(genTuple7, 108);
}

}  // namespace
}  // namespace strata::iface_laws
