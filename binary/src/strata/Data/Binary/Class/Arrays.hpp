// Binary for the immutable arrays, boxed Array and unboxed UArray: the lower
// bound, the upper bound, the element count (the size of the bounds) as an
// 8-byte Int, then the elements in offset order. Both kinds with the same
// bounds and elements have the same bytes.
//
//   runPut(put(listArray<UArray<Int, Word8>>({0, 2}, {1, 2, 3})));   // 27 bytes
//   decodeOrFail<array::Array<Int, Int>>(bytes);
//
// The reader compares the count with the size of the bounds before it reads
// or allocates anything and fails unless they agree (so bounds claiming more
// cells than an Int can count, or than the input holds, never allocate);
// the elements are then read one by one, storage growing only with the
// bytes that arrive, and the array is built once they are all there. A
// decoded array therefore has every cell written.
#pragma once

#include <ranges>
#include <string>

#include "strata/Data/Array/Base.hpp"
#include "strata/Data/Binary/Class.hpp"
#include "strata/Data/Ix.hpp"

namespace strata::binary {

namespace arrays {

// The number of cells of the bounds, or Nothing when an Int cannot count
// them. Machine-integer bounds are measured in unsigned arithmetic, so no
// bounds overflow; other index types count through their Ix.
template <class I>
Maybe<Int> boundsSize(const Bounds<I>& b) {
  if constexpr (MachineIntegral<I>) {
    if (b.second < b.first) return Int(0);
    Word64 d = Word64(b.second) - Word64(b.first);
    if (d >= Word64(0x7fffffffffffffffULL)) return Nothing;
    return Int(d + 1);
  } else {
    Int s = Ix<I>::rangeSize(b);
    if (s < 0) return Nothing;
    return s;
  }
}

// The failure of a count that is not the size of the bounds.
inline String countMismatch(Int c, Maybe<Int> cells) {
  return "array element count " + std::to_string(c) + " does not match its bounds (" +
         (cells ? std::to_string(*cells) + " cells)" : String("more cells than an Int counts)"));
}

// (offset, element) pairs over a vector, as the array builders take them.
template <class E, class X, class Wrap>
struct OffsetView {
  const std::vector<X>* v;
  Wrap wrap;
  struct iterator {
    const OffsetView* self;
    size_t k;
    std::pair<Int, E> operator*() const { return {Int(k), self->wrap((*self->v)[k])}; }
    iterator& operator++() {
      ++k;
      return *this;
    }
    bool operator==(const iterator& o) const { return k == o.k; }
  };
  iterator begin() const { return {this, 0}; }
  iterator end() const { return {this, v->size()}; }
};

template <class Arr, class I, class E, class Build>
Get<Arr> getArray(Get<E> elem, Build build) {
  static const Get<std::tuple<I, I, Int>> head = binary::getSequence(Binary<I>::get(), Binary<I>::get(), getInt());
  return binary::bindG(head, [elem = std::move(elem), build](std::tuple<I, I, Int> h) -> Get<Arr> {
    Bounds<I> b(std::move(std::get<0>(h)), std::move(std::get<1>(h)));
    Int c = std::get<2>(h);
    Maybe<Int> cells = boundsSize(b);
    if (!cells || *cells != c) return binary::fail<Arr>(countMismatch(c, cells));
    if (c == 0) return binary::pureG<Arr>(build(b, std::vector<E>()));
    return binary::fmapG([b, build](std::vector<E> v) { return build(b, std::move(v)); }, binary::getManyVector(c, elem));
  });
}

// Offsets 0 .. n-1, for writing an array in offset order.
inline auto offsets(Int n) { return std::views::iota(Int(0), n); }

// The bounds, the element count, then element(k) of each offset k in order.
template <class Arr, class I, class F>
Put putArray(const Arr& a, F element) {
  using IA = array::IArray<Arr>;
  Bounds<I> b = IA::bounds(a);
  // An unboxed array frozen from a cast may hold fewer elements than its
  // bounds name; its first missing element fails as indexing it would.
  if constexpr (requires { a.capacity(); })
    if (a.capacity() < IA::numElements(a)) array::arrayIndexError(a.capacity(), a.capacity());
  Builder head = binary::concatPuts(Binary<I>::put(b.first), Binary<I>::put(b.second),
                            putInt64be(Int64(Ix<I>::rangeSize(b))))
                     .unPut()
                     .builder;
  Builder body = bytestring::forEach(offsets(IA::numElements(a)),
                                     [a, element](Int k) { return element(a, k).unPut().builder; });
  return Put(bytestring::append(head, body));
}

}  // namespace arrays

template <IsBinary I, IsBinary E>
  requires IsIx<I> && array::IsUnboxed<E>
struct Binary<array::UArray<I, E>> : BinaryDefaults<Binary<array::UArray<I, E>>, array::UArray<I, E>> {
  using Arr = array::UArray<I, E>;
  using IA = array::IArray<Arr>;
  static Put put(const Arr& a) {
    return arrays::putArray<Arr, I>(a, [](const Arr& x, Int k) { return Binary<E>::put(IA::unsafeAt(x, k)); });
  }
  static Get<Arr> get() {
    static const Get<Arr> g = arrays::getArray<Arr, I, E>(Binary<E>::get(), [](const Bounds<I>& b, std::vector<E> v) {
      auto same = [](const E& x) { return x; };
      return IA::unsafeArray(b, arrays::OffsetView<E, E, decltype(same)>{&v, same});
    });
    return g;
  }
};

// The elements are forced as they are written and stored evaluated as they
// are read.
template <IsBinary I, IsBinary E>
  requires IsIx<I>
struct Binary<array::Array<I, E>> : BinaryDefaults<Binary<array::Array<I, E>>, array::Array<I, E>> {
  using Arr = array::Array<I, E>;
  using IA = array::IArray<Arr>;
  static Put put(const Arr& a) {
    return arrays::putArray<Arr, I>(a, [](const Arr& x, Int k) { return Binary<E>::put(IA::unsafeAt(x, k).force()); });
  }
  static Get<Arr> get() {
    static const Get<Arr> g = arrays::getArray<Arr, I, E>(Binary<E>::get(), [](const Bounds<I>& b, std::vector<E> v) {
      auto ready = [](const E& x) { return Lazy<E>::ready(x); };
      return IA::unsafeArray(b, arrays::OffsetView<Lazy<E>, E, decltype(ready)>{&v, ready});
    });
    return g;
  }
};

}  // namespace strata::binary
