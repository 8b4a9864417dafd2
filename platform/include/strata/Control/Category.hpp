// Categories: arrows with identities and composition. Keyed by a
// two-parameter tag whose App2<K, A, B> is the arrow from A to B: TyFunction
// for plain functions (Function<B(A)>), TyCon2<Kleisli, M> for Kleisli
// arrows (Control/Arrow.hpp).
//
//   Function<Int(Int)> inc = [](Int x) { return x + 1; };
//   auto same = compose(id<TyFunction, Int>(), inc);   // inc again
//
// Interface Category<K>:
//   id<A>()          the identity arrow at A
//   compose(f, g)    f after g (the symbol `.`): the input goes through g first
// Laws: compose(id, f) == f == compose(f, id);
//       compose(f, compose(g, h)) == compose(compose(f, g), h).
#pragma once

#include <functional>
#include <utility>

#include "strata/Basic.hpp"
#include "strata/Function.hpp"
#include "strata/TyCon.hpp"

namespace strata {

// The two-parameter tag of plain functions: App2<TyFunction, A, B> is
// Function<B(A)>. TyCon2Of finds it from a Function's type.
struct TyFunction {
  template <class A, class B>
  using apply = Function<B(A)>;
};
template <class B, class A>
struct TyCon2Of<Function<B(A)>> {
  using type = TyFunction;
  using arg1 = A;
  using arg2 = B;
};

template <class K>
struct Category;  // no primary: no implementation

template <class K>
concept IsCategory = requires(const App2<K, Int, Int>& f) {
  { Category<K>::template id<Int>() } -> std::same_as<App2<K, Int, Int>>;
  { Category<K>::compose(f, f) } -> std::same_as<App2<K, Int, Int>>;
};

template <class K, class A>
  requires IsCategory<K>
App2<K, A, A> id() {
  return Category<K>::template id<A>();
}
// f after g. For two Functions the platform's own compose (the same
// function) is the more specialised overload and is chosen.
template <class KBC, class KAB>
  requires IsCategory<Tag2Of<KBC>> && std::same_as<Tag2Of<KBC>, Tag2Of<KAB>>
auto compose(const KBC& f, const KAB& g) {
  return Category<Tag2Of<KBC>>::compose(f, g);
}

template <>
struct Category<TyFunction> {
  template <class A>
  static Function<A(A)> id() {
    return Function<A(A)>([](A a) { return a; });
  }
  template <class C, class B, class A>
  static Function<C(A)> compose(const Function<C(B)>& f, const Function<B(A)>& g) {
    return strata::compose(f, g);
  }
};

}  // namespace strata
