// Tracing for debugging: trace(text, x) writes the text and a newline to the
// standard error stream, then gives x; traceShow(v, x) writes show(v).
// traceEvent(text, x) is meant for a run-time event log, which this
// run-time lacks: it writes nothing and gives x, and a text given as a
// function is never called.
//
//   Int n = trace("computing n", f(3));
//   auto r = traceShow(state, step(state));
//   auto s = traceEvent([&] { return describe(big); }, x);   // describe never runs
//
// The text is a String or a function giving one; trace calls that function
// when it writes.
#pragma once

#include <concepts>
#include <string_view>
#include <utility>

#include "strata/Basic.hpp"
#include "strata/Text/Show.hpp"

namespace strata {

namespace platform::detail {
// Writes the text and a newline to the standard error stream in one piece.
void traceWrite(std::string_view text);

template <class T>
concept TraceText = std::convertible_to<const T&, std::string_view> || requires(const T& f) {
  { f() } -> std::convertible_to<String>;
};
}  // namespace platform::detail

template <platform::detail::TraceText T, class A>
A&& trace(const T& text, A&& x) {
  if constexpr (std::convertible_to<const T&, std::string_view>) {
    platform::detail::traceWrite(std::string_view(text));
  } else {
    platform::detail::traceWrite(String(text()));
  }
  return std::forward<A>(x);
}

template <IsShow V, class A>
A&& traceShow(const V& v, A&& x) {
  platform::detail::traceWrite(show(v));
  return std::forward<A>(x);
}

template <platform::detail::TraceText T, class A>
A&& traceEvent(const T&, A&& x) {
  return std::forward<A>(x);
}

}  // namespace strata
