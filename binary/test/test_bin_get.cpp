// The decoder: core reads across chunks, the internal runner, combinators,
// the public runners with offsets, and the primitive readers.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <random>
#include <type_traits>

#include "test_bin_support.hpp"

using namespace bintest;

namespace test_bin_get {

// Answers a waiting decoder through its continuation with one chunk, empty or not. The caller must
// pass a decoder in the Partial state: EXPECT_TRUE records a failure but does not return, so
// partial() is still reached.
template <class A>
internal::Decoder<A> ifeed(internal::Decoder<A> d, const Bytes& c) {
  EXPECT_TRUE(d.isPartial());
  return d.partial().k(Maybe<ByteString>(bs(c)));
}
// End of input is an empty Maybe, which is a different answer from a Maybe that holds an empty
// chunk.
template <class A>
internal::Decoder<A> iend(internal::Decoder<A> d) {
  EXPECT_TRUE(d.isPartial());
  return d.partial().k(Maybe<ByteString>());
}

// Reads the result out of a finished decoder. If it is not Done, the assertion prints the
// decoder's own failure message, or "partial" when it still waits.
template <class A>
A doneValue(const Decoder<A>& d) {
  EXPECT_TRUE(d.isDone()) << (d.isFail() ? d.fail().message : "partial");
  return d.done().value;
}

}  // namespace test_bin_get
using namespace test_bin_get;

// ---------------------------------------------------------------------------
// Core

TEST(DecoderCore, ReadNAsksOnlyWhenTheChunkIsShort) {
  Bytes seen;
  // The callback holds a reference to seen, so seen has to outlive every run of r4. It may be
  // handed more than the 4 bytes asked for, which is what seen records.
  Get<Word32> r4 = readN(4, [&](const ByteString& c) {
    seen = unpack(c);
    return readers::loadBE<Word32>(c.data());
  });
  Get<std::pair<Word32, Word32>> g = liftA2G([](Word32 a, Word32 b) { return std::pair(a, b); }, r4, getWord32be());
  auto d = internal::runGetIncremental(g);
  ASSERT_TRUE(d.isPartial());  // empty first chunk
  // One byte, then three, are still short of the 4 that r4 needs, so the callback has not run yet
  // and each feed ends in a new Partial.
  d = ifeed(d, {1});
  ASSERT_TRUE(d.isPartial());
  d = ifeed(d, {2, 3});
  ASSERT_TRUE(d.isPartial());
  // The 3 gathered bytes and these 5 make 8. The first read takes 1 to 4, the second 5 to 8, and
  // no input is left over.
  d = ifeed(d, {4, 5, 6, 7, 8});
  // f saw the 8 joined bytes; the second read needed no new chunk.
  EXPECT_EQ(seen, (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  ASSERT_TRUE(d.isDone());
  EXPECT_EQ(d.done().value, std::pair(Word32(0x01020304), Word32(0x05060708)));
  EXPECT_TRUE(d.done().input.null());
}

TEST(DecoderCore, EmptyChunkRepeatsTheRequestAndEndFailsWithGatheredBytes) {
  auto d = internal::runGetIncremental(getWord32be());
  d = ifeed(d, {9, 8});
  // An empty chunk must not be taken for end of input: the decoder keeps 9 and 8 and asks again.
  d = ifeed(d, {});
  ASSERT_TRUE(d.isPartial());
  d = iend(d);
  ASSERT_TRUE(d.isFail());
  EXPECT_EQ(d.fail().message, "not enough bytes");
  // The failed read consumed nothing, so both bytes that had arrived are handed back in order.
  EXPECT_EQ(unpack(d.fail().input), (Bytes{9, 8}));
}

TEST(DecoderCore, ZeroReadAndNoInput) {
  // A read of zero bytes finishes at once, without a Partial, although the internal runner starts
  // with an empty chunk.
  auto z = internal::runGetIncremental(readN(0, [](const ByteString&) { return 7; }));
  ASSERT_TRUE(z.isDone());
  EXPECT_EQ(z.done().value, 7);
  auto f = iend(internal::runGetIncremental(getWord8()));
  ASSERT_TRUE(f.isFail());
  EXPECT_TRUE(f.fail().input.null());
  EXPECT_EQ(f.fail().message, "not enough bytes");
}

TEST(DecoderCore, AfterEndOfInputNoFurtherPartialIsSeen) {
  // The second alternative asks again after the first saw end of input.
  Get<Word8> g = alt(seqRight(getWord16be(), fail<Word8>("x")), getWord8());
  // The 16-bit read gathers 5, meets end of input and fails. The alternative goes back to the
  // state before it, so getWord8 takes the 5, and a single end of input is enough to reach Done.
  auto d = iend(ifeed(internal::runGetIncremental(g), {5}));
  ASSERT_TRUE(d.isDone());
  EXPECT_EQ(d.done().value, 5);
  // Answering the same Partial with end of input twice gives the same result.
  auto p = ifeed(internal::runGetIncremental(getWord16be()), {1});
  // Both calls go through the same continuation held in p, so the first one must leave the
  // gathered byte 1 untouched for the second.
  auto e1 = iend(p), e2 = iend(p);
  EXPECT_EQ(e1.fail().input, e2.fail().input);
}

TEST(DecoderCore, APartialResumesIndependentlyEachTime) {
  auto p = pushChunk(runGetIncremental(getWord32be()), bs({1, 2}));
  ASSERT_TRUE(p.isPartial());
  // Both branches start from the gathered bytes 1 and 2. Had the first push changed p, b would see
  // 3 and 4 before its own bytes.
  auto a = pushChunk(p, bs({3, 4}));
  auto b = pushChunk(p, bs({5, 6, 7}));
  EXPECT_EQ(doneValue(a), 0x01020304u);
  EXPECT_EQ(doneValue(b), 0x01020506u);
  EXPECT_EQ(unpack(b.done().input), (Bytes{7}));
  // The same for a loop that gathers values across chunks.
  auto m = pushChunk(runGetIncremental(many(getWord16be())), bs({1, 2, 3}));
  // At this point m has collected 0x0102 and holds an unpaired 3. Each branch completes or
  // abandons that pair on its own.
  auto m1 = pushEndOfInput(pushChunk(m, bs({4})));
  auto m2 = pushEndOfInput(pushChunk(m, bs({5, 6, 7})));
  auto m3 = pushEndOfInput(m);
  EXPECT_EQ(doneValue(m1), (std::vector<Word16>{0x0102, 0x0304}));
  EXPECT_EQ(doneValue(m2), (std::vector<Word16>{0x0102, 0x0305, 0x0607}));
  // With no further byte the second 16-bit read fails. That ends the loop without failing it, and
  // the 3 returns to the unread input.
  EXPECT_EQ(doneValue(m3), (std::vector<Word16>{0x0102}));
  EXPECT_EQ(unpack(m3.done().input), (Bytes{3}));
}

TEST(DecoderCore, FailKeepsTheUnconsumedChunk) {
  // Of ten bytes skip takes three, so the failure reports offset 3 and the seven bytes behind it
  // as the rest.
  auto r = runGetOrFail(seqRight(skip(3), fail<Unit>("boom")), lbs({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}));
  ASSERT_TRUE(r.isLeft());
  auto [rest, off, msg] = r.left();
  EXPECT_EQ(rest.length(), 7);
  EXPECT_EQ(off, 3);
  EXPECT_EQ(msg, "boom");
}

TEST(DecoderCore, BytesReadIsAnsweredFromTheTotalSupplied) {
  Get<Int64> after = seqRight(skip(12), bytesRead());
  // The position is the total supplied less what is still unread: 12 - 0 here, and 10 - 5 = 5 in
  // the case below.
  EXPECT_EQ(runGet(after, lbs({{0, 1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 11}})), 12);
  Get<Int64> mid = seqRight(skip(5), bytesRead());
  EXPECT_EQ(runGet(mid, lbs({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}})), 5);
  // The internal form surfaces the request with the current chunk's length.
  auto d = ifeed(internal::runGetIncremental(seqRight(skip(5), bytesRead())), Bytes(12, 0));
  // Of the 12 bytes fed, 5 are skipped, so count is the 7 still unread. The internal decoder
  // cannot finish by itself; whoever drives it works out 12 - 7 = 5 and passes that to k.
  ASSERT_TRUE(d.isBytesRead());
  EXPECT_EQ(d.bytesRead().count, 7);
  EXPECT_EQ(d.bytesRead().k(5).done().value, 5);
}

TEST(DecoderCore, ShowOfDecoderStates) {
  EXPECT_EQ(show(internal::runGetIncremental(pureG(Int(5)))), "Done: 5");
  EXPECT_EQ(show(internal::runGetIncremental(fail<Int>("m"))), "Fail: m");
  // Only the first nine characters are compared, so the test does not depend on how the
  // continuation is shown.
  EXPECT_EQ(show(internal::runGetIncremental(getWord8())).substr(0, 9), "Partial _");
}

// ---------------------------------------------------------------------------
// Combinators

TEST(DecoderCombinators, LookAheadRestoresAcrossChunks) {
  // The 32-bit read has to pull in the second chunk. Afterwards get() must see all five bytes from
  // both chunks, not just those of the first.
  auto g = liftA2G([](Word32 a, ByteString c) { return std::pair(a, c); }, lookAhead(getWord32be()), get());
  auto v = runGet(g, lbs({{1, 2}, {3, 4, 5}}));
  EXPECT_EQ(v.first, 0x01020304u);
  EXPECT_EQ(unpack(v.second), (Bytes{1, 2, 3, 4, 5}));
}

TEST(DecoderCombinators, LookAheadMConsumesOnlyOnJust) {
  // A zero byte maps to an empty Maybe, so lookAheadM puts it back and the following getWord8
  // reads the same 0. A 5 gives Just, stays consumed, and the next read returns 7.
  Get<Maybe<Word8>> m = lookAheadM(fmapG([](Word8 b) { return b == 0 ? Maybe<Word8>() : Just(b); }, getWord8()));
  auto g = liftA2G([](Maybe<Word8> a, Word8 n) { return std::pair(a, n); }, m, getWord8());
  EXPECT_EQ(runGet(g, lbs({{0, 7}})), std::pair(Maybe<Word8>(), Word8(0)));
  EXPECT_EQ(runGet(g, lbs({{5, 7}})), std::pair(Just(Word8(5)), Word8(7)));
  // Left plays the part of the empty Maybe: the byte is put back, so the read after it returns 0
  // again. Right keeps it consumed.
  Get<Either<int, Word8>> e = lookAheadE(fmapG([](Word8 b) -> Either<int, Word8> {
    if (b == 0) return Left(0);
    return Right(b);
  }, getWord8()));
  EXPECT_EQ(runGet(seqRight(e, getWord8()), lbs({{0, 7}})), 0);
  EXPECT_EQ(runGet(seqRight(e, getWord8()), lbs({{5, 7}})), 7);
}

TEST(DecoderCombinators, AlternativeBacktracksIncludingArrivedChunks) {
  Get<Word16> first = seqRight(getWord16be(), fail<Word16>("no"));
  Get<Word16> second = fmapG([](Word8 b) { return Word16(b); }, getWord8());
  auto g = liftA2G([](Word16 a, Word8 b) { return std::pair(a, b); }, alt(first, second), getWord8());
  // The first alternative takes 0xAA and 0xBB before it fails. The second then starts over at 0xAA
  // as a single byte, which leaves 0xBB for the read that follows.
  EXPECT_EQ(runGet(g, lbs({{0xAA, 0xBB, 0xCC}})), std::pair(Word16(0xAA), Word8(0xBB)));
  // The first alternative needed the second chunk; the second reads it too.
  Get<Word32> f4 = seqRight(getWord32be(), fail<Word32>("no"));
  Get<Word32> s3 = fmapG([](ByteString b) { return Word32(b.length() * 100 + b[2]); }, getByteString(3));
  // f4 needs four bytes and so draws in the second chunk before failing. s3 takes 1, 2, 3 from the
  // restored input and yields 3 * 100 + 3 = 303, with 4 and 5 unread.
  auto d = feed(runGetIncremental(alt(f4, s3)), {{1, 2}, {3, 4, 5}}, false);
  EXPECT_EQ(doneValue(d), 303u);
  EXPECT_EQ(unpack(d.done().input), (Bytes{4, 5}));
  // empty alone.
  auto e = runGetOrFail(emptyG<Int>(), lbs({{1}}));
  EXPECT_EQ(std::get<2>(e.left()), "Data.Binary.Get(Alternative).empty");
  EXPECT_EQ(std::get<1>(e.left()), 0);
}

TEST(DecoderCombinators, ManyAndSome) {
  auto r = runGetOrFail(many(getWord8()), lbs({{1, 2, 3}}));
  ASSERT_TRUE(r.isRight());
  EXPECT_EQ(std::get<2>(r.right()), (std::vector<Word8>{1, 2, 3}));
  EXPECT_EQ(std::get<0>(r.right()).length(), 0);
  // Unlike many, some needs one success, so on empty input the failure of its first attempt comes
  // through.
  auto s = runGetOrFail(some(getWord8()), lbs({}));
  ASSERT_TRUE(s.isLeft());
  EXPECT_EQ(std::get<2>(s.left()), "not enough bytes");
  // Stops at the first failure and restores the input of that attempt.
  Get<Word8> small = bindG(getWord8(), [](Word8 b) { return b < 10 ? pureG(b) : fail<Word8>("big"); });
  // The loop keeps 1 and 2, reads 30 and fails on it. The 30 is put back for the getWord8 after
  // the loop, so three bytes are consumed in all and 4 remains.
  auto t = runGetOrFail(seqLeft(many(small), getWord8()), lbs({{1, 2}, {30, 4}}));
  EXPECT_EQ(std::get<2>(t.right()), (std::vector<Word8>{1, 2}));
  EXPECT_EQ(std::get<1>(t.right()), 3);
}

TEST(DecoderCombinators, ManyOfADecoderThatConsumesNothingEnds) {
  // Without the stop these would never return.
  EXPECT_TRUE(runGet(many(pureG(1)), lbs({{1, 2}})).empty());
  // lookAhead succeeds each time but puts its byte back, so progress is judged by input consumed,
  // not by success. The value of such a step is dropped, hence the empty result.
  EXPECT_TRUE(runGet(many(lookAhead(getWord8())), lbs({{1, 2}})).empty());
  // The first value of some is kept even though it consumed nothing; the repetition after it stops
  // at once.
  EXPECT_EQ(runGet(some(pureG(1)), lbs({})), (std::vector<int>{1}));
  // A decoder that waits for input and then consumes nothing, too.
  EXPECT_TRUE(runGet(many(seqRight(isEmpty(), pureG(0))), lbs({{1}})).empty());
}

TEST(DecoderCombinators, Isolate) {
  auto ok = runGetOrFail(isolate(2, getWord16be()), lbs({{1, 2, 3}}));
  EXPECT_EQ(std::get<2>(ok.right()), 0x0102);
  EXPECT_EQ(std::get<0>(ok.right()).unpack(), (Bytes{3}));

  // The inner decoder succeeds with 2 of its 3 bytes, which isolate turns into a failure. The two
  // bytes stay consumed: the offset is 2 and only 3 is left.
  auto under = runGetOrFail(isolate(3, getWord16be()), lbs({{1, 2, 3}}));
  ASSERT_TRUE(under.isLeft());
  EXPECT_EQ(std::get<2>(under.left()), "isolate: the decoder consumed 2 bytes which is less than the expected 3 bytes");
  EXPECT_EQ(std::get<1>(under.left()), 2);
  EXPECT_EQ(std::get<0>(under.left()).unpack(), (Bytes{3}));

  // The inner decoder sees just its 2 bytes, so a 4-byte read fails although the outer input has
  // enough. Here nothing counts as consumed, and all four bytes come back at offset 0.
  auto over = runGetOrFail(isolate(2, getWord32be()), lbs({{1, 2, 3, 4}}));
  EXPECT_EQ(std::get<2>(over.left()), "not enough bytes");
  EXPECT_EQ(std::get<0>(over.left()).unpack(), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(std::get<1>(over.left()), 0);

  auto neg = runGetOrFail(isolate(-1, getWord8()), lbs({{1}}));
  EXPECT_EQ(std::get<2>(neg.left()), "isolate: negative size");
  // Size zero is valid when the inner decoder consumes nothing, and it needs no input.
  EXPECT_EQ(runGet(isolate(0, pureG(9)), lbs({})), 9);

  // bytesRead inside counts from the start of isolate.
  Get<Int64> br = seqRight(skip(5), isolate(10, seqLeft(seqRight(skip(3), bytesRead()), skip(7))));
  // Five bytes are skipped before isolate and three inside it, so the inner position is 3, not 8.
  // The last skip(7) brings the inner total to the 10 that isolate demands.
  EXPECT_EQ(runGet(br, lbs({{0, 1}, {2, 3, 4, 5, 6, 7}, Bytes(9, 0)})), 3);
  // Across chunk borders, the isolated decoder gets slices of the outer chunks.
  auto d = feed(runGetIncremental(isolate(3, many(getWord8()))), {{1}, {}, {2, 3, 4}}, false);
  // The end of the isolated range acts as end of input for many, so it stops after three bytes,
  // past the empty chunk, and 4 stays outside.
  EXPECT_EQ(doneValue(d), (std::vector<Word8>{1, 2, 3}));
  EXPECT_EQ(unpack(d.done().input), (Bytes{4}));
}

TEST(DecoderCombinators, LabelsAccumulateInsideOut) {
  auto r = runGetOrFail(label("a", label("b", fail<Int>("m"))), lbs({}));
  // Each label adds its own line after the message, so the innermost label comes first.
  EXPECT_EQ(std::get<2>(r.left()), "m\nb\na");
}

TEST(DecoderCombinators, IsEmptyAndRemaining) {
  // With no bytes yet, isEmpty cannot answer at once: it has to ask for input, and only end of
  // input makes it true.
  auto e = feed(runGetIncremental(isEmpty()), {});
  EXPECT_TRUE(doneValue(e));
  // The chunk that proves the input is not empty must stay unread, so getWord8 still gets the 9.
  auto ne = feed(runGetIncremental(liftA2G([](Bool b, Word8 w) { return std::pair(b, w); }, isEmpty(), getWord8())), {{9}});
  EXPECT_EQ(doneValue(ne), std::pair(false, Word8(9)));
  // To count 3 bytes remaining has to draw in both chunks up to the end, then restore them so the
  // 16-bit read starts at the first byte.
  auto rem = runGet(liftA2G([](Int64 n, Word32 w) { return std::pair(n, w); }, remaining(), seqRight(skip(0), getWord16be())),
                    lbs({{1, 2}, {3}}));
  EXPECT_EQ(rem, std::pair(Int64(3), Word32(0x0102)));
}

// ---------------------------------------------------------------------------
// Public runners

TEST(PublicDecoder, RunnersReportOffsetsAndRests) {
  try {
    runGet(getWord32be(), lbs({{1, 2, 3}}));
    FAIL();
  } catch (const ErrorCall& e) {
    // The position is 0 because the short read consumed none of the three bytes.
    EXPECT_STREQ(e.what(), "Data.Binary.Get.runGet at position 0: not enough bytes");
    ASSERT_TRUE(e.callStack());
    const SrcLoc& l = (*e.callStack())[0].second;
    EXPECT_EQ((*e.callStack())[0].first, "error");
    EXPECT_EQ(l, (SrcLoc{"binary", "Data.Binary.Get", "binary/src/Data/Binary/Get", 345, 5, 345, 10}));
  }
  auto r = runGetOrFail(getWord16be(), lbs({{0x12, 0x34, 0x56}}));
  EXPECT_EQ(std::get<0>(r.right()).unpack(), (Bytes{0x56}));
  EXPECT_EQ(std::get<1>(r.right()), 2);
  EXPECT_EQ(std::get<2>(r.right()), 0x1234);

  auto p = runGetOrFail(liftA2G([](Word16 a, Word8 b) { return std::pair(a, b); }, getWord16be(), getWord8()),
                        lbs({{1}, {2, 3}}));
  EXPECT_EQ(std::get<1>(p.right()), 3);
  EXPECT_EQ(std::get<2>(p.right()), std::pair(Word16(0x0102), Word8(3)));

  // The last argument is the starting offset, and the returned offset counts on from it: 10 + 4 =
  // 14.
  auto [v, rest, off] = runGetState(getWord32be(), lbs({{1, 2, 3, 4, 5, 6}}), 10);
  EXPECT_EQ(v, 0x01020304u);
  EXPECT_EQ(off, 14);
  EXPECT_EQ(rest.unpack(), (Bytes{5, 6}));
  try {
    runGetState(seqRight(skip(2), getWord32be()), lbs({{1, 2, 3}}), 10);
    FAIL();
  } catch (const ErrorCall& e) {
    // The position in the message counts from the start of this input: it is the 2 skipped bytes,
    // without the starting offset of 10.
    EXPECT_STREQ(e.what(), "Data.Binary.Get.runGetState at position 2: not enough bytes");
    EXPECT_EQ((*e.callStack())[0].second.srcLocStartLine, 306);
  }
}

TEST(PublicDecoder, PushingIntoFinishedAndPartialDecoders) {
  auto d = pushChunk(runGetIncremental(getWord8()), bs({1, 0xAA}));
  // A finished decoder still accepts chunks. They join the end of its unread input, while the
  // offset stays at the one byte consumed.
  auto d2 = pushChunk(d, bs({0xBB}));
  EXPECT_EQ(unpack(d2.done().input), (Bytes{0xAA, 0xBB}));
  EXPECT_EQ(d2.done().offset, 1);
  // Pushing no chunks at all is not end of input, so the decoder goes on waiting.
  EXPECT_TRUE(pushChunks(runGetIncremental(getWord8()), lbs({})).isPartial());
  auto d3 = pushChunks(runGetIncremental(getWord8()), lbs({{1, 2}, {3}}));
  EXPECT_EQ(unpack(d3.done().input), (Bytes{2, 3}));
  EXPECT_TRUE(pushEndOfInput(d3).isDone());
  // An empty chunk adds nothing to the total; the decoder asks again.
  auto e = pushChunk(pushChunk(runGetIncremental(seqRight(getWord8(), bytesRead())), bs({})), bs({7}));
  EXPECT_EQ(doneValue(e), 1);
  EXPECT_EQ(e.done().offset, 1);
}

// ---------------------------------------------------------------------------
// Readers

TEST(PrimitiveReaders, EdgeCases) {
  EXPECT_EQ(runGet(getWord16be(), lbs({{0x12, 0x34}})), 0x1234);
  EXPECT_EQ(runGet(getWord16le(), lbs({{0x12, 0x34}})), 0x3412);
  // The bytes form 0xFFFFFFFE, which is -2 in two's complement; likewise 0x80 below is -128 in
  // eight bits.
  EXPECT_EQ(runGet(getInt32be(), lbs({{0xFF, 0xFF, 0xFF, 0xFE}})), -2);
  EXPECT_EQ(runGet(getInt8(), lbs({{0x80}})), -128);
  EXPECT_EQ(runGet(getWord64le(), lbs({{1, 0, 0, 0, 0, 0, 0, 0}})), 1u);
  EXPECT_EQ(runGet(getFloatbe(), lbs({{0x3F, 0x80, 0, 0}})), 1.0f);
  // Read backwards, the bytes are 0x3FF0000000000000, the IEEE 754 double 1.0. The float above is
  // 0x3F800000, its single-precision form.
  EXPECT_EQ(runGet(getDoublele(), lbs({{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}})), 1.0);
  auto w = runGetOrFail(getWord32be(), lbs({{1}, {2, 3}, {4, 5}}));
  EXPECT_EQ(std::get<2>(w.right()), 0x01020304u);
  EXPECT_EQ(std::get<0>(w.right()).unpack(), (Bytes{5}));
}

TEST(PrimitiveReaders, ByteStrings) {
  EXPECT_TRUE(internal::runGetIncremental(getByteString(0)).isDone());
  // A negative length is treated like zero: the read finishes without asking for input.
  EXPECT_TRUE(internal::runGetIncremental(getByteString(-1)).isDone());
  // A read within one chunk is a slice of it.
  ByteString src = bs({1, 2, 3, 4});
  auto d = pushChunk(runGetIncremental(seqRight(getWord8(), getByteString(2))), src);
  EXPECT_TRUE(d.done().value.sharesStorageWith(src));

  // The terminating zero is consumed but is not part of the result, so the rest starts at 0x63.
  auto nul = runGetOrFail(getLazyByteStringNul(), lbs({{0x61, 0x62, 0, 0x63}}));
  EXPECT_EQ(std::get<2>(nul.right()).unpack(), (Bytes{0x61, 0x62}));
  EXPECT_EQ(std::get<0>(nul.right()).unpack(), (Bytes{0x63}));
  EXPECT_TRUE(runGet(getLazyByteStringNul(), lbs({{0}})).null());
  // End of input before a zero byte is a failure, not a shorter string, and the bytes scanned so
  // far are returned as unread.
  auto nf = runGetOrFail(getLazyByteStringNul(), lbs({{0x61}}));
  EXPECT_EQ(std::get<2>(nf.left()), "not enough bytes");
  EXPECT_EQ(std::get<0>(nf.left()).unpack(), (Bytes{0x61}));

  // The result keeps the chunk borders of the input: the first chunk whole, then the second cut
  // after 5, with 6 left unread.
  auto l5 = runGetOrFail(getLazyByteString(5), lbs({{1, 2}, {3, 4, 5, 6}}));
  auto chunks = std::get<2>(l5.right()).toChunks();
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(unpack(chunks[0]), (Bytes{1, 2}));
  EXPECT_EQ(unpack(chunks[1]), (Bytes{3, 4, 5}));
  EXPECT_EQ(std::get<0>(l5.right()).unpack(), (Bytes{6}));

  auto sk = runGetOrFail(skip(3), lbs({{1, 2}}));
  EXPECT_EQ(std::get<2>(sk.left()), "not enough bytes");
  // A skip that runs out of input gives back the bytes it had passed over.
  EXPECT_EQ(std::get<0>(sk.left()).unpack(), (Bytes{1, 2}));

  auto rem = runGetOrFail(getRemainingLazyByteString(), lbs({{1, 2}}));
  EXPECT_EQ(std::get<2>(rem.right()).unpack(), (Bytes{1, 2}));
  EXPECT_EQ(std::get<1>(rem.right()), 2);
  EXPECT_TRUE(std::get<0>(rem.right()).null());
}

// ---------------------------------------------------------------------------
// Every chunking of an input gives the same outcome as the whole input.

namespace test_bin_get {

// Extends a decoder of a list by one step: run acc, then g, and append g's value. The list is
// copied into r because the decoder is run many times and its captured values must stay as they
// were.
Get<std::vector<Word64>> add(Get<std::vector<Word64>> acc, Get<Word64> g) {
  return bindG(acc, [g](std::vector<Word64> v) {
    return fmapG([v](Word64 x) {
      std::vector<Word64> r = v;
      r.push_back(x);
      return r;
    }, g);
  });
}
// Brings every result type to Word64 so that one list can hold them all. Keeping the bits of a
// double also lets a NaN compare equal to itself, which == on doubles would not.
template <class T>
Get<Word64> w(Get<T> g) {
  // A double is kept by its bits: converting an arbitrary one to an integer
  // is undefined.
  return fmapG([](T x) {
    if constexpr (std::is_floating_point_v<T>) return std::bit_cast<Word64>(x);
    else return Word64(x);
  }, g);
}

// Chains readers and combinators so that any chunk border can fall inside a read, a lookahead, a
// backtrack or a loop. Success needs at least 38 bytes: 15 up to and including isolate, 2 for the
// zero-terminated string, then 8, 5 and 8.
Get<std::vector<Word64>> program() {
  auto small = bindG(getWord8(), [](Word8 b) { return b < 0xC0 ? pureG(b) : fail<Word8>("big"); });
  auto acc = pureG(std::vector<Word64>{});
  acc = add(acc, w(getWord8()));
  acc = add(acc, w(getWord16be()));
  acc = add(acc, w(getWord32le()));
  acc = add(acc, fmapG([](ByteString b) { return Word64(b.length() ? b[b.length() - 1] : 999); }, getByteString(3)));
  acc = add(acc, w(lookAhead(getWord16be())));
  // The first branch fails whether four bytes are there or not, so this step consumes exactly one
  // byte after backtracking.
  acc = add(acc, w(alt(seqRight(getWord32be(), fail<Word32>("no")), fmapG([](Word8 b) { return Word32(b); }, getWord8()))));
  acc = add(acc, fmapG([](std::vector<Word16> v) { return Word64(v.size() * 1000 + (v.empty() ? 0 : v[0])); },
                       isolate(4, replicateM(2, getWord16le()))));
  // The loop passes over zeros too and ends at a byte of 0xC0 or more, or at end of input. The
  // string read next therefore starts at that large byte and needs a zero after it.
  acc = add(acc, fmapG([](std::vector<Word8> v) { return Word64(v.size()); }, many(small)));
  acc = add(acc, fmapG([](lazy::ByteString l) { return Word64(l.length()); }, getLazyByteStringNul()));
  acc = add(acc, w(bytesRead()));
  acc = add(acc, w(label("l", getWord64be())));
  acc = add(acc, fmapG([](lazy::ByteString l) { return Word64(l.length()); }, getLazyByteString(5)));
  // Counting to the end of the input must not consume it, because the double is still to be read
  // from there.
  acc = add(acc, w(remaining()));
  acc = add(acc, w(getDoublebe()));
  return acc;
}

// Everything a caller can observe from a run. A failure leaves value empty and a success leaves
// message empty, so the defaulted comparison is exact in both cases.
struct Outcome {
  bool done;
  Int64 offset;
  std::vector<Word64> value;
  String message;
  Bytes rest;
  bool operator==(const Outcome&) const = default;
};

// The reference result: the whole input goes in as a single chunk through runGetOrFail.
Outcome whole(const Get<std::vector<Word64>>& g, const Bytes& input) {
  auto r = runGetOrFail(g, lbs({input}));
  if (r.isLeft()) return {false, std::get<1>(r.left()), {}, std::get<2>(r.left()), std::get<0>(r.left()).unpack()};
  return {true, std::get<1>(r.right()), std::get<2>(r.right()), "", std::get<0>(r.right()).unpack()};
}

// The same decoder driven step by step through feed, put in the same form as whole() for
// comparison.
Outcome chunked(const Get<std::vector<Word64>>& g, const std::vector<Bytes>& chunks) {
  auto d = feed(runGetIncremental(g), chunks);
  if (d.isFail()) return {false, d.fail().offset, {}, d.fail().message, unpack(d.fail().input)};
  return {true, d.done().offset, d.done().value, "", unpack(d.done().input)};
}

}  // namespace test_bin_get
using namespace test_bin_get;

TEST(Chunking, EveryChunkingGivesTheSameOutcome) {
  // The fixed seed makes a failing iteration and mode repeatable.
  std::mt19937 rng(12345);
  Get<std::vector<Word64>> g = program();
  int dones = 0, fails = 0;
  for (int iter = 0; iter < 300; ++iter) {
    // Lengths run from 0 to 47, so some inputs can hold the 38 bytes program() needs and others
    // cannot.
    Bytes input(size_t(rng() % 48));
    // About a quarter of the bytes are forced to zero; otherwise the zero-terminated string would
    // seldom find its end.
    for (auto& b : input) b = Word8(rng() % 4 == 0 ? 0 : rng());
    Outcome expect = whole(g, input);
    (expect.done ? dones : fails)++;
    for (int mode = 0; mode < 4; ++mode) {
      std::vector<Bytes> chunks;
      size_t i = 0;
      while (i < input.size()) {
        // Mode 0 gives single bytes, mode 1 chunks of 0 to 3, modes 2 and 3 chunks of 0 to 8. A
        // zero leaves i where it is, and the loop goes on with the next draw.
        size_t n = mode == 0 ? 1 : mode == 1 ? rng() % 4 : rng() % 9;  // 0 makes an empty chunk
        // Cuts the last chunk to what is left, so the iterators below stay within input.
        n = std::min(n, input.size() - i);
        chunks.emplace_back(input.begin() + std::ptrdiff_t(i), input.begin() + std::ptrdiff_t(i + n));
        i += n;
      }
      // Puts an empty chunk first, so that it is the answer to the very first request.
      if (mode == 3) chunks.insert(chunks.begin(), Bytes{});
      SCOPED_TRACE("iter " + std::to_string(iter) + " mode " + std::to_string(mode));
      EXPECT_EQ(chunked(g, chunks), expect);
    }
  }
  // The generated inputs reach both outcomes.
  EXPECT_GT(dones, 0);
  EXPECT_GT(fails, 0);
}

// ---------------------------------------------------------------------------
// Long runs need no stack per read.

TEST(DecoderStack, MillionReadsOnASmallStack) {
  const Int n = 1000000;
  Bytes data(static_cast<size_t>(n), 0);
  for (size_t i = 0; i < data.size(); ++i) data[i] = Word8(i);
  lazy::ByteString one = lbs({data});
  // If each read kept a stack frame until the end, a million of them would overflow here, so
  // passing means the runner loops instead of nesting calls.
  onSmallStack([&] {
    auto v = runGet(replicateM(n, getWord8()), one);
    EXPECT_EQ(v.size(), size_t(n));
    EXPECT_EQ(v[999999], Word8(999999 % 256));
    EXPECT_EQ(runGet(many(getWord8()), one).size(), size_t(n));
    // A loop written as recursion through bind.
    std::function<Get<Int>(Int, Int)> loop = [&loop](Int k, Int sum) -> Get<Int> {
      if (k == 0) return pureG(sum);
      // Each step builds the next decoder only when its byte arrives. The lambdas refer to loop by
      // reference, so loop must outlive the run.
      return bindG(getWord8(), [&loop, k, sum](Word8 b) { return loop(k - 1, sum + b); });
    };
    Int sum = 0;
    for (Word8 b : data) sum += b;
    EXPECT_EQ(runGet(loop(n, 0), one), sum);
  });
}

TEST(DecoderStack, ManySmallChunksStayLinear) {
  const Int n = 200000;
  std::vector<ByteString> chunks;
  // With one byte per chunk, every 16-bit read below has to cross a chunk border.
  for (Int i = 0; i < n; ++i) chunks.push_back(ByteString{Word8(i)});
  lazy::ByteString input = lazy::ByteString::fromChunks(chunks);
  onSmallStack([&] {
    EXPECT_EQ(runGet(replicateM(n / 2, getWord16be()), input).size(), size_t(n / 2));
    // A single read that spans all 200000 chunks. Joining the gathered bytes anew for each arrival
    // would copy about n * n / 2, or 20 billion, bytes.
    EXPECT_EQ(runGet(getByteString(n), input).length(), n);
    EXPECT_EQ(runGet(many(getWord8()), input).size(), size_t(n));
  });
}

