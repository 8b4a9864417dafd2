#include "Data/Scanbuffer/Internal/Storage.hpp"

#include <sys/mman.h>

#include <atomic>
#include <bit>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <string>

#include "strata/Control/Exception.hpp"

namespace strata::scanbuffer::internal {

namespace {

// Large blocks are mapped pages of a power-of-two size class, and a freed one
// waits in a small cache for the next block of its class. A run of appends
// grows through the same sizes every time; reusing the pages it touched
// spares the page faults that the heap's trimming and fresh mappings cost
// (each as dear as copying the page), and the unused tail of a class's
// mapping is never touched, so it holds no memory.
constexpr std::size_t kMappedFrom = std::size_t(64) << 10;
constexpr int kFirstClass = 16;  // 2^16 bytes: kMappedFrom
constexpr int kClasses = 10;     // up to 32 MiB; larger mappings are not kept
constexpr int kPerClass = 2;
constexpr std::size_t kHeldAtMost = std::size_t(32) << 20;

struct MappedCache {
  std::mutex lock;
  void* free[kClasses][kPerClass] = {};
  int count[kClasses] = {};
  std::size_t held = 0;
};
// Made on first use and never destroyed: blocks freed while statics are
// destroyed still find it.
MappedCache& mappedCache() {
  static MappedCache* c = new MappedCache;
  return *c;
}

int classOf(std::size_t mapped) { return std::countr_zero(mapped) - kFirstClass; }

void* mapBlock(std::size_t size, std::size_t& mapped) {
  if (size > (std::numeric_limits<std::size_t>::max() >> 2)) throw std::bad_alloc();
  mapped = std::bit_ceil(size);
  const int k = classOf(mapped);
  if (k < kClasses) {
    MappedCache& c = mappedCache();
    std::lock_guard<std::mutex> g(c.lock);
    if (c.count[k] > 0) {
      c.held -= mapped;
      return c.free[k][--c.count[k]];
    }
  }
  void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  return p;
}

void unmapBlock(void* p, std::size_t mapped) noexcept {
  const int k = classOf(mapped);
  if (k < kClasses) {
    MappedCache& c = mappedCache();
    std::lock_guard<std::mutex> g(c.lock);
    if (c.count[k] < kPerClass && c.held + mapped <= kHeldAtMost) {
      c.free[k][c.count[k]++] = p;
      c.held += mapped;
      return;
    }
  }
  ::munmap(p, mapped);
}

}  // namespace

// Plain operator new aligns for any scalar, the counter included; mappings
// are page-aligned.
void BlockDeleter::operator()(void* p) const noexcept {
  if (mapped != 0)
    unmapBlock(p, mapped);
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
  std::size_t mapped = 0;
  void* p = static_cast<std::size_t>(size) >= kMappedFrom ? mapBlock(static_cast<std::size_t>(size), mapped)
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

}  // namespace strata::scanbuffer::internal
