// State-thread arrays: STUArray and STArray with runSTUArray/runSTArray,
// which run a computation and give its array frozen in place.
//
//   auto a = runSTUArray([](auto) {
//     auto m = newArray<STUArray<RealWorld, Int, Int>>({0, 9}, 0); ...; return m; });
#pragma once

#include "strata/Data/Array/Base.hpp"
#include "strata/Control/Monad/ST.hpp"
