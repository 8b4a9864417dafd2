// Bundles: a stream with extras for building vectors of the vector type V
// (a tag, TyCon<vector::Vector>) over the action type M. Four fields, in
// order: the element stream, a chunk stream (each Chunk a count and an
// operation writing that many elements into a mutable vector), the whole
// vector when the bundle is one, and a size hint. Builders allocate once
// from an exact hint.
//
//   auto b = bundle::fromStream<TyCon<Vector>>(monadic::fromList<TyIdentity>(xs), Exact(3));
//   auto z = bundle::zipWith(std::plus<>{}, b, b);          // hint: the smaller, Exact 3
//   Vector<Int> v = unstream(z);                             // one allocation of 3
//
// Ops (namespace strata::vector::bundle): fromStream, empty, map, filter,
// mapMaybe, zipWith, size. Interfaces: Functor (tag TyCon<Bundle, M, V>).
#pragma once

#include <utility>

#include "strata/Basic.hpp"
#include "strata/Function.hpp"
#include "strata/Data/Vector/Fusion/Bundle/Size.hpp"
#include "strata/Data/Vector/Fusion/Stream/Monadic.hpp"
#include "strata/Data/Vector/Generic/Base.hpp"

namespace strata::vector {

// The mutable vector a chunk writes into: V's own, on the running thread.
template <class V, class A>
using ChunkTarget = generic::Mutable<App<V, A>, RealWorld>;

// chunkSize elements, written by chunkWrite into a mutable vector of that
// length.
template <class V, class A>
struct Chunk {
  Int chunkSize;
  Function<void(const ChunkTarget<V, A>&)> chunkWrite;
  Chunk(Int n, Function<void(const ChunkTarget<V, A>&)> w) : chunkSize(n), chunkWrite(std::move(w)) {}
};

template <class M, class V, class A>
struct Bundle {
  Stream<M, A> sElems;
  Stream<M, Chunk<V, A>> sChunks;
  Maybe<App<V, A>> sVector;
  Size sSize;
  Bundle(Stream<M, A> e, Stream<M, Chunk<V, A>> c, Maybe<App<V, A>> v, Size n)
      : sElems(std::move(e)), sChunks(std::move(c)), sVector(std::move(v)), sSize(n) {}
};

namespace bundle {

// The bundle of a stream: every element its own one-element chunk, no
// whole vector.
template <class V, class M, class A>
Bundle<M, V, A> fromStream(const Stream<M, A>& s, Size n) {
  using MV = ChunkTarget<V, A>;
  auto chunks = monadic::map(
      [](const A& x) {
        return Chunk<V, A>(1, [x](const MV& mv) { generic::MVector<MV>::basicUnsafeWrite(mv, 0, x); });
      },
      s);
  return Bundle<M, V, A>(s, std::move(chunks), Nothing, n);
}

template <class M, class V, class A>
Bundle<M, V, A> empty() {
  return Bundle<M, V, A>(monadic::empty<M, A>(), monadic::empty<M, Chunk<V, A>>(), Nothing, Exact(0));
}

template <class M, class V, class A>
Size size(const Bundle<M, V, A>& b) {
  return b.sSize;
}

template <class M, class V, class A, class F>
auto map(F&& f, const Bundle<M, V, A>& b) {
  return fromStream<V>(monadic::map(std::forward<F>(f), b.sElems), b.sSize);
}

template <class M, class V, class A, class P>
Bundle<M, V, A> filter(P&& p, const Bundle<M, V, A>& b) {
  return fromStream<V>(monadic::filter(std::forward<P>(p), b.sElems), toMax(b.sSize));
}

template <class M, class V, class A, class F>
auto mapMaybe(F&& f, const Bundle<M, V, A>& b) {
  return fromStream<V>(monadic::mapMaybe(std::forward<F>(f), b.sElems), toMax(b.sSize));
}

// The element streams zipped; the hint is the smaller one.
template <class M, class V, class A, class B, class F>
auto zipWith(F&& f, const Bundle<M, V, A>& a, const Bundle<M, V, B>& b) {
  return fromStream<V>(monadic::zipWith(std::forward<F>(f), a.sElems, b.sElems), smaller(a.sSize, b.sSize));
}

}  // namespace bundle
}  // namespace strata::vector

namespace strata {
template <class M, class V>
struct Functor<TyCon<vector::Bundle, M, V>>
    : FunctorDefaults<Functor<TyCon<vector::Bundle, M, V>>, TyCon<vector::Bundle, M, V>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const vector::Bundle<M, V, A>& b) {
    return vector::bundle::map(std::forward<Fn>(f), b);
  }
};
}  // namespace strata
