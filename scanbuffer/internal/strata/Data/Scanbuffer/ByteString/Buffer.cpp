/*
 * Implements appending for byte buffers that behave as values while sharing storage. The append
 * functions end in appendBytes, which either claims the free tail of the current block or copies
 * the contents into a new one. The generation held in each buffer must match the block's counter
 * for a claim, so only the latest buffer on a block can extend it.
 */
#include "strata/Data/Scanbuffer/ByteString/Buffer.hpp"

#include <cstring>

#include "strata/Data/Scanbuffer/Internal/Compat.hpp"
#include "private/Data/Scanbuffer/Internal/Storage.hpp"

namespace strata::scanbuffer::bytestring {

namespace {
Word8* addr(const ForeignPtr<Word8>& fp) { return fp.unsafeForeignPtrToPtr().get(); }
}  // namespace

Buffer buffer(const ByteString& bs) {
  // Generation 0 fails the claim test, so the first append to a wrapped string copies, even one of
  // zero bytes.
  return withPS(bs, [](ForeignPtr<Word8> fp, Int off, Int len) { return Buffer(std::move(fp), off, len, len, 0); });
}

ByteString unbuffer(const Buffer& b) { return mkPS(b._fp, b._off, b._len); }

namespace {
// len >= 0 bytes at src, which the caller keeps alive, appended to b.
Buffer appendBytes(const Buffer& b, const Word8* src, Int len) {
  if (b._len < 0) detail::negativeAppend("append", 0, b._len);
  Word8* base = addr(b._fp);
  // The room test runs first, so an append that does not fit leaves the counter unmoved.
  if (len <= b._cap - b._len && detail::claimInPlace(b._fp.owner(), base, b._off, b._len, b._gen, b._len + len)) {
    // Only bytes past the longest contents on this block are written, so every
    // value that shares the block keeps its bytes.
    if (len > 0) std::memmove(base + b._off + b._len, src, static_cast<std::size_t>(len));
    // The claim has made b's generation stale, so a second append to b copies.
    return Buffer(b._fp, b._off, b._len + len, b._cap, b._gen + 1);
  }
  detail::Block nb = detail::copyInto(base + b._off, b._len, src, len);
  return Buffer(ForeignPtr<Word8>(Ptr<Word8>{nb.base}, std::move(nb.owner)), 8, b._len + len, nb.capacity, 1);
}
}  // namespace

Buffer append(const Buffer& b, const ForeignPtr<Word8>& fp, Int off, Int len) {
  if (off < 0 || len < 0) detail::negativeAppend("append", off, len);
  Buffer r = appendBytes(b, addr(fp) + off, len);
  // Keeps the source's owner alive until its bytes have been copied.
  touchForeignPtr(fp);
  return r;
}

Buffer pappend(const Buffer& b, const ByteString& bs) {
  if (b._cap == 0) return buffer(bs);
  return appendBytes(b, bs.data(), bs.length());
}

Buffer sappend(const Buffer& a, const Buffer& b) {
  return detail::combine(a, b, [](const Buffer& x, const Buffer& y) { return appendBytes(x, addr(y._fp) + y._off, y._len); });
}

}  // namespace strata::scanbuffer::bytestring

namespace strata {

scanbuffer::bytestring::Buffer Monoid<scanbuffer::bytestring::Buffer>::mconcat(
    const List<scanbuffer::bytestring::Buffer>& xs) {
  return scanbuffer::detail::foldFromFirst(xs, [](const auto& a, const auto& b) { return scanbuffer::bytestring::sappend(a, b); });
}

void Show<scanbuffer::bytestring::Buffer>::showsPrec(Int d, const scanbuffer::bytestring::Buffer& b, String& out) {
  Show<::strata::bytestring::ByteString>::showsPrec(d, scanbuffer::bytestring::unbuffer(b), out);
}

}  // namespace strata
