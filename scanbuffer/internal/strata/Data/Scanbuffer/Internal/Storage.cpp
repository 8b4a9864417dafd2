#include "private/Data/Scanbuffer/Internal/Storage.hpp"

#include <atomic>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "strata/Control/Exception.hpp"
#include "strata/PageBlocks.hpp"

namespace strata::scanbuffer::detail {

// Plain operator new aligns for any scalar, the counter included; mappings
// are page-aligned.
void BlockDeleter::operator()(void* p) const noexcept {
  if (mapped != 0)
    kiln::pageBlockFree(p, mapped);
  else
    ::operator delete(p);
}

Block copyInto(const Word8* old, Int keep, const Word8* src, Int k) {
  // newLen = keep + k and the block size 2 * newLen + 8, without wrapping.
  constexpr Int maxLen = (std::numeric_limits<Int>::max() - 8) / 2;
  if (keep > maxLen || k > maxLen - keep) throw std::bad_array_new_length();
  Int newLen = keep + k;
  Int cap = 2 * newLen;
  Int size = cap + 8;
  // Large blocks are page mappings whose pages serve the next block of their
  // size once freed: a run of appends asks for the same sizes every time.
  std::size_t mapped = 0;
  void* p = static_cast<std::size_t>(size) >= kiln::pageBlockMin
                ? kiln::pageBlockAllocate(static_cast<std::size_t>(size), mapped)
                : ::operator new(static_cast<std::size_t>(size));
  auto* base = static_cast<Word8*>(p);
  // Should the owner's count fail to allocate, the deleter frees p.
  std::shared_ptr<void> owner(p, BlockDeleter(size, 8 + newLen, mapped));
  Int64 one = 1;
  std::memcpy(base, &one, 8);
  if (keep > 0) std::memcpy(base + 8, old, static_cast<std::size_t>(keep));
  if (k > 0) std::memcpy(base + 8 + keep, src, static_cast<std::size_t>(k));
  return Block{std::move(owner), base, cap};
}

bool claim(BlockDeleter& d, const void* base, Int off, Int len, Int gen, Int newLen) noexcept {
  if (d.end.load(std::memory_order_acquire) != off + len) return false;
  // The counter lives in writable memory that copyInto allocated.
  std::atomic_ref<Int64> counter(*static_cast<Int64*>(const_cast<void*>(base)));
  Int64 expected = gen;
  if (!counter.compare_exchange_strong(expected, gen + 1, std::memory_order_acq_rel, std::memory_order_relaxed))
    return false;
  // Each claim takes the bytes from the block's end on by moving the end, so
  // no two claims ever write the same bytes, whatever their fields say; a
  // buffer built by hand that won the counter but not the end copies.
  Int end = off + len;
  return d.end.compare_exchange_strong(end, off + newLen, std::memory_order_acq_rel, std::memory_order_relaxed);
}

void negativeAppend(const char* what, Int off, Int len) {
  error(std::string(what) + ": negative offset or length (offset " + std::to_string(off) + ", length " +
        std::to_string(len) + ")");
}

}  // namespace strata::scanbuffer::detail
