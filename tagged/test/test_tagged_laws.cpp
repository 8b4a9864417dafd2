// The functor, applicative, monad, traversable and bifunctor laws of tagged
// values on generated payloads, through the platform's law harness.
#include "strata/Data/Tagged.hpp"
#include "test_iface_laws.hpp"

namespace strata::iface_laws {
namespace test_tagged_laws {

struct Tag {};
using TI = tagged::Tagged<Tag, Int>;
TI genTagged(Rng& r) { return TI(smallInt(r)); }
// The two-parameter reading ranges over both Int components.
using TII = tagged::Tagged<Int, Int>;
TII genTagged2(Rng& r) { return TII(smallInt(r)); }

TEST(TaggedLaws, FunctorFamily) {
  functorLaws(genTagged, 901);
  applicativeLaws(genTagged, 902);
  monadLaws(genTagged, 903);
  traversableLaws(genTagged, 904);
}

TEST(TaggedLaws, Bifunctor) {
  Rng r(905);
  const auto id = [](Int v) { return v; };
  for (int i = 0; i < kRounds; ++i) {
    TII p = genTagged2(r);
    ASSERT_EQ(bimap(id, id, p), p);
    ASSERT_EQ(bimap(f1, g1, p), first(f1, second(g1, p)));
    ASSERT_EQ(second(g1, p), bimap(id, g1, p));
    ASSERT_EQ(bimap([](Int v) { return f1(g1(v)); }, [](Int v) { return g1(f1(v)); }, p),
              bimap(f1, g1, bimap(g1, f1, p)));
    // Folding visits only the payload; traversing agrees with fmap in Identity.
    ASSERT_EQ(bifoldMap([](Int) { return List<Int>{-1}; }, [](Int b) { return List<Int>{b}; }, p),
              List<Int>{p.unTagged});
    ASSERT_EQ(bifoldl([](Int, Int) -> Int { return -1; }, [](Int acc, Int b) { return acc * 7 + b; }, Int(1), p),
              7 + p.unTagged);
    auto t = bitraverse([](Int a) { return Identity(a); }, [](Int b) { return Identity(g1(b)); }, p);
    ASSERT_EQ(t.runIdentity, second(g1, p));
    auto half = [](Int x) { return x % 2 == 0 ? Just(x / 2) : Maybe<Int>(); };
    auto m = bitraverse(half, half, p);
    ASSERT_EQ(m.has_value(), p.unTagged % 2 == 0);
  }
}

}  // namespace test_tagged_laws
}  // namespace strata::iface_laws
