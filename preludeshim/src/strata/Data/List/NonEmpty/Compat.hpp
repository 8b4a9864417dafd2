// inits1 and tails1: the non-empty prefixes (shortest first) and suffixes
// (longest first) of a non-empty list, each produced when first demanded, so
// they work on endless lists.
//
//   auto ps = strata::preludeshim::inits1(NonEmpty<Int>(1, {2, 3}));   // [1], [1,2], [1,2,3]
#pragma once

#include "strata/Data/List.hpp"
#include "strata/Data/List/NonEmpty.hpp"

namespace strata::preludeshim {

namespace detail {
template <class A>
List<NonEmpty<A>> tailsFrom(List<A> xs) {
  return List<NonEmpty<A>>::lazy([xs = std::move(xs)]() -> List<NonEmpty<A>> {
    if (xs.null()) return List<NonEmpty<A>>();
    return cons(NonEmpty<A>(xs.head(), xs.tail()), tailsFrom(xs.tail()));
  });
}
}  // namespace detail

template <class A>
NonEmpty<NonEmpty<A>> inits1(const NonEmpty<A>& xs) {
  // Each prefix is the first k elements: take keeps them lazy on endless lists.
  struct Gen {
    static List<NonEmpty<A>> from(NonEmpty<A> all, Int k) {
      return List<NonEmpty<A>>::lazy([all = std::move(all), k]() -> List<NonEmpty<A>> {
        if (strata::drop(k - 2, all.tail()).null()) return List<NonEmpty<A>>();
        return cons(NonEmpty<A>(all.head(), strata::take(k - 1, all.tail())), from(all, k + 1));
      });
    }
  };
  return NonEmpty<NonEmpty<A>>(NonEmpty<A>(xs.head(), List<A>()), Gen::from(xs, 2));
}

template <class A>
NonEmpty<NonEmpty<A>> tails1(const NonEmpty<A>& xs) {
  return NonEmpty<NonEmpty<A>>(xs, detail::tailsFrom(xs.tail()));
}

}  // namespace strata::preludeshim
