// Foreign pointers: an address together with shared ownership of the block
// it lies in. The block stays valid while any copy exists; withForeignPtr
// holds it for the length of an action.
//
//   ForeignPtr<Word8> fp = mallocForeignPtrBytes<Word8>(64, 16);   // cleared
//   withForeignPtr(fp, [](Ptr<Word8> p) { ... });
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "strata/Basic.hpp"
#include "strata/Foreign/Ptr.hpp"

namespace strata {

template <class A>
class ForeignPtr {
 public:
  ForeignPtr() = default;
  // An address inside a block the owner keeps alive.
  ForeignPtr(Ptr<A> p, std::shared_ptr<void> owner) : p_(p), owner_(std::move(owner)) {}
  Ptr<A> unsafeForeignPtrToPtr() const noexcept { return p_; }
  const std::shared_ptr<void>& owner() const noexcept { return owner_; }
  friend bool operator==(const ForeignPtr& a, const ForeignPtr& b) { return a.p_ == b.p_; }

 private:
  Ptr<A> p_;
  std::shared_ptr<void> owner_;
};

// A new block of bytes (cleared) with the given alignment; freed with the
// last copy.
template <class A>
ForeignPtr<A> mallocForeignPtrBytes(Int bytes, Int align = alignof(std::max_align_t)) {
  if (bytes < 0) throw std::bad_array_new_length();
  auto al = std::align_val_t(static_cast<std::size_t>(align < 1 ? 1 : align));
  std::size_t n = bytes == 0 ? 1 : static_cast<std::size_t>(bytes);
  void* p = ::operator new(n, al);
  std::memset(p, 0, n);
  std::shared_ptr<void> owner(p, [al](void* q) { ::operator delete(q, al); });
  return ForeignPtr<A>(Ptr<A>{p}, std::move(owner));
}

// A foreign pointer over memory the caller keeps alive (no finalizer).
template <class A>
ForeignPtr<A> newForeignPtr_(Ptr<A> p) {
  return ForeignPtr<A>(p, nullptr);
}

// Runs f with the address while holding the block.
template <class A, class F>
decltype(auto) withForeignPtr(const ForeignPtr<A>& fp, F&& f) {
  ForeignPtr<A> hold = fp;
  return std::forward<F>(f)(hold.unsafeForeignPtrToPtr());
}
// Keeps the block held up to this point.
template <class A>
void touchForeignPtr(const ForeignPtr<A>& fp) {
  asm volatile("" : : "r"(fp.owner().get()) : "memory");
}

}  // namespace strata
