// The builder writers, the encoder and its sequencing, the primitive writers.
#include <gtest/gtest.h>

#include "test_bin_support.hpp"

using namespace bintest;
using bytestring::BufferRange;
using bytestring::SignalKind;

namespace test_bin_put {
// Runs the encoder and flattens the output, so it compares byte values and hides where buffers
// ended; chunkLengths below keeps those borders.
Bytes out(const Put& p) { return runPut(p).unpack(); }
Bytes outB(const Builder& b) { return builder::toLazyByteString(b).unpack(); }
std::vector<Int> chunkLengths(const lazy::ByteString& l) {
  std::vector<Int> r;
  for (const ByteString& c : l.chunks()) r.push_back(c.length());
  return r;
}
}  // namespace test_bin_put
using namespace test_bin_put;

TEST(ByteBuilder, FixedWidthBytes) {
  EXPECT_EQ(outB(builder::putInt64be(-1)), Bytes(8, 0xFF));
  EXPECT_EQ(outB(builder::putInt64be(1)), (Bytes{0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(outB(builder::putWord16le(0x0102)), (Bytes{2, 1}));
  EXPECT_EQ(outB(builder::putWord32be(1)), (Bytes{0, 0, 0, 1}));
  EXPECT_EQ(outB(builder::putInt16be(-2)), (Bytes{0xFF, 0xFE}));
}

TEST(ByteBuilder, BufferFullAsksForTheWidthAndResumesAtTheNextBuffer) {
  // The first range has 7 free bytes for an 8-byte write. The write is not split: nothing is
  // taken, position stays at a, and minSize tells the caller how much room the next range needs.
  Word8 a[16] = {}, b[16] = {};
  auto s = bytestring::runBuilder(builder::putInt64be(0x0102030405060708)).run({a, a + 7});
  ASSERT_EQ(s.kind, SignalKind::BufferFull);
  EXPECT_EQ(s.minSize, 8);
  EXPECT_EQ(s.position, a);
  // The continuation holds the pending write, so it must be given a range of at least minSize
  // bytes; it starts again at b and not at the old position.
  auto s2 = s.next.run({b, b + 8});
  EXPECT_EQ(s2.kind, SignalKind::Done);
  EXPECT_EQ(s2.position, b + 8);  // exactly 8 free: the rest of the range is empty
  EXPECT_EQ(Bytes(b, b + 8), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  auto f = bytestring::runBuilder(builder::singleton(1)).run({a, a});
  EXPECT_EQ(f.kind, SignalKind::BufferFull);
  EXPECT_EQ(f.minSize, 1);
  // The room asked for is the longest encoding of a character, 4 bytes, although 'A' takes one.
  // That is why 3 free bytes are refused here.
  auto c = bytestring::runBuilder(builder::putCharUtf8(U'A')).run({a, a + 3});
  EXPECT_EQ(c.minSize, 4);
  // The empty string asks for nothing, even with no room.
  EXPECT_EQ(bytestring::runBuilder(builder::putStringUtf8(String())).run({a, a}).kind, SignalKind::Done);
}

TEST(ByteBuilder, ByteStringsAreCopiedUpTo8160BytesAndInsertedAbove) {
  // The two lengths sit on either side of the limit. The 9000-byte buffer has room for both, so
  // the length alone decides between copying and inserting.
  Bytes big(8161, 7), edge(8160, 8);
  Word8 buf[9000];
  auto ins = bytestring::runBuilder(builder::fromByteString(bs(big))).run({buf, buf + 9000});
  EXPECT_EQ(ins.kind, SignalKind::InsertChunk);
  EXPECT_EQ(ins.chunk.length(), 8161);
  auto cp = bytestring::runBuilder(builder::fromByteString(bs(edge))).run({buf, buf + 9000});
  EXPECT_EQ(cp.kind, SignalKind::Done);
  EXPECT_EQ(cp.position, buf + 8160);
  EXPECT_EQ(bytestring::runBuilder(builder::fromByteString(ByteString())).run({buf, buf}).kind, SignalKind::Done);

  // In the output chunk list: an inserted string is a chunk of its own and
  // shares its storage; a copied one joins the bytes around it.
  ByteString bigS = bs(big);
  // The byte written before the long string must leave as a chunk of its own first, or the order
  // would be lost. The byte after it starts a further chunk, which gives 1, 8161, 1.
  auto l = runPut(seqRight(seqRight(putWord8(1), putByteString(bigS)), putWord8(2)));
  auto chunks = l.toChunks();
  ASSERT_EQ(chunkLengths(l), (std::vector<Int>{1, 8161, 1}));
  EXPECT_TRUE(chunks[1].sharesStorageWith(bigS));
  auto l2 = runPut(seqRight(seqRight(putWord8(1), putByteString(bs(edge))), putWord8(2)));
  EXPECT_EQ(l2.length(), 8162);
  // 1 + 8160 + 1 bytes make 8162, so index 8161 is the last one, written after the copied string.
  EXPECT_EQ(l2.unpack()[8161], 2);
  for (const ByteString& c : l2.chunks()) EXPECT_LE(c.length(), bytestring::defaultChunkSize);
}

TEST(ByteBuilder, LazyAndShortByteStrings) {
  auto l = lbs({Bytes(100, 1), Bytes(9000, 2), Bytes(100, 3)});
  EXPECT_EQ(chunkLengths(runPut(putLazyByteString(l))), (std::vector<Int>{100, 9000, 100}));
  // Short chunks are copied together, across as many buffers as they need,
  // in order; a long one between them is placed as it is.
  std::vector<Bytes> parts;
  Bytes all;
  // Eleven parts of 5000 bytes and one of 9000 make 64000. The contents start at a different value
  // in each part (i * 31), so parts that are swapped, lost or repeated show up in the comparison
  // with all.
  for (int i = 0; i < 12; ++i) {
    Bytes p(i == 6 ? 9000 : 5000);
    for (size_t j = 0; j < p.size(); ++j) p[j] = Word8(i * 31 + j);
    all.insert(all.end(), p.begin(), p.end());
    parts.push_back(std::move(p));
  }
  std::vector<ByteString> srcChunks;
  for (const Bytes& p : parts) srcChunks.push_back(bs(p));
  auto many = runPut(putLazyByteString(lazy::ByteString::fromChunks(srcChunks)));
  EXPECT_EQ(many.unpack(), all);
  int placed = 0;
  for (const ByteString& c : many.chunks()) {
    EXPECT_LE(c.length(), bytestring::defaultChunkSize);
    // Shared storage is how a placed chunk is told from a copied one. Only part 6 is above the
    // copy limit, so it must appear once and whole, and no other part may be shared.
    if (c.sharesStorageWith(srcChunks[6])) {
      ++placed;
      EXPECT_EQ(c.length(), 9000);
    }
    for (int i = 0; i < 12; ++i) {
      if (i != 6) {
        EXPECT_FALSE(c.sharesStorageWith(srcChunks[size_t(i)]));
      }
    }
  }
  EXPECT_EQ(placed, 1);
  // Three bytes of room end in the middle of the third chunk: 1 and 2 fit, the empty chunk adds
  // nothing, 3 fills the buffer. The continuation must remember its place inside that chunk and go
  // on with 4 and 5.
  Word8 small[3], rest[8];
  auto rs = bytestring::runBuilder(builder::fromLazyByteString(lbs({Bytes{1, 2}, Bytes{}, Bytes{3, 4, 5}})))
                .run({small, small + 3});
  ASSERT_EQ(rs.kind, SignalKind::BufferFull);
  EXPECT_EQ(Bytes(small, small + 3), (Bytes{1, 2, 3}));
  auto rs2 = rs.next.run({rest, rest + 8});
  EXPECT_EQ(rs2.kind, SignalKind::Done);
  EXPECT_EQ(Bytes(rest, rs2.position), (Bytes{4, 5}));
  auto s = bytestring::ShortByteString::pack(Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  // Plain bytes can be split anywhere, so the writer fills all 3 free bytes and then asks for just
  // 1 more, unlike a fixed-width write. The other 10 - 3 = 7 bytes follow in b.
  Word8 a[3], b[16];
  auto r = bytestring::runBuilder(builder::fromShortByteString(s)).run({a, a + 3});
  EXPECT_EQ(r.kind, SignalKind::BufferFull);
  EXPECT_EQ(r.minSize, 1);
  EXPECT_EQ(r.position, a + 3);
  auto r2 = r.next.run({b, b + 16});
  EXPECT_EQ(r2.position, b + 7);
  EXPECT_EQ(Bytes(b, b + 7), (Bytes{3, 4, 5, 6, 7, 8, 9}));
  auto bigShort = bytestring::ShortByteString::pack(Bytes(20000, 5));
  auto lb = runPut(putShortByteString(bigShort));
  EXPECT_EQ(lb.length(), 20000);
  for (const ByteString& c : lb.chunks()) EXPECT_LE(c.length(), bytestring::defaultChunkSize);
}

TEST(ByteBuilder, Utf8) {
  // The first and last code point of the longer encodings, where the byte count changes. For
  // example 0x7FF is the bits 11111 111111, giving 0xC0 | 0x1F = 0xDF and 0x80 | 0x3F = 0xBF. The
  // surrogate 0xD800 is written as three bytes like its neighbours, neither replaced nor refused.
  struct Case {
    Char c;
    Bytes bytes;
  } cases[] = {{0x41, {0x41}}, {0x80, {0xC2, 0x80}}, {0x7FF, {0xDF, 0xBF}}, {0x800, {0xE0, 0xA0, 0x80}},
               {0xFFFF, {0xEF, 0xBF, 0xBF}}, {0x10000, {0xF0, 0x90, 0x80, 0x80}},
               {0x10FFFF, {0xF4, 0x8F, 0xBF, 0xBF}}, {0xD800, {0xED, 0xA0, 0x80}}};
  for (const Case& k : cases) {
    EXPECT_EQ(out(putCharUtf8(k.c)), k.bytes);
    EXPECT_EQ(out(putStringUtf8(std::u32string(1, k.c))), k.bytes);
  }
  EXPECT_EQ(out(putStringUtf8(String("\xC3\xA9"))), (Bytes{0xC3, 0xA9}));
  EXPECT_TRUE(out(putStringUtf8(String())).empty());
  // Across buffer borders every character still arrives whole.
  std::u32string many(5000, U'\u00E9');
  EXPECT_EQ(runPut(putStringUtf8(many)).length(), 10000);
}

TEST(Encoder, SequencingOrderAndResults) {
  Bytes twelve{1, 2};
  // Both operators write left before right; they differ only in whose result they keep, which the
  // bytes cannot show.
  EXPECT_EQ(out(seqRight(putWord8(1), putWord8(2))), twelve);
  EXPECT_EQ(out(seqLeft(putWord8(1), putWord8(2))), twelve);
  EXPECT_EQ(out(mappendStrict(putWord8(1), putWord8(2))), twelve);
  auto [r, bytes] = runPutM(PutM<int>::pure(5));
  EXPECT_EQ(r.force(), 5);
  EXPECT_TRUE(bytes.null());
  // The result is computed only when used.
  auto failing = fmap([](Unit) -> int { throw ErrorCall("result"); }, putWord8(9));
  auto [fr, fb] = runPutM(failing);
  EXPECT_EQ(fb.unpack(), (Bytes{9}));
  EXPECT_THROW(fr.force(), ErrorCall);
  EXPECT_TRUE(outB(execPut(PutM<int>::pure(3))).empty());
  EXPECT_TRUE(out(mempty()).empty());
  EXPECT_TRUE(out(mconcat(std::vector<Put>())).empty());
  EXPECT_TRUE(out(sconcat({mempty()})).empty());
  EXPECT_EQ(out(mconcat(std::vector<Put>{putWord8(1), putWord8(2), putWord8(3)})), (Bytes{1, 2, 3}));
  EXPECT_EQ(out(stimes(3, putWord8(4))), (Bytes{4, 4, 4}));
  // >>= makes the second encoder from the first result.
  PutM<int> m = fmap([](Unit) { return 7; }, putWord8(1));
  // m writes 1 and yields 7; the function then writes 7 and yields 7 * 2 = 14. The second byte
  // therefore depends on a result that must be available while encoding.
  PutM<int> k = bind(m, [](int x) { return fmap([x](Unit) { return x * 2; }, putWord8(Word8(x))); });
  auto [kr, kb] = runPutM(k);
  EXPECT_EQ(kb.unpack(), (Bytes{1, 7}));
  EXPECT_EQ(kr.force(), 14);
  EXPECT_EQ(out(putBuilder(builder::putWord16be(0x0A0B))), (Bytes{0x0A, 0x0B}));
}

TEST(Encoder, FlushClosesTheChunk) {
  // Six bytes would fit in one buffer, so the border after the first four comes from flush.
  auto l = runPut(seqRight(seqRight(putWord32be(1), flush()), putWord16be(2)));
  EXPECT_EQ(chunkLengths(l), (std::vector<Int>{4, 2}));
}

TEST(PrimitiveWriters, EdgeCases) {
  EXPECT_EQ(out(putWord8(255)), (Bytes{0xFF}));
  EXPECT_EQ(out(putInt8(-1)), (Bytes{0xFF}));
  EXPECT_EQ(out(putInt8(-128)), (Bytes{0x80}));
  EXPECT_EQ(out(putFloatbe(1.0f)), (Bytes{0x3F, 0x80, 0, 0}));
  EXPECT_EQ(out(putFloatle(1.0f)), (Bytes{0, 0, 0x80, 0x3F}));
  EXPECT_EQ(out(putDoublebe(1.0)), (Bytes{0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(out(putDoublebe(-0.0)), (Bytes{0x80, 0, 0, 0, 0, 0, 0, 0}));
  // The pattern is a signalling NaN: exponent bits all set, top fraction bit clear. A NaN never
  // equals itself, so the round trip is compared as bits, which also shows if a conversion had set
  // the quiet bit.
  Float snan = wordToFloat(0x7F800001);
  EXPECT_EQ(floatToWord(runGet(getFloatle(), runPut(putFloatle(snan)))), 0x7F800001u);
  EXPECT_EQ(out(seqRight(putWord32be(1), putWord16le(1))), (Bytes{0, 0, 0, 1, 1, 0}));
  // Host order depends on the machine, so only the width is checked.
  EXPECT_EQ(out(putWord16host(1)).size(), 2u);
}

// mapM_ writes inline writes without a room check while they surely fit:
// writes that demand far more than they take (up to 255 bytes), mixed with
// nodes, must break buffers exactly where the sequenced writers do.
TEST(Encoder, MapMBreaksBuffersWhereSequencingDoes) {
  // Claims up to 255 bytes but returns p + 3, so just 3 are used. Room must be judged by the claim
  // and the position advanced by the use; mixing up the two would move the buffer borders.
  auto wide = [](Word8 v) {
    return Put(bytestring::primBounded(255, [v](Word8* p) {
      p[0] = p[1] = p[2] = v;
      return p + 3;
    }));
  };
  Bytes blob(100, 0xAB);
  // Each run of 60 indices writes 10 * (1 + 4 + 8 + 3 + 2) = 180 bytes plus one blob of 100, as i
  // % 60 == 4 holds once. 30000 indices thus give 500 * 280 = 140000 bytes. The other indices in
  // case 4 write nothing.
  auto f = [&](Int i) -> Put {
    switch (i % 6) {
      case 0: return putWord8(Word8(i));
      case 1: return putWord32le(Word32(i));
      case 2: return putWord64be(Word64(i) * 0x9E3779B97F4A7C15ULL);
      case 3: return wide(Word8(i));
      case 4: return i % 60 == 4 ? putByteString(bs(blob)) : mempty();
      default: return putWord16be(Word16(i));
    }
  };
  std::vector<Int> xs;
  std::vector<Put> each;
  for (Int i = 0; i < 30000; ++i) {
    xs.push_back(i);
    each.push_back(f(i));
  }
  lazy::ByteString mapped = runPut(mapM_(f, xs)), sequenced = runPut(mconcat(each));
  // The lengths are compared as well as the bytes, since equal bytes alone would not reveal a
  // buffer closed at another place.
  EXPECT_EQ(chunkLengths(mapped), chunkLengths(sequenced));
  EXPECT_EQ(mapped.unpack(), sequenced.unpack());
  // Guards the comparison itself: with a single chunk there would be no borders to agree on.
  EXPECT_GT(chunkLengths(mapped).size(), 3u);
}

TEST(PrimitiveWriters, RoundTripManyValuesThroughSmallAndLargeBuffers) {
  std::vector<Word64> xs;
  // The unsigned product wraps modulo 2^64, which spreads the values over all eight bytes.
  for (Word64 i = 0; i < 100000; ++i) xs.push_back(i * 0x9E3779B97F4A7C15ULL);
  lazy::ByteString l = runPut(mapM_(putWord64be, xs));
  EXPECT_EQ(l.length(), 800000);
  // A word is not split between buffers: when fewer than 8 bytes are free the buffer is closed
  // early, so each chunk holds whole words.
  for (const ByteString& c : l.chunks()) EXPECT_EQ(c.length() % 8, 0);
  onSmallStack([&] { EXPECT_EQ(runGet(replicateM(Int(xs.size()), getWord64be()), l), xs); });
  // A long chain of sequenced writers runs without recursion.
  Put p = mempty();
  // Each step wraps the previous encoder on the left, so the first write lies 100000 levels deep.
  // Only the run happens on the small stack; p is built and destroyed outside it.
  for (int i = 0; i < 100000; ++i) p = seqRight(p, putWord8(Word8(i)));
  onSmallStack([&] { EXPECT_EQ(runPut(p).length(), 100000); });
}
