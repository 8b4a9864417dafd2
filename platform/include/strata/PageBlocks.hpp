// Storage for large blocks that are made and dropped again and again (a
// buffer growing by doubling, a joined byte string per decoding): page
// mappings in power-of-two size classes, and a freed one waits, a few per
// class, for the next block of its class. Reused pages are already faulted
// in, which the heap cannot promise once it trims its top; a class's unused
// tail is never touched, so it holds no memory.
//
//   std::size_t mapped;
//   void* p = detail::pageBlockAllocate(n, mapped);   // n >= pageBlockMin
//   detail::pageBlockFree(p, mapped);
//   std::vector<Int64, detail::PageAllocator<Int64>> part;   // the same for a vector
#pragma once

#include <bit>
#include <cstddef>
#include <limits>
#include <new>

namespace strata::platform::detail {

inline constexpr std::size_t pageBlockMin = std::size_t(64) << 10;

// A page-aligned block of at least size bytes; mapped receives the size to
// give back. Raises std::bad_alloc when no mapping can be made. filled:
// the caller writes the first size bytes right away, so a fresh mapping's
// pages for them are made in one call rather than faulted in one by one.
void* pageBlockAllocate(std::size_t size, std::size_t& mapped, bool filled = false);
// Gives back a block of pageBlockAllocate; any thread may release it.
void pageBlockFree(void* p, std::size_t mapped) noexcept;

// The allocator of vectors that grow large and are made and dropped again
// (a decoder's parts, which a list then adopts): blocks of pageBlockMin
// bytes and more are page blocks, smaller ones the heap's. A vector is
// reserved for the elements it is about to hold, so its blocks are asked
// for as filled.
template <class T>
struct PageAllocator {
  using value_type = T;
  static constexpr bool paged = alignof(T) <= 4096;
  PageAllocator() noexcept = default;
  template <class U>
  PageAllocator(const PageAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    if (paged && bytes >= pageBlockMin) {
      std::size_t mapped;
      return static_cast<T*>(pageBlockAllocate(bytes, mapped, true));
    }
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
      return static_cast<T*>(::operator new(bytes, std::align_val_t(alignof(T))));
    else
      return static_cast<T*>(::operator new(bytes));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (paged && bytes >= pageBlockMin) {
      pageBlockFree(p, std::bit_ceil(bytes));
      return;
    }
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
      ::operator delete(p, std::align_val_t(alignof(T)));
    else
      ::operator delete(p);
  }
  template <class U>
  friend bool operator==(const PageAllocator&, const PageAllocator<U>&) noexcept {
    return true;
  }
};

}  // namespace strata::platform::detail

// Declared for the libraries that keep large buffers in page blocks (binary, scanbuffer).
namespace strata::kiln {
using strata::platform::detail::PageAllocator;
using strata::platform::detail::pageBlockAllocate;
using strata::platform::detail::pageBlockFree;
using strata::platform::detail::pageBlockMin;
}  // namespace strata::kiln
