// The generic interface of mutable vectors, keyed by a mutable vector type
// (vector::MVector<S, A>, ...). Effects happen at the call, inside the
// running ST or IO computation. Required: basicLength, basicUnsafeSlice,
// basicOverlaps, basicUnsafeNew, basicUnsafeRead, basicUnsafeWrite.
// Defaults: basicInitialize, basicUnsafeReplicate, basicClear, basicSet,
// basicUnsafeCopy, basicUnsafeMove, basicUnsafeGrow. Laws: a read after a
// write at i gives the written value; a grown vector starts with the old
// elements; slices share the elements of their vector.
//
//   using I = generic::MVector<vector::MVector<RealWorld, Int>>;
//   auto mv = I::basicUnsafeNew(4);  I::basicUnsafeWrite(mv, 0, 7);
#pragma once

#include <concepts>
#include <vector>

#include "strata/Basic.hpp"

namespace strata::vector::generic {

template <class MV>
struct MVector;  // no primary: no implementation

template <class MV>
concept IsMVector = requires(const MV& mv, Int i) {
  { MVector<MV>::basicLength(mv) } -> std::same_as<Int>;
  { MVector<MV>::basicUnsafeSlice(i, i, mv) } -> std::same_as<MV>;
  { MVector<MV>::basicUnsafeNew(i) } -> std::same_as<MV>;
  MVector<MV>::basicUnsafeRead(mv, i);
};

template <class Self, class MV>
struct MVectorDefaults {
  static void basicInitialize(const MV&) {}
  template <class A>
  static MV basicUnsafeReplicate(Int n, const A& x) {
    MV mv = Self::basicUnsafeNew(n);
    Self::basicSet(mv, x);
    return mv;
  }
  static void basicClear(const MV&) {}
  template <class A>
  static void basicSet(const MV& mv, const A& x) {
    Int n = Self::basicLength(mv);
    for (Int i = 0; i < n; ++i) Self::basicUnsafeWrite(mv, i, x);
  }
  // dst and src have one length and do not overlap.
  static void basicUnsafeCopy(const MV& dst, const MV& src) {
    Int n = Self::basicLength(src);
    for (Int i = 0; i < n; ++i) Self::basicUnsafeWrite(dst, i, Self::basicUnsafeRead(src, i));
  }
  // As copy, but src and dst may overlap.
  static void basicUnsafeMove(const MV& dst, const MV& src) {
    if (!Self::basicOverlaps(dst, src)) return Self::basicUnsafeCopy(dst, src);
    Int n = Self::basicLength(src);
    std::vector<decltype(Self::basicUnsafeRead(src, 0))> tmp;
    tmp.reserve(static_cast<std::size_t>(n));
    for (Int i = 0; i < n; ++i) tmp.push_back(Self::basicUnsafeRead(src, i));
    for (Int i = 0; i < n; ++i) Self::basicUnsafeWrite(dst, i, tmp[static_cast<std::size_t>(i)]);
  }
  // A new vector by more slots, the old elements first.
  static MV basicUnsafeGrow(const MV& mv, Int by) {
    Int n = Self::basicLength(mv);
    MV r = Self::basicUnsafeNew(n + by);
    Self::basicUnsafeCopy(Self::basicUnsafeSlice(0, n, r), mv);
    return r;
  }
};

}  // namespace strata::vector::generic
