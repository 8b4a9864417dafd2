/*
 * Holds the non-template part of the arrays: the raised errors, the overflow-checked byte count
 * and the zeroed, aligned buffer behind the unboxed arrays. Sizes are checked before memory is
 * touched, and each buffer records the alignment that its release needs.
 */
#include "strata/Data/Array/Base.hpp"

#include <algorithm>
#include <cstring>
#include <string>

namespace strata::array {

namespace {
CallStack at(Int l1, Int c1, Int l2, Int c2) {
  return CallStack{{"error", SrcLoc{"array", "Data.Array.Base", "array/Data/Array/Base", l1, c1, l2, c2}}};
}
}  // namespace

void negativeRangeSize() { error("Negative range size", at(87, 40, 87, 45)); }

void arrayIndexError(Int k, Int n) {
  error("Error in array index; " + std::to_string(k) + " not in range [0.." + std::to_string(n) + ")",
        at(95, 31, 95, 36));
}

void undefinedArrayElement() { error("MArray: undefined array element", at(812, 16, 812, 21)); }

void undefinedBoxedElement() { error("undefined array element"); }

void scaleOverflow(Int scale, Int n) {
  error("Data.Array.Base.safe_scale: Overflow; scale: " + std::to_string(scale) + ", n: " + std::to_string(n),
        at(1361, 20, 1361, 25));
}

Int safe_scale(Int scale, Int n) {
  // Dividing first keeps the product from wrapping: with scale 8, the largest n accepted is 2^60 -
  // 1.
  if (Int(0x7fffffffffffffffLL) / scale < n) scaleOverflow(scale, n);
  return scale * n;
}

std::shared_ptr<ByteBuffer> ByteBuffer::allocate(Int bytes, std::size_t align) {
  if (bytes < 0) negativeRangeSize();
  if (bytes > Int(0x7fffffffffffffffLL) - 64) throw std::bad_alloc();
  // Packed Bools are loaded and stored as whole 64-bit words, so 20 of them, 3 bytes, need 8 bytes
  // of storage.
  std::size_t storage = (static_cast<std::size_t>(bytes) + 7) & ~std::size_t(7);
  if (align < alignof(Word64)) align = alignof(Word64);
  // Storage 24 at alignment 16 gives 32; an empty buffer still gets one alignment unit.
  std::size_t rounded = (storage + align - 1) / align * align;
  void* p = ::operator new(rounded == 0 ? align : rounded, std::align_val_t(align));
  std::memset(p, 0, rounded == 0 ? align : rounded);
  return std::shared_ptr<ByteBuffer>(new ByteBuffer(static_cast<std::byte*>(p), bytes, storage, align));
}

// Aligned delete must be given the alignment used by the matching new, so align_ holds the raised
// value.
ByteBuffer::~ByteBuffer() { ::operator delete(data_, std::align_val_t(align_)); }

std::shared_ptr<ByteBuffer> ByteBuffer::copy() const {
  auto b = allocate(bytes_, align_);
  if (bytes_ > 0) std::memcpy(b->data(), data_, static_cast<std::size_t>(bytes_));
  return b;
}

}  // namespace strata::array

namespace strata::array {
namespace {
std::byte* blockCopy(ByteBuffer& dst, const ByteBuffer& src, Word64 count) {
  // Comparing unsigned also rejects counts above the Int range; the limits are recorded sizes, not
  // the padded storage.
  if (count > static_cast<Word64>(dst.size()) || count > static_cast<Word64>(src.size()))
    arrayIndexError(static_cast<Int>(count), std::min(dst.size(), src.size()));
  if (count > 0) std::memcpy(dst.data(), src.data(), count);
  return dst.data();
}
}  // namespace
std::byte* memcpy_freeze(ByteBuffer& dst, const ByteBuffer& src, Word64 count) { return blockCopy(dst, src, count); }
std::byte* memcpy_thaw(ByteBuffer& dst, const ByteBuffer& src, Word64 count) { return blockCopy(dst, src, count); }
}  // namespace strata::array
