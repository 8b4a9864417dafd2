/*
 * Checks what the library's exceptions say and carry: the fixed texts of arithmetic errors, an
 * error call's message and call stack, and the wrapped text of user errors.
 */
#include <gtest/gtest.h>

#include "strata/Control/Exception.hpp"
#include "strata/Data/Maybe.hpp"

using namespace strata;

TEST(Exception, TextsOfTheArithmeticErrors) {
  const std::pair<ArithError, const char*> cases[] = {
      {ArithError::Overflow, "arithmetic overflow"},
      {ArithError::Underflow, "arithmetic underflow"},
      {ArithError::DivideByZero, "divide by zero"},
      {ArithError::RatioZeroDenominator, "Ratio has zero denominator"},
  };
  for (auto [kind, text] : cases) EXPECT_STREQ(ArithException(kind).what(), text);
}

TEST(Exception, ErrorCallCarriesItsCallStackAsData) {
  SrcLoc loc{"array", "Data.Array.Base", "array/Data/Array/Base", 1361, 20, 1361, 25};
  try {
    error("Negative range size", CallStack{{"error", loc}});
    FAIL();
  } catch (const SomeException& e) {
    EXPECT_STREQ(e.what(), "Negative range size");
    // The cast to a reference throws if the caught object is of another type, so the test fails
    // rather than reading a wrong object.
    auto& call = dynamic_cast<const ErrorCall&>(e);
    ASSERT_TRUE(call.callStack());
    EXPECT_EQ(call.callStack()->front().second, loc);
    // The displayed form adds the location as file, start line and start column.
    EXPECT_NE(e.displayException().find("array/Data/Array/Base:1361:20"), std::string::npos);
  }
}

TEST(Exception, UserErrorText) {
  EXPECT_STREQ(userError("localtime_r failed").what(), "user error (localtime_r failed)");
  EXPECT_THROW(fromJust(Maybe<int>()), ErrorCall);
}
