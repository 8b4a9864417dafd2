// Tracing through a function of the value: traceWith(f, x) writes f(x) and
// gives x; traceShowWith writes show(f(x)); traceEventWith sends f(x) to the
// event log. The text is computed only when it is written.
//
//   auto y = strata::preludeshim::traceWith([](const Int& n) { return show(n); }, step(x));
#pragma once

#include <utility>

#include "strata/Debug/Trace.hpp"
#include "strata/Text/Show.hpp"

namespace strata::preludeshim {

template <class F, class A>
A traceWith(const F& f, A x) {
  return strata::trace([&]() -> String { return f(x); }, std::move(x));
}
template <class F, class A>
A traceShowWith(const F& f, A x) {
  return strata::trace([&]() -> String { return show(f(x)); }, std::move(x));
}
template <class F, class A>
A traceEventWith(const F& f, A x) {
  return strata::traceEvent([&]() -> String { return f(x); }, std::move(x));
}

}  // namespace strata::preludeshim
