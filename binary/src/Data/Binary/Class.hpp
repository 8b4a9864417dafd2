// The Binary interface: how one value of a type is written (put), read back
// (get) and how a list of them is written (putList). Composite types are
// written as their components in declaration order, with nothing around
// them; the reader must know the type.
//
//   Put p = strata::binary::put(Int64(5));            // 8 bytes, big-endian
//   Get<String> g = strata::binary::get<String>();
#pragma once

#include <concepts>

#include "Data/Binary/Get.hpp"
#include "Data/Binary/Put.hpp"
#include "strata/List.hpp"

namespace strata::binary {

// No primary definition: a type is Binary when it has a specialisation with
//   static Put put(const T&);
//   static Get<T> get();
//   static Put putList(const List<T>&);   // from BinaryDefaults when absent
template <class T>
struct Binary;

template <class T>
concept IsBinary = requires(const T& x) {
  { Binary<T>::put(x) } -> std::same_as<Put>;
  { Binary<T>::get() } -> std::same_as<Get<T>>;
};

template <IsBinary T>
Put put(const T& x) {
  return Binary<T>::put(x);
}
template <IsBinary T>
Get<T> get() {
  return Binary<T>::get();
}

}  // namespace strata::binary
