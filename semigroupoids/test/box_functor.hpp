// The map of the tests' one-value boxes: a B<A> is an aggregate holding its
// value as v, so each test box needs only its own missing operations.
#pragma once

#include "strata/Data/Functor.hpp"

namespace strata {

template <template <class> class B>
struct BoxFunctor : FunctorDefaults<BoxFunctor<B>, TyCon<B>> {
  template <class Fn, class A>
  static B<ResultOf<Fn&, const A&>> fmap(Fn&& f, const B<A>& x) {
    return {std::invoke(f, x.v)};
  }
};

}  // namespace strata
