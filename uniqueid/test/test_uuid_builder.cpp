// Byte sources in order, the two builders' version and variant bits, and
// random version-4 UUIDs from a pure generator.
#include <gtest/gtest.h>

#include <algorithm>

#include "uuid_support.hpp"

namespace test_uuid_builder {

using namespace strata::uniqueid;
using namespace uuid_test;
using strata::Int;
using strata::Word16;
using strata::Word32;

// A sink of N bytes that gives them back as they arrived.
template <std::size_t N>
constexpr auto echo() {
  return byteSink<N>([](const std::array<Word8, N>& b) { return std::vector<Word8>(b.begin(), b.end()); });
}

TEST(ByteSources, FeedTheirBytesMostSignificantFirst) {
  EXPECT_EQ(feed(echo<8>(), Word64(0x0102030405060708ULL)), (std::vector<Word8>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(feed(echo<4>(), Int((1LL << 32) + 0x102)), (std::vector<Word8>{0, 0, 1, 2}));
  EXPECT_EQ(feed(echo<4>(), Int(-1)), (std::vector<Word8>{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(feed(echo<3>(), ThreeByte(0x7F123456)), (std::vector<Word8>{0x12, 0x34, 0x56}));
  EXPECT_EQ(feed(echo<3>(), ThreeByte(-1)), (std::vector<Word8>{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(feed(echo<2>(), Word16(0xA0B0)), (std::vector<Word8>{0xA0, 0xB0}));
  EXPECT_EQ(feed(echo<4>(), Word32(0xDEADBEEF)), (std::vector<Word8>{0xDE, 0xAD, 0xBE, 0xEF}));
  // Mixed widths into one sink; a partly fed sink can be fed again.
  auto part = feed(feed(echo<10>(), Word8(1)), Word16(0x0203));
  static_assert(decltype(part)::remaining == 7);
  EXPECT_EQ(feed(feed(part, ThreeByte(0x040506)), Word32(0x0708090A)),
            (std::vector<Word8>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  auto twice = feed(part, Word32(0));
  EXPECT_EQ(feed(twice, ThreeByte(0)), (std::vector<Word8>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Builders, VersionAndVariantBits) {
  auto bytes16 = [](Word8 v, Word8 b) { return buildFromBytes(v, b, b, b, b, b, b, b, b, b, b, b, b, b, b, b, b); };
  struct Case {
    UUID got;
    const char* text;
  } cases[] = {
      {bytes16(4, 0), "00000000-0000-4000-8000-000000000000"},
      {bytes16(5, 0xFF), "ffffffff-ffff-5fff-bfff-ffffffffffff"},
      {buildFromWords(1, 0, 0, 0, 0), "00000000-0000-1000-8000-000000000000"},
      {buildFromWords(5, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF), "ffffffff-ffff-5fff-bfff-ffffffffffff"},
      // Above 15 the builders part: bytes keep v's low four bits, words let
      // the rest into time_mid.
      {bytes16(20, 0), "00000000-0000-4000-8000-000000000000"},
      {buildFromWords(20, 0, 0, 0, 0), "00000000-0001-4000-8000-000000000000"},
      {buildFromWords(0xFF, 0, 0, 0, 0), "00000000-000f-f000-8000-000000000000"},
      // The byte sink form, from two 64-bit words and from mixed sources.
      {feed(feed(buildFromBytes(4), seq16.word1), seq16.word2), "00010203-0405-4607-8809-0a0b0c0d0e0f"},
      {feed(feed(feed(feed(buildFromBytes(1), Word32(0x00010203)), Word16(0x0405)), Int(0x06070809)),
            ThreeByte(0x0A0B0C))
           .take(0x0D)
           .take(0x0E)
           .take(0x0F),
       "00010203-0405-1607-8809-0a0b0c0d0e0f"},
  };
  for (const auto& c : cases) EXPECT_EQ(toString(c.got), c.text);
  EXPECT_EQ(bytes16(5, 0xFF), buildFromWords(5, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF));
  static_assert(buildFromBytes(4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0) == UUID(0x4000, 0x8000000000000000ULL));
}

TEST(RandomUuids, VersionFourFromTwoSuccessiveDraws) {
  const strata::StdGen g = strata::mkStdGen(2024);
  auto [u, after] = strata::random<UUID>(g);
  auto [a, g1] = strata::genWord64(g);
  auto [b, g2] = strata::genWord64(g1);
  EXPECT_EQ(u, buildRandom(a, b));
  EXPECT_EQ(after, g2);
  // Reproducible, and the range is ignored, even an empty one.
  EXPECT_EQ(strata::random<UUID>(g).first, u);
  EXPECT_EQ(strata::randomR<UUID>({nil, nil}, g), strata::random<UUID>(g));
  EXPECT_EQ(strata::randomR<UUID>({seq16, nil}, g).first, u);
  // The same through the stateful interface directly.
  using M = strata::TyCon<strata::strict::StateT, strata::StdGen, strata::TyIdentity>;
  auto act = strata::uniformM<UUID, M>(strata::StateGenM<strata::StdGen>{});
  EXPECT_EQ(strata::strict::runState(act, g), std::make_pair(u, g2));
}

TEST(RandomUuids, EndlessListsDrawnOnDemand) {
  const strata::StdGen g = strata::mkStdGen(-7);
  strata::List<UUID> xs = strata::randoms<UUID>(g);
  std::vector<UUID> first = std::vector<UUID>(strata::take(1000, xs));
  ASSERT_EQ(first.size(), 1000u);
  EXPECT_EQ(first[0], strata::random<UUID>(g).first);
  EXPECT_EQ(first[1], strata::random<UUID>(strata::random<UUID>(g).second).first);
  EXPECT_EQ(std::vector<UUID>(strata::take(1000, strata::randomRs<UUID>({seq16, seq16}, g))), first);
  std::vector<UUID> sorted = first;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  int ones = 0;
  for (const UUID& u : first) {
    const std::string s = toString(u);
    EXPECT_EQ(s[14], '4') << s;
    EXPECT_NE(std::string("89ab").find(s[19]), std::string::npos) << s;
    EXPECT_EQ(u.word2 >> 62, 2u);
    ones += __builtin_popcountll(u.word1 & ~0xF000ULL) + __builtin_popcountll(u.word2 & ~(3ULL << 62));
  }
  // 122 random bits per UUID, about half of them set.
  EXPECT_NEAR(double(ones) / (1000.0 * 122), 0.5, 0.01);
}

TEST(RandomGenerator, SeedsAndSplitsGiveDistinctStreams) {
  auto [l, r] = strata::splitGen(strata::mkStdGen(1));
  EXPECT_NE(strata::genWord64(l).first, strata::genWord64(r).first);
  EXPECT_NE(strata::genWord64(strata::mkStdGen(1)).first, strata::genWord64(strata::mkStdGen(2)).first);
  EXPECT_EQ(strata::genWord64(strata::mkStdGen(1)), strata::genWord64(strata::mkStdGen(1)));
}

}  // namespace test_uuid_builder
