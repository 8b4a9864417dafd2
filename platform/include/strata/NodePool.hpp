// Blocks for small nodes that are made and released by the hundred
// thousand (tree nodes). Each thread keeps free lists per size class, so an
// allocation or a release is a pointer pop or push; whole batches move
// between threads through one shared store, so a node may be released on
// any thread. Memory taken for blocks stays in the pool for reuse.
//
//   void* p = detail::poolAllocate(sizeof(Node));   // sizes up to poolMaxSize
//   detail::poolFree(p, sizeof(Node));               // the same size back
#pragma once

#include <cstddef>
#include <new>

namespace strata::detail {

inline constexpr std::size_t poolMaxSize = 256;

// A block of at least size bytes (size <= poolMaxSize), 16-byte aligned.
void* poolAllocate(std::size_t size);
// Gives back a block of poolAllocate(size); any thread may release it.
void poolFree(void* p, std::size_t size) noexcept;

// Class-level allocation for a node type T: small nodes of ordinary
// alignment come from the pool, others from the global heap.
template <class T>
void* nodeAllocate() {
  if constexpr (sizeof(T) <= poolMaxSize && alignof(T) <= 16) return poolAllocate(sizeof(T));
  else return ::operator new(sizeof(T), std::align_val_t(alignof(T)));
}
template <class T>
void nodeFree(void* p) noexcept {
  if constexpr (sizeof(T) <= poolMaxSize && alignof(T) <= 16) poolFree(p, sizeof(T));
  else ::operator delete(p, std::align_val_t(alignof(T)));
}

}  // namespace strata::detail
