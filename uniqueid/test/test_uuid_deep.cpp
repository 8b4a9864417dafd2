// A million UUIDs on a host thread's 8 MiB stack: drawn from an endless list
// and by repeated state steps, encoded and decoded, hashed, and a long list
// of them shown and read back.
#include <gtest/gtest.h>

#include <vector>

#include "strata/Data/Binary.hpp"
#include "strata/Control/Monad.hpp"
#include "strata_test/DeepCases.hpp"
#include "uuid_support.hpp"

namespace test_uuid_deep {
using namespace strata::uniqueid;
using strata::Int;
namespace bin = strata::binary;

constexpr Int kN = 1000000;
// The text reader spends some microseconds a character under the sanitizers.
constexpr Int kRead = 100000;

// Each call starts its own generator from the same fixed seed, so a run does not depend on which
// cases ran before it.
std::vector<UUID> arbitrary(Int n) {
  uuid_test::Arbitrary gen(58);
  std::vector<UUID> v;
  v.reserve(std::size_t(n));
  for (Int i = 0; i < n; ++i) v.push_back(gen.next());
  return v;
}
}  // namespace test_uuid_deep
using namespace test_uuid_deep;

TEST(UuidDeep, EachFinishesOnAHostStackWithItsResult) {
  strata_test::onHostStackEach({
      {"a million draws from the endless list, each of the next two words",
       [] {
         strata::StdGen step = strata::mkStdGen(11);
         Int n = 0;
         // The list hands out its elements while `step` follows by hand: two word draws per UUID,
         // then `g2` becomes the generator for the next one.
         for (const UUID& u : strata::take(kN, strata::randoms<UUID>(step))) {
           auto [a, g1] = strata::genWord64(step);
           auto [b, g2] = strata::genWord64(g1);
           // A fatal assertion ends this lambda at the first mismatch, since one slip would make
           // the later elements differ too.
           ASSERT_EQ(u, buildRandom(a, b)) << n;
           step = g2;
           ++n;
         }
         // A list that ended early would pass every check in the loop, so the count is compared as
         // well.
         EXPECT_EQ(n, kN);
       }},
      {"a million state steps drawing UUIDs, run once",
       [] {
         using M = strata::TyCon<strata::strict::StateT, strata::StdGen, strata::TyIdentity>;
         const strata::StdGen g = strata::mkStdGen(12);
         // The drawn UUIDs are discarded, which leaves the final generator as the only evidence
         // that every step ran.
         auto act = strata::replicateM_(kN, strata::uniformM<UUID, M>(strata::StateGenM<strata::StdGen>{}));
         strata::StdGen after = strata::strict::runState(act, g).second;
         strata::StdGen want = g;
         // Each UUID takes two 64-bit words, so a million UUIDs move the generator on by 2,000,000
         // draws.
         for (Int i = 0; i < 2 * kN; ++i) want = strata::genWord64(want).second;
         EXPECT_EQ(after, want);
       }},
      {"binary encoding of a million-element list, decoded back",
       [] {
         strata::List<UUID> xs(arbitrary(kN));
         auto bytes = bin::encode(xs);
         // Eight bytes of count and sixteen per element: 16,000,008 bytes.
         EXPECT_EQ(bytes.length(), 8 + 16 * kN);
         EXPECT_EQ(bin::decode<strata::List<UUID>>(bytes), xs);
       }},
      {"hash of a million-element list: each UUID, then the count",
       [] {
         std::vector<UUID> v = arbitrary(kN);
         Int r = 3;
         // The running hash becomes the salt of the next element, so order matters. The element
         // count is mixed in last, after the loop.
         for (const UUID& u : v) r = strata::hashable::hashWithSalt(r, u);
         EXPECT_EQ(strata::hashable::hashWithSalt(Int(3), strata::List<UUID>(v)),
                   strata::hashable::hashWithSalt(r, kN));
       }},
      {"text of a million UUIDs, parsed back one by one",
       [] {
         // Mismatches are counted and asserted once, so a broken parser gives one failure and not
         // a million.
         Int bad = 0;
         for (const UUID& u : arbitrary(kN))
           if (fromString(toString(u)) != strata::Just(u)) ++bad;
         EXPECT_EQ(bad, 0);
       }},
      {"show of a long list, read back",
       [] {
         std::vector<UUID> v = arbitrary(kRead);
         EXPECT_EQ(strata::read<std::vector<UUID>>(strata::show(v)), v);
       }},
  });
}
