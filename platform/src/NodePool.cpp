#include "strata/NodePool.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <type_traits>

#if defined(__SANITIZE_ADDRESS__)
#define STRATA_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STRATA_POOL_ASAN 1
#endif
#endif
#ifdef STRATA_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace strata::platform::detail {

constinit __attribute__((tls_model("initial-exec"))) thread_local pool::Cache pool::cache{};

namespace {

// Size classes (pool::classSize); the smallest holds the three link words of a
// free block (next block, next batch, batch length).
using pool::classes;
using pool::classOf;
using pool::classSize;
using pool::Lists;
using pool::Cache;
// Blocks moved between a thread and the shared store at a time.
constexpr std::size_t batch = 64;

// A free block's words: [0] the next block of its list, [1] the next batch
// (in the shared store), [2] the length of the batch it heads. Under the
// address sanitizer they sit in a tail behind the block's own bytes, and
// the block's bytes stay poisoned while it is free, so a use after release
// is reported while the leak checker still follows the lists (it skips
// poisoned memory).
void** words(void* p, std::size_t c) noexcept {
#ifdef STRATA_POOL_ASAN
  return reinterpret_cast<void**>(static_cast<char*>(p) + classSize(c));
#else
  (void)c;
  return static_cast<void**>(p);
#endif
}
void* getWord(void* p, std::size_t c, int i) noexcept { return words(p, c)[i]; }
void setWord(void* p, std::size_t c, int i, void* v) noexcept { words(p, c)[i] = v; }

// Released batches of each class, shared by all threads. Never destroyed:
// nodes may be released by destructors that run after this unit's.
struct Store {
  std::mutex lock[classes];
  void* batches[classes] = {};
};
static_assert(std::is_trivially_destructible_v<Store>);
constinit Store store;

void storePut(std::size_t c, void* head, std::size_t n) noexcept {
  setWord(head, c, 2, reinterpret_cast<void*>(static_cast<std::uintptr_t>(n)));
  std::lock_guard<std::mutex> g(store.lock[c]);
  setWord(head, c, 1, store.batches[c]);
  store.batches[c] = head;
}
// A batch's head and length, or null.
void* storeTake(std::size_t c, std::size_t& n) noexcept {
  void* head;
  {
    std::lock_guard<std::mutex> g(store.lock[c]);
    head = store.batches[c];
    if (head) store.batches[c] = getWord(head, c, 1);
  }
  if (head) n = static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(getWord(head, c, 2)));
  return head;
}

// Fresh blocks of class c: a run of ascending addresses, so nodes made one
// after another lie one after another. Under the address sanitizer each
// block is a heap block of its own, so a node never released is reported as
// a leak.
void* carve(std::size_t c, std::size_t& n) {
  const std::size_t size = classSize(c);
#ifdef STRATA_POOL_ASAN
  n = 1;
  void* p = ::operator new(size + 3 * sizeof(void*));
  ASAN_POISON_MEMORY_REGION(p, size);
  setWord(p, c, 0, nullptr);
  return p;
#else
  char* chunk = static_cast<char*>(::operator new(size * batch));
  for (std::size_t i = 0; i + 1 < batch; ++i) setWord(chunk + i * size, c, 0, chunk + (i + 1) * size);
  setWord(chunk + (batch - 1) * size, c, 0, nullptr);
  n = batch;
  return chunk;
#endif
}

// The thread's lists (pool::Cache) are trivial, so usable in every
// destructor that runs at the thread's end. A thread's first allocation or
// release takes the slow path (no list, no room), which arms the hand-back
// of its lists when the thread ends; after that hand-back (`closed`) the
// thread works on the shared store alone.
static_assert(std::is_trivially_destructible_v<Cache>);
using pool::cache;

void closeCache() noexcept {
  if (void* p = cache.spare) {
    cache.spare = nullptr;
    poolFree(p, spareSize);
  }
  for (std::size_t c = 0; c < classes; ++c) {
    Lists& l = cache.list[c];
    if (l.cur) storePut(c, l.cur, batch - l.room);
    if (l.full) storePut(c, l.full, batch);
    l = Lists{};
  }
  cache.closed = true;
  cache.open = false;
}
struct Closer {
  bool armed = false;
  ~Closer() {
    if (armed) closeCache();
  }
};
thread_local Closer closer;

// False once the thread's lists went back to the store.
bool useLists() noexcept {
  if (cache.closed) return false;
  if (!cache.registered) {
    cache.registered = true;
    cache.open = true;
    closer.armed = true;
  }
  return true;
}

[[gnu::noinline]] void* allocateSlow(std::size_t c) {
  Lists& l = cache.list[c];
  const bool own = useLists();
  std::size_t n = 0;
  void* head;
  if (own && l.full) {
    head = l.full;
    n = batch;
    l.full = nullptr;
  } else {
    head = storeTake(c, n);
    if (!head) head = carve(c, n);
  }
  void* next = getWord(head, c, 0);
  if (own) {
    l.cur = next;
    l.room = batch - (n - 1);
  } else if (next) {
    storePut(c, next, n - 1);
  }
  return head;
}

[[gnu::noinline]] void freeSlow(void* p, std::size_t c) noexcept {
  Lists& l = cache.list[c];
  setWord(p, c, 0, nullptr);
  if (!useLists()) {
    storePut(c, p, 1);
    return;
  }
  if (l.cur) {  // full: it becomes the reserve
    if (l.full) storePut(c, l.full, batch);
    l.full = l.cur;
  }
  l.cur = p;
  l.room = batch - 1;
}

}  // namespace

void* poolAllocate(std::size_t size) {
  const std::size_t c = classOf(size);
  Lists& l = cache.list[c];
  void* p = l.cur;
  if (p) {
    l.cur = getWord(p, c, 0);
    ++l.room;
  } else {
    p = allocateSlow(c);
  }
#ifdef STRATA_POOL_ASAN
  ASAN_UNPOISON_MEMORY_REGION(p, classSize(c));
  for (int i = 0; i < 3; ++i) setWord(p, c, i, nullptr);  // no stale link keeps a leaked block reachable
#endif
  return p;
}

void poolFree(void* p, std::size_t size) noexcept {
  const std::size_t c = classOf(size);
#ifdef STRATA_POOL_ASAN
  if (__asan_address_is_poisoned(p)) {
    std::fprintf(stderr, "pool block %p released twice\n", p);
    std::abort();
  }
  ASAN_POISON_MEMORY_REGION(p, classSize(c));
#endif
  Lists& l = cache.list[c];
  setWord(p, c, 0, l.cur);
  if (l.room) {
    l.cur = p;
    --l.room;
    return;
  }
  freeSlow(p, c);
}

}  // namespace strata::platform::detail
