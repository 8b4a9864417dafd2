#include "strata/PageBlocks.hpp"

#include <sys/mman.h>

#include <bit>
#include <limits>
#include <mutex>
#include <new>

namespace strata::platform::detail {

namespace {

constexpr int kFirstPageClass = 16;  // 2^16 bytes: pageBlockMin
constexpr int kPageClasses = 10;     // up to 32 MiB; larger mappings are not kept
constexpr int kPagesPerClass = 2;
constexpr std::size_t kPagesHeldAtMost = std::size_t(32) << 20;
static_assert(pageBlockMin == std::size_t(1) << kFirstPageClass);

struct PageCache {
  std::mutex lock;
  void* spare[kPageClasses][kPagesPerClass] = {};
  int count[kPageClasses] = {};
  std::size_t held = 0;
};
// Made on first use and never destroyed: blocks freed while statics are
// destroyed still find it.
PageCache& pageCache() {
  static PageCache* c = new PageCache;
  return *c;
}

int pageClassOf(std::size_t mapped) { return std::countr_zero(mapped) - kFirstPageClass; }

}  // namespace

void* pageBlockAllocate(std::size_t size, std::size_t& mapped, bool filled) {
  if (size > (std::numeric_limits<std::size_t>::max() >> 2)) throw std::bad_alloc();
  mapped = std::bit_ceil(size < pageBlockMin ? pageBlockMin : size);
  const int k = pageClassOf(mapped);
  if (k < kPageClasses) {
    PageCache& c = pageCache();
    std::lock_guard<std::mutex> g(c.lock);
    if (c.count[k] > 0) {
      c.held -= mapped;
      return c.spare[k][--c.count[k]];
    }
  }
  void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_POPULATE_WRITE
  // One call makes the pages the caller fills at once; a kernel without
  // it leaves them to fault in as before.
  if (filled) ::madvise(p, (size + 4095) & ~std::size_t(4095), MADV_POPULATE_WRITE);
#endif
  return p;
}

void pageBlockFree(void* p, std::size_t mapped) noexcept {
  const int k = pageClassOf(mapped);
  if (k < kPageClasses) {
    PageCache& c = pageCache();
    std::lock_guard<std::mutex> g(c.lock);
    if (c.count[k] < kPagesPerClass && c.held + mapped <= kPagesHeldAtMost) {
      c.spare[k][c.count[k]++] = p;
      c.held += mapped;
      return;
    }
  }
  ::munmap(p, mapped);
}

}  // namespace strata::platform::detail
