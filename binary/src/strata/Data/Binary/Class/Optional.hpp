// Binary for Maybe (00 for Nothing; 01 and the value for Just), Either (00
// and the Left value; 01 and the Right value) and Void (never written; its
// reader always fails). The readers take any non-zero tag as the second case.
//
//   runPut(put(Maybe<Int>(5)));       // 01  00 .. 05
//   runPut(put(Either<Unit, Unit>(Right(unit))));   // 01
#pragma once

#include "strata/Data/Binary/Class.hpp"

namespace strata::binary {

// Reads a one-byte tag, then runs zero for 0 and other for any other; the
// same for every value type.
StepCore tagChoiceStep(Input& in, const std::shared_ptr<const NodeBase>& zero,
                       const std::shared_ptr<const NodeBase>& other, void* out);

// A one-byte tag choosing between two readers: 0 the first, any other the
// second. Reads the tag in place when the chunk holds it.
template <class T>
struct TagChoiceNode final : GetNode<T> {
  TagChoiceNode(Get<T> zero, Get<T> other) : zero_(std::move(zero)), other_(std::move(other)) {}
  StepCore step(Input& in, void* out) const override {
    return binary::tagChoiceStep(in, zero_.owner(), other_.owner(), out);
  }
  Get<T> zero_, other_;
};

template <class T>
Get<T> tagChoice(Get<T> zero, Get<T> other) {
  return binary::makeGet<TagChoiceNode<T>>(std::move(zero), std::move(other));
}

template <IsBinary A>
struct Binary<Maybe<A>> : BinaryDefaults<Binary<Maybe<A>>, Maybe<A>> {
  static constexpr bool takesBytes = true;  // the tag
  static Put put(const Maybe<A>& m) {
    if (!m) return Put(builder::singleton(0));
    return Put(appendBuilders(builder::singleton(1), Binary<A>::put(*m).unPut().builder));
  }
  static Get<Maybe<A>> get() {
    static const Get<Maybe<A>> g =
        binary::tagChoice(binary::pureG(Maybe<A>()), binary::fmapG([](A x) { return Maybe<A>(std::move(x)); }, Binary<A>::get()));
    return g;
  }
};

template <IsBinary A, IsBinary B>
struct Binary<Either<A, B>> : BinaryDefaults<Binary<Either<A, B>>, Either<A, B>> {
  static constexpr bool takesBytes = true;  // the tag
  static Put put(const Either<A, B>& e) {
    if (e.isLeft()) return Put(appendBuilders(builder::singleton(0), Binary<A>::put(e.left()).unPut().builder));
    return Put(appendBuilders(builder::singleton(1), Binary<B>::put(e.right()).unPut().builder));
  }
  static Get<Either<A, B>> get() {
    static const Get<Either<A, B>> g =
        binary::tagChoice(binary::fmapG([](A x) { return Either<A, B>(Left(std::move(x))); }, Binary<A>::get()),
                  binary::fmapG([](B y) { return Either<A, B>(Right(std::move(y))); }, Binary<B>::get()));
    return g;
  }
};

template <>
struct Binary<Void> : BinaryDefaults<Binary<Void>, Void> {
  static Put put(const Void& v) { return absurd<Put>(v); }
  static Get<Void> get() { return binary::emptyG<Void>(); }
};

}  // namespace strata::binary
