// Decoders and writers nested a million times, apart from the other decoder
// tests so that this file alone is compiled optimised.
#include <gtest/gtest.h>

#include <algorithm>

#include "test_bin_support.hpp"
#include "strata/Data/Traversable.hpp"

using namespace bintest;

namespace test_bin_get_deep {

// Values built by nesting a million times are run and destroyed without a
// stack frame per level.
TEST(DecoderStack, DeeplyNestedValuesOnASmallStack) {
  const Int n = 1000000;
  onSmallStack([&] {
    Put left = putWord8(0), right = putWord8(0);
    for (Int i = 1; i < n; ++i) {
      left = seqRight(left, putWord8(Word8(i)));
      right = seqRight(putWord8(Word8(i)), right);
    }
    EXPECT_EQ(runPut(left).length(), n);
    EXPECT_EQ(runPut(right).length(), n);
    Get<Word8> g = getWord8();
    for (Int i = 1; i < n; ++i) g = seqRight(getWord8(), g);
    Bytes data(static_cast<size_t>(n), 7);
    EXPECT_EQ(runGet(g, lbs({data})), Word8(7));
    // Nested to the left, as a fold builds it, over input in small chunks.
    Get<Int> sum = pureG(Int(0));
    for (Int i = 0; i < n; ++i) sum = liftA2G([](Int a, Word8 b) { return a + b; }, sum, getWord8());
    Bytes ramp(static_cast<size_t>(n));
    Int want = 0;
    for (size_t i = 0; i < ramp.size(); ++i) want += (ramp[i] = Word8(i * 7));
    std::vector<Bytes> parts;
    for (size_t i = 0; i < ramp.size(); i += 4093)
      parts.emplace_back(ramp.begin() + i, ramp.begin() + std::min(ramp.size(), i + 4093));
    EXPECT_EQ(runGet(sum, lbs(parts)), want);
    auto short_ = runGetOrFail(sum, lbs({Bytes(ramp.begin(), ramp.end() - 1)}));
    ASSERT_TRUE(isLeft(short_));
    EXPECT_EQ(std::get<1>(short_.left()), n - 1);
  });
}

// Generic traversals of a million elements, in the decoder over small
// chunks and in the encoder, results and all.
TEST(DecoderStack, GenericTraversalsOfAMillionOnASmallStack) {
  const Int n = 1000000;
  onSmallStack([&] {
    List<Int> xs = rangeFromTo(Int(1), n);
    Bytes data(static_cast<size_t>(n));
    for (size_t i = 0; i < data.size(); ++i) data[i] = Word8(i * 13);
    std::vector<Bytes> parts;
    for (size_t i = 0; i < data.size(); i += 4093)
      parts.emplace_back(data.begin() + i, data.begin() + std::min(data.size(), i + 4093));
    List<Int> got = runGet(strata::traverse([](Int k) { return fmapG([k](Word8 b) { return k + b; }, getWord8()); }, xs),
                           lbs(parts));
    Int sum = 0, want = 0;
    for (Int v : got) sum += v;
    for (size_t i = 0; i < data.size(); ++i) want += Int(i) + 1 + data[i];
    EXPECT_EQ(sum, want);
    auto [r, out] = runPutM(strata::traverse([](Int k) { return mapConst(k, putWord8(Word8(k))); }, xs));
    EXPECT_EQ(out.length(), n);
    EXPECT_EQ(strata::foldlStrict([](Int a, Int b) { return a + b; }, Int(0), r.force()), n * (n + 1) / 2);
    EXPECT_EQ(runPut(strata::mconcat(strata::fmap([](Int k) { return putWord8(Word8(k)); }, xs))).length(), n);
  });
}

}  // namespace test_bin_get_deep
