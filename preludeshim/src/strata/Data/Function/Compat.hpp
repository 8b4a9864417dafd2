// applyWhen(b, f, x): f applied to x when b holds, else x.
//
//   Int y = strata::preludeshim::applyWhen(neg, [](Int v) { return -v; }, x);
#pragma once

#include <functional>
#include <utility>

#include "strata/Basic.hpp"

namespace strata::preludeshim {

template <class F, class A>
A applyWhen(Bool b, F&& f, A x) {
  if (!b) return x;
  return std::invoke(std::forward<F>(f), std::move(x));
}

}  // namespace strata::preludeshim
