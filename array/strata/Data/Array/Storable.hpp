// Storable arrays (see Data/Array/Storable/Internals.hpp) with the generic
// mutable operations.
//
//   auto a = newListArray<StorableArray<Int, Int32>>({0, 2}, {1, 2, 3});
#pragma once

#include "strata/Data/Array/Storable/Internals.hpp"
