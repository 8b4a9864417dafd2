#include "strata/SharedNode.hpp"

#include "strata/NodePool.hpp"

namespace strata::platform::detail {

namespace {
// Room for the control block in front of each object: a vtable pointer, the
// two counts, the pointer, the deleter and the allocator (40 bytes), rounded
// up to the 16-byte alignment of the object behind it.
constexpr std::size_t header = 48;

struct Destroy {
  void (*destroy)(void*) noexcept;
  void operator()(void* p) const noexcept { destroy(p); }
};

// Hands the control block the room in front of the object, and frees the
// whole allocation when the block goes.
template <class U>
struct Place {
  using value_type = U;
  void* block;
  explicit Place(void* b) noexcept : block(b) {}
  template <class V>
  Place(const Place<V>& o) noexcept : block(o.block) {}
  U* allocate(std::size_t n) noexcept {
    static_assert(sizeof(U) <= header, "the control block does not fit its room");
    (void)n;
    return static_cast<U*>(block);
  }
  void deallocate(U*, std::size_t) noexcept { ::operator delete(block); }
  template <class V>
  bool operator==(const Place<V>& o) const noexcept {
    return block == o.block;
  }
};
// The same for a block of the node pool of `size` bytes (the count's room
// and the object), or of the heap when that is larger than a pool block.
template <class U>
struct PoolPlace {
  using value_type = U;
  void* block;
  std::size_t size;
  PoolPlace(void* b, std::size_t n) noexcept : block(b), size(n) {}
  template <class V>
  PoolPlace(const PoolPlace<V>& o) noexcept : block(o.block), size(o.size) {}
  U* allocate(std::size_t n) noexcept {
    static_assert(sizeof(U) <= header, "the control block does not fit its room");
    (void)n;
    return static_cast<U*>(block);
  }
  void deallocate(U*, std::size_t) noexcept { freeBlock(block, size); }
  template <class V>
  bool operator==(const PoolPlace<V>& o) const noexcept {
    return block == o.block;
  }
  static void freeBlock(void* b, std::size_t n) noexcept {
    if (n <= poolMaxSize) poolFree(b, n);
    else ::operator delete(b);
  }
};
}  // namespace

void* sharedAllocatePooled(std::size_t size) {
  const std::size_t n = header + size;
  return static_cast<char*>(n <= poolMaxSize ? poolAllocate(n) : ::operator new(n)) + header;
}

void sharedFreePooled(void* obj, std::size_t size) noexcept {
  PoolPlace<char>::freeBlock(static_cast<char*>(obj) - header, header + size);
}

std::shared_ptr<const void> sharedAdoptPooled(void* obj, std::size_t size, void (*destroy)(void*) noexcept) noexcept {
  return std::shared_ptr<const void>(obj, Destroy{destroy},
                                     PoolPlace<char>(static_cast<char*>(obj) - header, header + size));
}

void* sharedAllocate(std::size_t size) { return static_cast<char*>(::operator new(header + size)) + header; }

void sharedFree(void* obj) noexcept { ::operator delete(static_cast<char*>(obj) - header); }

std::shared_ptr<const void> sharedAdopt(void* obj, void (*destroy)(void*) noexcept) noexcept {
  return std::shared_ptr<const void>(obj, Destroy{destroy}, Place<char>(static_cast<char*>(obj) - header));
}

}  // namespace strata::platform::detail
