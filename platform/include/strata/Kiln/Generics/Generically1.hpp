// A value of App<F, A> whose interfaces are to come from F's one-argument
// representation (Generic1<F>, Kiln/Generics.hpp): an implementation for
// Generically1<F, A> converts the wrapped value with from1 and works on
// Rep1<F, A>. Wrapping costs nothing; the tag is TyCon<Generically1, F>.
//
//   Generically1 g(pair1);                     // Generically1<TyCon<Pair1>, Int>
//   bool same = from1(g.value) == from1(h.value);
#pragma once

#include <utility>

#include "strata/Kiln/Generics.hpp"

namespace strata::generics {

template <class F, class A>
struct Generically1 {
  App<F, A> value;
  explicit Generically1(App<F, A> x) : value(std::move(x)) {}
};
template <class X>
Generically1(X) -> Generically1<typename TyConOf<X>::type, typename TyConOf<X>::arg>;

}  // namespace strata::generics
