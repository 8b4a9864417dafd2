// A callable whose copies share one function object, behind one count. An
// operation that hands the caller's function to several deferred parts (the
// two sides of a product, every inner layer of a composition, every step of
// a traversal run later) shares it once: each part owns it, and a copy costs
// a count, not a copy of the function's state. Called through const.
//
//   auto g = shareFn(std::forward<Fn>(f));     // f moved (or copied) once
//   return Pair(mapF([g](const A& a) { return g(a); }, x), mapG(g, y));
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "strata/SharedNode.hpp"

namespace strata {

template <class F>
class SharedFn {
 public:
  template <class G>
    requires(!std::same_as<std::decay_t<G>, SharedFn> && std::constructible_from<F, G &&>)
  explicit SharedFn(G&& f) : p_(makeShared<const F>(std::forward<G>(f))) {}

  template <class... A>
    requires std::invocable<const F&, A...>
  std::invoke_result_t<const F&, A...> operator()(A&&... a) const {
    return std::invoke(*p_, std::forward<A>(a)...);
  }
  const F& get() const noexcept { return *p_; }

 private:
  std::shared_ptr<const F> p_;
};

template <class T>
inline constexpr bool isSharedFn = false;
template <class F>
inline constexpr bool isSharedFn<SharedFn<F>> = true;

// f shared; a SharedFn is returned as it is.
template <class Fn>
auto shareFn(Fn&& f) {
  if constexpr (isSharedFn<std::decay_t<Fn>>) return std::decay_t<Fn>(std::forward<Fn>(f));
  else return SharedFn<std::decay_t<Fn>>(std::forward<Fn>(f));
}

}  // namespace strata
