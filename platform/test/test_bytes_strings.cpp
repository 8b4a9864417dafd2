// Strict, lazy and short byte strings, and the builder runner's chunking.
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>

#include "strata_test/SmallStack.hpp"
#include "strata/Data/ByteString/Builder.hpp"

using namespace strata;
using namespace strata::bytestring;

TEST(StrictByteString, SlicesShareAndConcatJoins) {
  ByteString b = ByteString::pack({1, 2, 3, 4});
  ByteString t = b.drop(1).take(2);
  EXPECT_TRUE(t.sharesStorageWith(b));
  EXPECT_EQ(t, (ByteString{2, 3}));
  EXPECT_EQ(b.take(-1).length(), 0);
  EXPECT_EQ(b.drop(10).length(), 0);
  auto [l, r] = b.splitAt(3);
  EXPECT_EQ(r, (ByteString{4}));
  EXPECT_EQ(concat({l, ByteString(), r}), b);
  EXPECT_TRUE(concat({ByteString(), t}).sharesStorageWith(b));  // one non-empty part: no copy
  EXPECT_LT((ByteString{1, 2}), (ByteString{1, 2, 0}));
  EXPECT_LT((ByteString{1, 2}), (ByteString{1, 3}));
  // Bytes show as the characters of their codes, escaped as in any string literal.
  const std::pair<std::string, std::string> shown[] = {
      {"a\"\n1", "\"a\\\"\\n1\""},
      {"\x0e" "H", "\"\\SO\\&H\""},
      {"\x01" "2\x7f", "\"\\SOH2\\DEL\""},
      {"\xff" "1\x80", "\"\\255\\&1\\128\""},
  };
  for (const auto& [bytes, text] : shown) EXPECT_EQ(show(ByteString::fromString(bytes)), text) << text;
  EXPECT_THROW(b.index(4), ErrorCall);
}

TEST(LazyByteString, ChunksAreNonEmptyAndProducedOnce) {
  auto l = lazy::ByteString::fromChunks({ByteString{1}, ByteString(), ByteString{2, 3}});
  EXPECT_EQ(l.toChunks().size(), 2u);
  EXPECT_EQ(l, lazy::ByteString::fromChunks({ByteString{1, 2}, ByteString{3}}));
  EXPECT_FALSE(l == lazy::ByteString::fromStrict(ByteString{1, 2}));
  std::atomic<int> runs{0};
  auto d = lazy::ByteString::defer([&] {
    ++runs;
    return lazy::ByteString::fromStrict(ByteString{9});
  });
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(d.length(), 1);
  EXPECT_EQ(d.length(), 1);
  EXPECT_EQ(runs, 1);
  int fails = 0;
  auto bad = lazy::ByteString::defer([&]() -> lazy::ByteString {
    ++fails;
    throw ErrorCall("chunk");
  });
  EXPECT_THROW(bad.length(), ErrorCall);
  EXPECT_THROW(bad.length(), ErrorCall);
  EXPECT_EQ(fails, 1);
}

TEST(LazyByteString, MillionChunksFreeWithoutRecursion) {
  strata_test::onSmallStack([] {
    lazy::ByteString l;
    ByteString one{7};
    for (int i = 0; i < 1000000; ++i) l = lazy::ByteString(one, std::move(l));
    EXPECT_EQ(l.length(), 1000000);
  });
}

TEST(BuilderRuntime, BuffersAreFilledThenReusedAfterAnInsert) {
  // 10000 single bytes: a small first buffer, then large ones, each full.
  std::vector<Builder> bs(10000, Builder::write(5, 1, 1));
  auto l = toLazyByteString(concatBuilders(bs));
  std::vector<Int> lens;
  for (const ByteString& c : l.chunks()) lens.push_back(c.length());
  ASSERT_EQ(lens.size(), 2u);
  EXPECT_EQ(lens[0], smallChunkSize);
  EXPECT_EQ(lens[1], 10000 - smallChunkSize);
  // After a flush the rest of the same buffer keeps being written.
  auto f = toLazyByteString(append(append(Builder::write(1, 1, 1), flush()), Builder::write(2, 1, 1)));
  auto cs = f.toChunks();
  ASSERT_EQ(cs.size(), 2u);
  EXPECT_TRUE(cs[0].sharesStorageWith(cs[1]));
  EXPECT_EQ(cs[1].data(), cs[0].data() + 1);
  // A write larger than a default buffer gets a buffer of its size.
  ByteString big = ByteString::pack(std::vector<Word8>(40000, 3));
  EXPECT_EQ(toLazyByteString(wrappedBytesCopyStep(big)).length(), 40000);
  EXPECT_EQ(toLazyByteString(insertChunk(big)).toChunks().size(), 1u);
  // A builder runs the same bytes each time.
  Builder b = append(Builder::write(0x0201, 2, 2), wrappedBytesCopyStep(ByteString{3}));
  EXPECT_EQ(toLazyByteString(b).unpack(), toLazyByteString(b).unpack());
  EXPECT_EQ(toLazyByteString(b).unpack(), (std::vector<Word8>{1, 2, 3}));
}
