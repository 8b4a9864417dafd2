// Reading a function's results as a wrapper without building a new function.
// The wrappers here (Identity, Const, Endo, Dual, Traversed, Sequenced) have
// no representation of their own beyond their one field, so the wrapping
// function is never called: the caller's function is handed on unchanged
// and the wrapper is built where the result is taken.
//
//   auto g = wrapResult(wrap, f);        // `#.`: g is f itself
//   auto h = wrapResult2(wrap, f2);      // `#..`: for (i, a) -> b
#pragma once

#include <utility>

namespace strata::keywalk {

// `#.`: the first operand is never called; the second comes back unchanged.
template <class W, class Fn>
constexpr Fn&& wrapResult(const W&, Fn&& f) noexcept {
  return std::forward<Fn>(f);
}
// `#..`: the same for a function of an index and an element.
template <class W, class Fn>
constexpr Fn&& wrapResult2(const W&, Fn&& f) noexcept {
  return std::forward<Fn>(f);
}

}  // namespace strata::keywalk
