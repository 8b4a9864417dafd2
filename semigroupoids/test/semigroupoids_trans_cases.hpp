// Helpers of the transformer edge-case tests, shared by the test files.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>

#include "strata/Data/Functor/Bind/Trans.hpp"
#include "strata/Semigroupoids/Do.hpp"

namespace strata::semigroupoids_cases {
namespace sg = semigroupoids;

using Str = String;
using IntFn = Function<Int(Int)>;
using Log = TyCon<std::pair, Str>;
template <class A>
using Logged = std::pair<Str, A>;

// A value that raises when it is used.
template <class A>
Lazy<A> undefined() {
  return lazy([]() -> A { throw std::runtime_error("undefined"); });
}
inline IntFn plus(Int n) {
  return IntFn([n](Int x) { return x + n; });
}

}  // namespace strata::semigroupoids_cases
