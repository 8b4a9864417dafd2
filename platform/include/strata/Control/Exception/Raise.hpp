// The raising operations that value headers call: the platform's error
// operation and the arithmetic errors. The exception classes themselves, with
// their call-stack records (a vector) and optional fields, are in
// Control/Exception.hpp, which includes this header; a header that only
// raises these errors includes this one and leaves those to its users.
//
//   if (b == 0) divZeroError();
//   error("Prelude.head: empty list");
#pragma once

#include "strata/Basic.hpp"

namespace strata {

// The platform's error operation: raises ErrorCall with the message.
[[noreturn]] void error(String message);

enum class ArithError {
  Overflow,
  Underflow,
  LossOfPrecision,
  DivideByZero,
  Denormal,
  RatioZeroDenominator,
};

// Raises ArithException of the kind.
[[noreturn]] void throwArith(ArithError kind);
[[noreturn]] inline void divZeroError() { throwArith(ArithError::DivideByZero); }
[[noreturn]] inline void overflowError() { throwArith(ArithError::Overflow); }
[[noreturn]] inline void underflowError() { throwArith(ArithError::Underflow); }

}  // namespace strata
