// The generic interface of immutable vectors. Vector<V> is keyed by a vector
// type (vector::Vector<A>, ...) and names its mutable form Mutable<S>.
// Required: basicLength, basicUnsafeSlice, basicUnsafeIndexM, basicUnsafeFreeze,
// basicUnsafeThaw. Defaults: basicUnsafeCopy (element by element), elemseq.
// Laws: basicUnsafeIndexM<M>(v, i) is pure<M> of element i without
// touching it; freezing a thawed vector gives the same elements.
//
//   Int n = generic::Vector<vector::Vector<Int>>::basicLength(v);
//   Int x = generic::Vector<vector::Vector<Int>>::basicUnsafeIndexM<TyIdentity>(v, 0).runIdentity;
#pragma once

#include <concepts>

#include "strata/Basic.hpp"
#include "strata/Control/Monad/ST.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Data/Vector/Generic/Mutable/Base.hpp"

namespace strata::vector::generic {

template <class V>
struct Vector;  // no primary: no implementation

// The mutable vector type of V on thread S.
template <class V, class S>
using Mutable = typename Vector<V>::template Mutable<S>;

template <class V>
concept IsVector = requires(const V& v, Int i, const Mutable<V, RealWorld>& mv) {
  { Vector<V>::basicLength(v) } -> std::same_as<Int>;
  { Vector<V>::basicUnsafeSlice(i, i, v) } -> std::same_as<V>;
  Vector<V>::template basicUnsafeIndexM<TyIdentity>(v, i);
  { Vector<V>::basicUnsafeFreeze(mv) } -> std::same_as<V>;
  requires IsMVector<Mutable<V, RealWorld>>;
};

template <class Self, class V>
struct VectorDefaults {
  // Copies src into dst (of the same length), element by element.
  template <class MV>
  static void basicUnsafeCopy(const MV& dst, const V& src) {
    Int n = Self::basicLength(src);
    for (Int i = 0; i < n; ++i)
      MVector<MV>::basicUnsafeWrite(dst, i, Self::template basicUnsafeIndexM<TyIdentity>(src, i).runIdentity);
  }
  // Elements are plain values here: nothing to force before b.
  template <class A, class B>
  static B elemseq(const V&, const A&, B b) {
    return b;
  }
};

}  // namespace strata::vector::generic
