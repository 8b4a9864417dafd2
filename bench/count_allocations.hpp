// Counts the program's heap allocations, for benchmarks that report them per
// operation: `allocations` is the number of operator new calls so far.
// Include it first, in one file of a benchmark program only: it replaces the
// global operator new (the library's own operator delete frees with free()).
#pragma once

// Replacing operator new alone (to count) trips a false mismatch warning.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
std::size_t allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
