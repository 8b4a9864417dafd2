// Binary for the immutable arrays, boxed Array and unboxed UArray: the lower
// bound, the upper bound, the element count (the size of the bounds) as an
// 8-byte Int, then the elements in offset order. Both kinds with the same
// bounds and elements have the same bytes.
//
//   runPut(put(listArray<UArray<Int, Word8>>({0, 2}, {1, 2, 3})));   // 27 bytes
//   decodeOrFail<array::Array<Int, Int>>(bytes);
//
// The reader reads as many elements as the count says, storage growing only
// with the bytes that arrive, and then builds the array over its bounds: a
// count short of the bounds leaves the cells past it zero in a UArray and
// undefined in an Array (forcing one raises "MArray: undefined array
// element"); the elements of a count beyond the bounds are read and dropped.
// Two things fail the decode, once the elements are read, because no array
// could stand for them: bounds of negative size ("Negative range size"), and
// bounds with more cells left without an element than the elements read and
// one page besides (this also takes bounds more numerous than an Int
// counts), so the array takes memory in proportion to its input.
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
// bounds overflow; other index types count through their Ix, and a negative
// size is returned as it is.
template <class I>
Maybe<Int> boundsSize(const Bounds<I>& b) {
  if constexpr (MachineIntegral<I>) {
    if (b.second < b.first) return Int(0);
    Word64 d = Word64(b.second) - Word64(b.first);
    if (d >= Word64(0x7fffffffffffffffULL)) return Nothing;
    return Int(d + 1);
  } else {
    return Ix<I>::rangeSize(b);
  }
}

// Cells past the elements read that an array may leave without one, beyond
// as many as were read.
inline constexpr Int unbackedCellAllowance = 4096;

// Why bounds of `cells` cells take no array over c elements read, or
// Nothing when they do.
inline Maybe<String> boundsFailure(Maybe<Int> cells, Int c) {
  if (cells && *cells < 0) return String("Negative range size");
  if (cells && *cells - std::min(*cells, c) <= c + unbackedCellAllowance) return Nothing;
  return "array bounds of " + (cells ? std::to_string(*cells) : String("more")) + " cells exceed the " +
         std::to_string(c) + " elements read";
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

// The bounds and count, c elements, then build(bounds, cells, elements).
template <class Arr, class I, class E, class Build>
Get<Arr> getArray(Get<E> elem, Build build) {
  static const Get<std::tuple<I, I, Int>> head = binary::getSequence(Binary<I>::get(), Binary<I>::get(), getInt());
  return binary::bindG(head, [elem = std::move(elem), build](std::tuple<I, I, Int> h) -> Get<Arr> {
    Bounds<I> b(std::move(std::get<0>(h)), std::move(std::get<1>(h)));
    Int c = std::get<2>(h);
    return binary::bindG(binary::getManyVector(c, elem), [b, c, build](std::vector<E> v) -> Get<Arr> {
      Maybe<Int> cells = boundsSize(b);
      if (Maybe<String> why = boundsFailure(cells, c)) return binary::fail<Arr>(std::move(*why));
      return binary::pureG<Arr>(build(b, *cells, std::move(v)));
    });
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
  // Cells past the elements read keep the zero unsafeArray gives them.
  static Get<Arr> get() {
    static const Get<Arr> g = arrays::getArray<Arr, I, E>(Binary<E>::get(), [](const Bounds<I>& b, Int cells, std::vector<E> v) {
      v.resize(std::min(v.size(), size_t(cells)));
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
  // Cells past the elements read hold arrEleBottom, as the slots of a new
  // mutable array do.
  static Get<Arr> get() {
    static const Get<Arr> g = arrays::getArray<Arr, I, E>(Binary<E>::get(), [](const Bounds<I>& b, Int cells, std::vector<E> v) {
      auto slots = std::make_shared<std::vector<Lazy<E>>>(size_t(cells), array::arrEleBottom<E>());
      size_t have = std::min(v.size(), size_t(cells));
      for (size_t k = 0; k < have; ++k) (*slots)[k] = Lazy<E>::ready(std::move(v[k]));
      return Arr(b.first, b.second, cells, std::move(slots));
    });
    return g;
  }
};

}  // namespace strata::binary
