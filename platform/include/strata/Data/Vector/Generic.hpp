// Operations over any vector type with the generic vector interface
// (Generic/Base.hpp): reading through basicLength and basicUnsafeIndexM,
// building through the mutable interface. A vector's bundle reads its
// positions in order; unstream allocates once from an exact or bounded
// hint and freezes the filled prefix.
//
//   auto b = generic::stream(v);                              // Exact (length v)
//   auto w = generic::unstream<Vector<Int>>(bundle::map(f, b));   // one pass, one allocation
//   auto u = generic::fromList<Vector<Int>>(xs);              // room 0, 1, 2, 4, ...
#pragma once

#include <algorithm>
#include <utility>

#include "strata/Basic.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Vector/Fusion/Bundle.hpp"
#include "strata/Data/Vector/Generic/Base.hpp"
#include "strata/Data/Vector/Mutable.hpp"

namespace strata::vector::generic {

template <IsVector V>
Int length(const V& v) {
  return Vector<V>::basicLength(v);
}
template <IsVector V>
bool null(const V& v) {
  return Vector<V>::basicLength(v) == 0;
}
// Element i in M, not forced; unchecked.
template <class M, IsVector V>
auto unsafeIndexM(const V& v, Int i) {
  return Vector<V>::template basicUnsafeIndexM<M>(v, i);
}
template <IsVector V>
decltype(auto) unsafeIndex(const V& v, Int i) {
  return Vector<V>::template basicUnsafeIndexM<TyIdentity>(v, i).runIdentity;
}
// Raises outside 0 .. length - 1.
template <IsVector V>
decltype(auto) index(const V& v, Int i) {
  if (i < 0 || i >= length(v)) platform::detail::vector::indexOutOfBounds("index", i, length(v));
  return unsafeIndex(v, i);
}

// The vector's elements by position, one chunk of the whole vector, the
// vector itself and its exact length.
template <IsVector V>
auto stream(const V& v) {
  using A = ArgOf<V>;
  using Tag = TagOf<V>;
  Int n = length(v);
  Stream<TyIdentity, A> elems(Int(0), [v, n](const Int& i) {
    if (i >= n) return Identity(Step<Int, A>(Done));
    return Identity(Yield(Vector<V>::template basicUnsafeIndexM<TyIdentity>(v, i).runIdentity, i + 1));
  });
  using MV = ChunkTarget<Tag, A>;
  auto chunks = monadic::singleton<TyIdentity>(
      Chunk<Tag, A>(n, [v](const MV& mv) { Vector<V>::basicUnsafeCopy(mv, v); }));
  return Bundle<TyIdentity, Tag, A>(std::move(elems), std::move(chunks), v, Exact(n));
}

}  // namespace strata::vector::generic
namespace strata::platform::detail::vector::generic {
using namespace strata::vector::generic;
// Writes what gen emits into storage from the hint: allocated once for an
// exact or bounded hint, else grown by its size (at least 1) when full;
// the result is the filled prefix, which keeps the whole storage.
template <class V, class Gen>
V build(const Size& hint, Gen&& gen) {
  using MV = Mutable<V, RealWorld>;
  using MI = strata::vector::generic::MVector<MV>;
  Int cap = hint.isUnknown() ? 0 : std::max<Int>(hint.count(), 0);
  MV mv = MI::basicUnsafeNew(cap);
  Int k = 0;
  std::forward<Gen>(gen)([&](const auto& x) {
    if (k == cap) {
      Int by = std::max<Int>(cap, 1);
      mv = MI::basicUnsafeGrow(mv, by);
      cap += by;
    }
    MI::basicUnsafeWrite(mv, k++, x);
  });
  return Vector<V>::basicUnsafeFreeze(MI::basicUnsafeSlice(0, k, mv));
}
}  // namespace strata::platform::detail::vector::generic
namespace strata::vector::generic {

// The vector of a pure bundle: the whole vector when the bundle is one,
// else its elements written in one pass.
template <IsVector V, class A>
V unstream(const Bundle<TyIdentity, TagOf<V>, A>& b) {
  if (b.sVector) return *b.sVector;
  return platform::detail::vector::generic::build<V>(b.sSize, [&b](auto&& emit) {
    StreamState st = b.sElems.state();
    for (;;) {
      Step<StreamState, A> r = b.sElems.step(st).runIdentity;
      if (r.isDone()) break;
      if (r.isYield()) emit(r.value());
      st = std::move(r).state();
    }
  });
}

// A list's elements, in storage grown 0, 1, 2, 4, ... as it fills.
template <IsVector V>
V fromList(const List<ArgOf<V>>& xs) {
  return platform::detail::vector::generic::build<V>(Unknown, [&xs](auto&& emit) {
    for (const auto& x : xs) emit(x);
  });
}
// At most n elements of a list, in storage of n.
template <IsVector V>
V fromListN(Int n, const List<ArgOf<V>>& xs) {
  return platform::detail::vector::generic::build<V>(Max(std::max<Int>(n, 0)), [&xs, n](auto&& emit) {
    // Never steps past the n-th cell, which may be the end of what is defined.
    auto i = xs.begin();
    for (Int k = 0; k < n && i != xs.end(); ++k) {
      emit(*i);
      if (k + 1 < n) ++i;
    }
  });
}

template <IsVector V>
List<ArgOf<V>> toList(const V& v) {
  std::vector<ArgOf<V>> out;
  Int n = length(v);
  out.reserve(static_cast<std::size_t>(n));
  for (Int i = 0; i < n; ++i) out.push_back(unsafeIndex(v, i));
  return List<ArgOf<V>>(std::move(out));
}

}  // namespace strata::vector::generic
