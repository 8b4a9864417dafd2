// Checking an error by its text: the action must raise the exception (an
// ErrorCall unless another type is named) and its text must be the one
// given; a failure is reported at the caller's line.
//
//   expectError("Prelude.head: empty list", [] { (void)head(List<Int>()); });
//   expectError<ArithException>("divide by zero", [] { (void)div(Int(1), Int(0)); });
#pragma once

#include <gtest/gtest.h>

#include <source_location>
#include <string_view>
#include <utility>

#include "strata/Control/Exception.hpp"

namespace strata_test {

template <class E = strata::ErrorCall, class F>
void expectError(std::string_view text, F&& action, std::source_location at = std::source_location::current()) {
  try {
    std::forward<F>(action)();
  } catch (const E& e) {
    if (std::string_view(e.what()) != text)
      ADD_FAILURE_AT(at.file_name(), int(at.line())) << "error text: " << e.what() << "\n  expected: " << text;
    return;
  }
  ADD_FAILURE_AT(at.file_name(), int(at.line())) << "no error; expected: " << text;
}

}  // namespace strata_test
