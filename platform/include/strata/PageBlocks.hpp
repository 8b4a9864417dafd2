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
#pragma once

#include <cstddef>

namespace strata::detail {

inline constexpr std::size_t pageBlockMin = std::size_t(64) << 10;

// A page-aligned block of at least size bytes; mapped receives the size to
// give back. Raises std::bad_alloc when no mapping can be made.
void* pageBlockAllocate(std::size_t size, std::size_t& mapped);
// Gives back a block of pageBlockAllocate; any thread may release it.
void pageBlockFree(void* p, std::size_t mapped) noexcept;

}  // namespace strata::detail
