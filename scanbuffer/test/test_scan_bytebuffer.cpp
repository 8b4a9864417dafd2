// The byte input buffer: in-place and copying appends, the wrapped form,
// the monoid operations, the slices, the text form, the errors, and buffers
// built by hand that must never be written past their storage.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "scan_buffer_support.hpp"
#include "strata/Control/Exception.hpp"

namespace test_scan_bytebuffer {

using namespace strata::scanbuffer::bytestring;
using strata::Int;
using strata::List;
using strata::String;
using strata::Word8;
using strata::bytestring::ByteString;
using scan_test::ByteOps;

ByteString bytes(std::string_view s) { return ByteString::fromString(s); }
std::string str(const ByteString& b) { return std::string(b.view()); }
const void* at(const Buffer& b) { return b._fp.unsafeForeignPtrToPtr().addr; }

TEST(ScanByteBuffer, AppendTableInPlaceAndCopying) { scan_test::checkAppendTable<ByteOps>(); }

TEST(ScanByteBuffer, RandomAppendsAgainstStrings) {
  for (unsigned seed = 1; seed <= 20; ++seed) scan_test::checkAgainstModel<ByteOps>(seed);
}

TEST(ScanByteBuffer, WrappedBuffersAndEmptyOperands) {
  ByteString empty;
  Buffer e = buffer(empty);
  EXPECT_EQ(e._cap, 0);
  ByteString xs = bytes("xyz");
  // Capacity 0 counts as empty: pappend gives `buffer` of the byte string.
  Buffer w = pappend(e, xs);
  EXPECT_EQ(at(w), xs.data());
  EXPECT_EQ(w._gen, 0);
  EXPECT_EQ(w._cap, 3);
  // <> returns the other operand itself, either way round.
  EXPECT_EQ(at(strata::sappend(e, w)), xs.data());
  EXPECT_EQ(at(strata::sappend(w, strata::mempty<Buffer>())), xs.data());
  // Appending to a wrapped buffer copies, also an empty byte string, and
  // leaves the caller's bytes alone.
  for (std::string_view more : {"", "!!"}) {
    Buffer c = pappend(w, bytes(more));
    Int n = 3 + Int(more.size());
    EXPECT_NE(at(c), xs.data());
    EXPECT_EQ(c._gen, 1);
    EXPECT_EQ(c._off, 8);
    EXPECT_EQ(c._len, n);
    EXPECT_EQ(c._cap, 2 * n);
    EXPECT_EQ(str(unbuffer(c)), "xyz" + std::string(more));
  }
  EXPECT_EQ(str(xs), "xyz");
  EXPECT_EQ(str(unbuffer(w)), "xyz");
  EXPECT_EQ(unbuffer(w).data(), xs.data());
}

TEST(ScanByteBuffer, InPlaceThenStaleCopies) {
  Buffer b1 = pappend(buffer(bytes("ab")), bytes("cd"));  // gen 1, cap 8, len 4
  Buffer b2 = append(b1, strata::ForeignPtr<Word8>(), 0, 0);
  b2 = pappend(b2, bytes("xy"));
  EXPECT_EQ(at(b2), at(b1));
  EXPECT_EQ(b2._gen, 3);
  EXPECT_EQ(b2._cap, b1._cap);
  Buffer b3 = pappend(b1, bytes("pq"));
  EXPECT_NE(at(b3), at(b1));
  EXPECT_EQ(b3._gen, 1);
  EXPECT_EQ(str(unbuffer(b2)), "abcdxy");
  EXPECT_EQ(str(unbuffer(b3)), "abcdpq");
  EXPECT_EQ(str(unbuffer(b1)), "abcd");
  // The block's counter is the latest generation on it.
  strata::Int64 counter;
  std::memcpy(&counter, at(b1), 8);
  EXPECT_EQ(counter, 3);
}

TEST(ScanByteBuffer, MonoidFolds) {
  EXPECT_EQ(strata::mconcat(List<Buffer>{})._cap, 0);
  Buffer one = buffer(bytes("one"));
  EXPECT_EQ(at(strata::mconcat(List<Buffer>{one})), at(one));
  // A left fold of chunks lands in one block.
  std::vector<Buffer> chunks;
  for (int i = 0; i < 50; ++i) chunks.push_back(buffer(bytes(std::string(1 + i % 7, char('a' + i % 26)))));
  Buffer all = strata::mconcat(List<Buffer>(chunks));
  std::string want;
  for (const Buffer& c : chunks) want += str(unbuffer(c));
  EXPECT_EQ(str(unbuffer(all)), want);
  // The same buffer as appending each chunk to the previous result.
  Buffer manual = chunks[0];
  for (std::size_t i = 1; i < chunks.size(); ++i) manual = strata::sappend(manual, chunks[i]);
  EXPECT_EQ(all._gen, manual._gen);
  EXPECT_EQ(all._cap, manual._cap);
  EXPECT_EQ(str(unbuffer(strata::stimes(3, buffer(bytes("ab"))))), "ababab");
  EXPECT_EQ(str(unbuffer(strata::sconcat(strata::NonEmpty<Buffer>(one, List<Buffer>{})))), "one");
}

TEST(ScanByteBuffer, SlicesShareTheStorage) {
  Buffer b = pappend(buffer(bytes("hello")), bytes(" world"));
  EXPECT_EQ(str(substring(0, length(b), b)), str(unbuffer(b)));
  EXPECT_EQ(str(substring(6, 5, b)), "world");
  EXPECT_EQ(substring(6, 5, b).data(), unbuffer(b).data() + 6);
  EXPECT_TRUE(unsafeDrop(length(b), b).null());
  EXPECT_EQ(str(unsafeDrop(4, b)), "o world");
  EXPECT_EQ(unsafeIndex(b, 4), Word8('o'));
  // A slice keeps the block alive after the buffers are gone.
  ByteString keep = unsafeDrop(6, b);
  b = Buffer();
  EXPECT_EQ(str(keep), "world");
}

TEST(ScanByteBuffer, TextForm) {
  Buffer b = buffer(ByteString{0x41, 0x22, 0x0A});
  // Bytes show as the characters of their codes, escaped as in any literal.
  EXPECT_EQ(strata::show(b), "\"A\\\"\\n\"");
  EXPECT_EQ(strata::show(b), strata::show(unbuffer(b)));
  String out;
  strata::Show<Buffer>::showsPrec(11, b, out);
  EXPECT_EQ(out, strata::show(b));
  String list;
  strata::showList(std::vector<Buffer>{b, Buffer()}, list);
  EXPECT_EQ(list, "[\"A\\\"\\n\",\"\"]");
}

TEST(ScanByteBuffer, NegativeOffsetsAndLengthsRaise) {
  Buffer b = pappend(buffer(bytes("ab")), bytes("cd"));
  auto fp = b._fp;
  for (auto [off, len] : {std::pair<Int, Int>{-1, 2}, {8, -1}, {-5, -5}}) {
    EXPECT_THROW(append(b, fp, off, len), strata::ErrorCall) << off << " " << len;
  }
  EXPECT_EQ(str(unbuffer(b)), "abcd");
  // The buffer is still the latest: the failed appends claimed nothing.
  EXPECT_EQ(at(pappend(b, bytes("e"))), at(b));
}

// Runs of appends past 64 KiB, whose blocks are recycled once freed: a block
// still held by a buffer or a slice is never handed out again, a recycled one
// starts with a fresh counter, and the capacity stays twice the new length.
TEST(ScanByteBuffer, LargeBlocksAreReusedOnlyOnceFree) {
  auto run = [](char fill, std::vector<Buffer>* copies) {
    ByteString piece = bytes(std::string(4096, fill));
    Buffer b;
    for (int i = 0; i < 256; ++i) {
      Int before = b._cap;
      Buffer next = pappend(b, piece);
      if (before != 0 && next._cap != before) {  // a copying append
        EXPECT_EQ(next._cap, 2 * next._len);
        EXPECT_EQ(next._gen, 1);
        strata::Int64 counter;
        std::memcpy(&counter, at(next), 8);
        EXPECT_EQ(counter, 1);
        if (copies) copies->push_back(next);
      }
      b = next;
    }
    return b;
  };
  std::vector<Buffer> held;
  Buffer first = run('a', &held);
  ByteString slice = substring(500000, 100, first);
  for (char fill : {'b', 'c', 'd'}) {
    Buffer other = run(fill, nullptr);
    EXPECT_EQ(str(unbuffer(other)), std::string(1 << 20, fill));
  }
  EXPECT_EQ(str(unbuffer(first)), std::string(1 << 20, 'a'));
  EXPECT_EQ(str(slice), std::string(100, 'a'));
  for (const Buffer& h : held) EXPECT_EQ(str(unbuffer(h)), std::string(std::size_t(h._len), 'a'));
  // Once nothing holds them, the same sizes come back for another run.
  held.clear();
  first = Buffer();
  slice = ByteString();
  EXPECT_EQ(str(unbuffer(run('e', nullptr))), std::string(1 << 20, 'e'));
}

TEST(ScanByteBuffer, OverflowingCopyRaisesTheNegativeSizeError) {
  // A hand-built buffer whose copy would need 2 * new length + 8 > 2^63 - 1
  // bytes: refused before anything is read or written.
  ByteString xs = bytes("abc");
  for (Int len : {Int(1) << 62, (Int(1) << 62) - 4, std::numeric_limits<Int>::max() - 1}) {
    Buffer huge = Buf(buffer(xs)._fp, 0, len, len, 0);
    EXPECT_THROW(pappend(huge, bytes("d")), std::bad_array_new_length) << len;
  }
}

TEST(ScanByteBuffer, HandBuiltBuffersAreNeverWrittenPastTheirStorage) {
  Buffer b = pappend(buffer(bytes("ab")), bytes("cd"));  // block of 8 content bytes, gen 1
  // A capacity larger than the block: the append copies.
  Buffer liar = Buf(b._fp, 8, 4, 1000, 1);
  Buffer r = pappend(liar, bytes(std::string(100, 'z')));
  EXPECT_NE(at(r), at(b));
  EXPECT_EQ(str(unbuffer(r)), "abcd" + std::string(100, 'z'));
  // The block is still b's: its counter did not move.
  EXPECT_EQ(at(pappend(b, bytes("e"))), at(b));

  // Storage that no append made, even with a counter-like first word.
  std::vector<Word8> raw(16, 0);
  raw[0] = 1;
  ByteString foreign = ByteString::pack(raw);
  Buffer f = Buf(buffer(foreign)._fp, 8, 0, 8, 1);
  Buffer fr = pappend(f, bytes("xy"));
  EXPECT_NE(at(fr), at(f));
  EXPECT_EQ(foreign.unpack(), raw);

  // The latest generation but contents shorter than the block's longest:
  // writing there would change b2's bytes, so it copies.
  Buffer b1 = pappend(buffer(bytes("ab")), bytes("cd"));
  Buffer b2 = pappend(b1, bytes("ef"));
  Buffer shorter = Buf(b2._fp, 8, 2, b2._cap, b2._gen);
  Buffer sr = pappend(shorter, bytes("XY"));
  EXPECT_NE(at(sr), at(b2));
  EXPECT_EQ(str(unbuffer(sr)), "abXY");
  EXPECT_EQ(str(unbuffer(b2)), "abcdef");

  // A pointer inside a block rather than at its start.
  Buffer g = pappend(buffer(bytes("abcdef")), bytes("g"));
  Buffer inner = Buf(strata::ForeignPtr<Word8>(strata::plusPtr(g._fp.unsafeForeignPtrToPtr(), 8), g._fp.owner()),
                     8, 0, 4, 1);
  Buffer ir = pappend(inner, bytes("Q"));
  EXPECT_NE(at(ir), at(inner));
  EXPECT_EQ(str(unbuffer(g)), "abcdefg");
}

}  // namespace test_scan_bytebuffer
