// Blocks for small nodes that are made and released by the hundred
// thousand (tree nodes). Each thread keeps free lists per size class, so an
// allocation or a release is a pointer pop or push; whole batches move
// between threads through one shared store, so a node may be released on
// any thread. Memory taken for blocks stays in the pool for reuse.
//
//   void* p = detail::poolAllocate(sizeof(Node));   // sizes up to poolWideSize
//   detail::poolFree(p, sizeof(Node));               // the same size back
#pragma once

#include <cstddef>
#include <new>

namespace strata::platform::detail {

// 272: a chunk of 32 words behind a 16-byte header (Seq's leaves and runs)
// still fits.
inline constexpr std::size_t poolMaxSize = 272;
// The largest class: the ordered containers' wide nodes of up to 528
// bytes are pool blocks too. Node types of the other structures take the
// pool below poolMaxSize, as before.
inline constexpr std::size_t poolWideSize = 528;

// A block of at least size bytes (size <= poolWideSize), 16-byte aligned.
void* poolAllocate(std::size_t size);
// Gives back a block of poolAllocate(size); any thread may release it.
void poolFree(void* p, std::size_t size) noexcept;

#if defined(__SANITIZE_ADDRESS__)
#define STRATA_POOL_OUT_OF_LINE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STRATA_POOL_OUT_OF_LINE 1
#endif
#endif

// The thread's free lists, one per size class (16 bytes apart up to
// poolMaxSize, then 64 apart: few lists, so the thread's block stays
// small): `cur` to allocate from and release to, with room for `room` more
// blocks, and at most one full batch in reserve (NodePool.cpp). Their
// common paths are inline here.
namespace pool {
inline constexpr std::size_t grain = 16;
inline constexpr std::size_t wideGrain = 64;
inline constexpr std::size_t narrowClasses = poolMaxSize / grain + 1;
inline constexpr std::size_t classes = narrowClasses + (poolWideSize - poolMaxSize) / wideGrain;
static_assert((poolWideSize - poolMaxSize) % wideGrain == 0);
constexpr std::size_t classOf(std::size_t size) noexcept {
  if (size > poolMaxSize) return narrowClasses - 1 + (size - poolMaxSize + wideGrain - 1) / wideGrain;
  std::size_t c = (size + grain - 1) / grain;
  return c < 2 ? 2 : c;
}
// The bytes of a block of class c.
constexpr std::size_t classSize(std::size_t c) noexcept {
  return c < narrowClasses ? c * grain : poolMaxSize + (c - (narrowClasses - 1)) * wideGrain;
}
struct Lists {
  void* cur;
  std::size_t room;
  void* full;
};
struct Cache {
  Lists list[classes];
  void* spare;  // one block of spareSize set aside (spareRelease)
  bool closed;
  bool registered;
  bool open;  // registered and not closed: the thread's lists empty themselves at exit
};
extern constinit __attribute__((tls_model("initial-exec"))) thread_local Cache cache;
}  // namespace pool

// poolAllocate and poolFree with the pointer pop or push in the caller.
template <std::size_t Size>
inline void* poolAllocateOf() {
#ifndef STRATA_POOL_OUT_OF_LINE
  pool::Lists& l = pool::cache.list[pool::classOf(Size)];
  if (void* p = l.cur) [[likely]] {
    l.cur = *static_cast<void**>(p);
    ++l.room;
    return p;
  }
#endif
  return poolAllocate(Size);
}
inline void poolRelease(void* p, std::size_t size) noexcept {
#ifndef STRATA_POOL_OUT_OF_LINE
  pool::Lists& l = pool::cache.list[pool::classOf(size)];
  if (l.room) [[likely]] {
    *static_cast<void**>(p) = l.cur;
    l.cur = p;
    --l.room;
    return;
  }
#endif
  poolFree(p, size);
}

// One block set aside for the next allocation of its size: a loop step of
// IO's machine that frees its own node just before it makes the next
// step's one hands the block over without the lists' bookkeeping.
inline constexpr std::size_t spareSize = 64;
inline void* spareAllocate() {
#ifndef STRATA_POOL_OUT_OF_LINE
  if (void* p = pool::cache.spare) [[likely]] {
    pool::cache.spare = nullptr;
    return p;
  }
#endif
  return poolAllocateOf<spareSize>();
}
inline void spareRelease(void* p) noexcept {
#ifndef STRATA_POOL_OUT_OF_LINE
  // Only a thread whose pool empties itself at exit may keep a block aside.
  if (__builtin_expect(!pool::cache.spare && pool::cache.open, 1)) {
    pool::cache.spare = p;
    return;
  }
#endif
  poolRelease(p, spareSize);
}

// Class-level allocation for a node type T: small nodes of ordinary
// alignment come from the pool, others from the global heap.
template <class T>
void* nodeAllocate() {
  if constexpr (sizeof(T) <= poolMaxSize && alignof(T) <= 16) return poolAllocateOf<sizeof(T)>();
  else return ::operator new(sizeof(T), std::align_val_t(alignof(T)));
}
// The pool's push inline, as nodeAllocate's pop: an out-of-line release is a
// call into another library for every node of a released structure.
template <class T>
void nodeFree(void* p) noexcept {
  if constexpr (sizeof(T) <= poolMaxSize && alignof(T) <= 16) poolRelease(p, sizeof(T));
  else ::operator delete(p, std::align_val_t(alignof(T)));
}

}  // namespace strata::platform::detail

// Declared for the libraries that keep their own nodes in the pool (layoutdoc,
// uniqueid, hashmap).
namespace strata::kiln {
using strata::platform::detail::poolAllocate;
using strata::platform::detail::poolAllocateOf;
using strata::platform::detail::poolRelease;
using strata::platform::detail::poolFree;
using strata::platform::detail::poolMaxSize;
using strata::platform::detail::nodeAllocate;
using strata::platform::detail::nodeFree;
}  // namespace strata::kiln

namespace strata::kiln::pool {
using strata::platform::detail::pool::grain;
using strata::platform::detail::pool::classOf;
}  // namespace strata::kiln::pool
