// Storable arrays: mutable arrays of IO actions over one block of foreign
// memory that never moves, laid out as the element type's Storable
// implementation says. The block can be handed to other code as an address.
//
//   auto a = newArray<StorableArray<Int, Double>>({0, 99}, 1.0);
//   withStorableArray(a, [](Ptr<Double> p) { cfunc(p.get(), 100); });
#pragma once

#include <new>

#include "strata/Data/Array/Base.hpp"
#include "strata/Foreign/ForeignPtr.hpp"
#include "strata/Lazy.hpp"
#include "strata/Foreign/Storable.hpp"

namespace strata::array {

template <class I, class E>
class StorableArray {
 public:
  // The count is computed when first needed, then kept.
  StorableArray(I l, I u, Lazy<Int> n, ForeignPtr<E> memory)
      : lower(std::move(l)), upper(std::move(u)), count(std::move(n)), storage(std::move(memory)) {}
  I lower;
  I upper;
  Lazy<Int> count;
  ForeignPtr<E> storage;
  E* data() const noexcept { return storage.unsafeForeignPtrToPtr().get(); }
  friend bool operator==(const StorableArray& a, const StorableArray& b) { return a.storage == b.storage; }
};

// Blocks are cleared and aligned for E. A negative byte size (a negative
// count) raises the allocator's error for a negative size,
// std::bad_array_new_length; a byte size beyond Int the overflow error.
// newArray is the default: the block, then the element stored at every
// offset in order.
template <class I, class E>
  requires IsStorable<E>
struct MArray<StorableArray<I, E>> : MArrayDefaults<MArray<StorableArray<I, E>>, StorableArray<I, E>> {
  using M = StorableArray<I, E>;
  using Index = I;
  using Elem = E;
  using S = Storable<E>;

  static Bounds<I> getBounds(const M& m) { return {m.lower, m.upper}; }
  static Int getNumElements(const M& m) { return m.count.force(); }
  static M unsafeNewArray_(const Bounds<I>& b) {
    Int n = Ix<I>::rangeSize(b);
    Int size = S::sizeOf();
    if (n < 0 && size > 0) throw std::bad_array_new_length();
    Int bytes = size > 0 ? safe_scale(size, n) : 0;
    return M(b.first, b.second, Lazy<Int>::ready(n), mallocForeignPtrBytes<E>(bytes, S::alignment()));
  }
  static M newArray_(const Bounds<I>& b) { return unsafeNewArray_(b); }
  static E unsafeRead(const M& m, Int k) { return S::peekElemOff(m.storage.unsafeForeignPtrToPtr(), k); }
  static void unsafeWrite(const M& m, Int k, const E& x) {
    S::pokeElemOff(m.storage.unsafeForeignPtrToPtr(), k, x);
  }
};

// Calls f with the address of element 0 while holding the block.
template <class I, class E, class F>
decltype(auto) withStorableArray(const StorableArray<I, E>& a, F&& f) {
  return withForeignPtr(a.storage, std::forward<F>(f));
}
template <class I, class E>
void touchStorableArray(const StorableArray<I, E>& a) {
  touchForeignPtr(a.storage);
}
// An array over a block the caller's foreign pointer owns; the count (and
// any failure of the range size) comes when first needed.
template <IsIx I, class E>
StorableArray<I, E> unsafeForeignPtrToStorableArray(const ForeignPtr<E>& fp, const Bounds<I>& b) {
  return StorableArray<I, E>(b.first, b.second, lazy([b] { return Ix<I>::rangeSize(b); }), fp);
}

}  // namespace strata::array
