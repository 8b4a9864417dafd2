// Binary for pairs and tuples of 2 to 10 components: the components one after
// the other, nothing before, between or after them. A tuple is read in one
// node that takes each component in place while the chunk holds its bytes.
//
//   runPut(put(std::pair<Word8, Word8>(1, 2)));       // 01 02
//   Get<std::tuple<Int, Bool, String>> g = get<std::tuple<Int, Bool, String>>();
#pragma once

#include <tuple>
#include <utility>

#include "strata/Data/Binary/Class.hpp"

namespace strata::binary {

template <IsBinary A, IsBinary B>
struct Binary<std::pair<A, B>> : BinaryDefaults<Binary<std::pair<A, B>>, std::pair<A, B>> {
  static constexpr bool takesBytes = binary::takesBytes<A>() || binary::takesBytes<B>();
  static Put put(const std::pair<A, B>& p) { return binary::concatPuts(Binary<A>::put(p.first), Binary<B>::put(p.second)); }
  static Get<std::pair<A, B>> get() {
    static const Get<std::pair<A, B>> g = binary::getSequenceWith<std::pair<A, B>, A, B>(
        &sequence::construct<std::pair<A, B>, A, B>, Binary<A>::get(), Binary<B>::get());
    return g;
  }
};

template <IsBinary... As>
  requires(sizeof...(As) >= 2 && sizeof...(As) <= 10)
struct Binary<std::tuple<As...>> : BinaryDefaults<Binary<std::tuple<As...>>, std::tuple<As...>> {
  static constexpr bool takesBytes = (binary::takesBytes<As>() || ...);
  static Put put(const std::tuple<As...>& t) {
    return std::apply([](const As&... xs) { return binary::concatPuts(Binary<As>::put(xs)...); }, t);
  }
  static Get<std::tuple<As...>> get() {
    static const Get<std::tuple<As...>> g = binary::getSequence(Binary<As>::get()...);
    return g;
  }
};

}  // namespace strata::binary
