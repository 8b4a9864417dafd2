// Binary for the wrapper types: each is exactly the value it holds (Arg its
// key, then its payload), with no byte of its own. The Maybe-holding First
// and Last are the Maybe format. A list of wrapped values is always the count
// then each wrapped value's bytes, whatever list writer the held type has.
//
//   runPut(put(Sum(Int(5))));         // 00 00 00 00 00 00 00 05
//   runPut(put(Arg(Int(1), unit)));   // 00 .. 01
//   runPut(put(Alt<TyMaybe, Int>(Just(Int(3)))));   // 01 00 .. 03
#pragma once

#include "strata/Data/Binary/Class.hpp"
#include "strata/Data/Binary/Class/Optional.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Data/Semigroup.hpp"

namespace strata::binary {

namespace wrappers {
// W<A> holding one A reached by Access, built by W(a).
template <class W, class A, class Access>
struct OneValue : BinaryDefaults<Binary<W>, W> {
  static Put put(const W& w) { return Binary<A>::put(Access{}(w)); }
  static Get<W> get() {
    static const Get<W> g = binary::fmapG([](A a) { return W(std::move(a)); }, Binary<A>::get());
    return g;
  }
};
}  // namespace wrappers

#define STRATA_BINARY_WRAPPER_(Tag, W, field, Held)                               \
  namespace wrappers {                                                            \
  struct Tag {                                                                    \
    template <class A>                                                            \
    const auto& operator()(const W<A>& w) const {                                 \
      return w.field;                                                             \
    }                                                                             \
  };                                                                              \
  }                                                                               \
  template <class A>                                                              \
    requires IsBinary<Held>                                                       \
  struct Binary<W<A>> : wrappers::OneValue<W<A>, Held, wrappers::Tag> {};

STRATA_BINARY_WRAPPER_(IdentityField, Identity, runIdentity, A)
STRATA_BINARY_WRAPPER_(DualField, Dual, getDual, A)
STRATA_BINARY_WRAPPER_(SumField, Sum, getSum, A)
STRATA_BINARY_WRAPPER_(ProductField, Product, getProduct, A)
STRATA_BINARY_WRAPPER_(MinField, Min, getMin, A)
STRATA_BINARY_WRAPPER_(MaxField, Max, getMax, A)
STRATA_BINARY_WRAPPER_(FirstField, First, getFirst, A)
STRATA_BINARY_WRAPPER_(LastField, Last, getLast, A)
STRATA_BINARY_WRAPPER_(MonoidFirstField, monoid::First, getFirst, Maybe<A>)
STRATA_BINARY_WRAPPER_(MonoidLastField, monoid::Last, getLast, Maybe<A>)
STRATA_BINARY_WRAPPER_(WrappedMonoidField, WrappedMonoid, unwrapMonoid, A)

#undef STRATA_BINARY_WRAPPER_

namespace wrappers {
struct AltField {
  template <class F, class A>
  const auto& operator()(const Alt<F, A>& w) const {
    return w.getAlt;
  }
};
}  // namespace wrappers
// The held F of A, by that type's own format.
template <class F, class A>
  requires IsBinary<App<F, A>>
struct Binary<Alt<F, A>> : wrappers::OneValue<Alt<F, A>, App<F, A>, wrappers::AltField> {};

template <IsBinary A, IsBinary B>
struct Binary<Arg<A, B>> : BinaryDefaults<Binary<Arg<A, B>>, Arg<A, B>> {
  static Put put(const Arg<A, B>& x) { return binary::concatPuts(Binary<A>::put(x.arg), Binary<B>::put(x.val)); }
  static Get<Arg<A, B>> get() {
    static const Get<Arg<A, B>> g =
        binary::liftA2G([](A a, B b) { return Arg<A, B>(std::move(a), std::move(b)); }, Binary<A>::get(), Binary<B>::get());
    return g;
  }
};

}  // namespace strata::binary
