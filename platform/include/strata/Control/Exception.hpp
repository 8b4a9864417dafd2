// The platform's exceptions. All derive from SomeException and are defined
// (with their key functions) in libplatform.so, so a throw in one deliverable
// is caught by type in another. what() is the error's own text; a call-stack
// record, where an error carries one, is data shown by displayException().
//
//   throw ErrorCall("Negative range size", CallStack{{"error", site}});
//   error("Prelude.head: empty list");
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "strata/Basic.hpp"

namespace strata {

class SomeException : public std::exception {
 public:
  ~SomeException() override;
  // The text shown to a user: what() plus whatever context the error carries.
  virtual std::string displayException() const;
};

// A source position as the error's raiser states it; not a C++ position.
struct SrcLoc {
  String srcLocPackage;
  String srcLocModule;
  String srcLocFile;
  Int srcLocStartLine = 0;
  Int srcLocStartCol = 0;
  Int srcLocEndLine = 0;
  Int srcLocEndCol = 0;
  friend bool operator==(const SrcLoc&, const SrcLoc&) = default;
};

// Innermost call first: (called function, where it was called).
using CallStack = std::vector<std::pair<String, SrcLoc>>;

class ErrorCall : public SomeException {
 public:
  explicit ErrorCall(String message, std::optional<CallStack> callStack = std::nullopt);
  ~ErrorCall() override;
  const char* what() const noexcept override;
  std::string displayException() const override;
  const String& message() const { return message_; }
  const std::optional<CallStack>& callStack() const { return callStack_; }

 private:
  String message_;
  std::optional<CallStack> callStack_;
};

// The platform's error operation.
[[noreturn]] void error(String message);
[[noreturn]] void error(String message, CallStack callStack);

enum class ArithError {
  Overflow,
  Underflow,
  LossOfPrecision,
  DivideByZero,
  Denormal,
  RatioZeroDenominator,
};

class ArithException : public SomeException {
 public:
  explicit ArithException(ArithError kind) : kind_(kind) {}
  ~ArithException() override;
  const char* what() const noexcept override;
  ArithError kind() const { return kind_; }
  friend bool operator==(const ArithException& a, const ArithException& b) {
    return a.kind_ == b.kind_;
  }

 private:
  ArithError kind_;
};

[[noreturn]] void throwArith(ArithError kind);
[[noreturn]] inline void divZeroError() { throwArith(ArithError::DivideByZero); }
[[noreturn]] inline void overflowError() { throwArith(ArithError::Overflow); }
[[noreturn]] inline void underflowError() { throwArith(ArithError::Underflow); }

enum class IOErrorType {
  AlreadyExists,
  NoSuchThing,
  ResourceBusy,
  ResourceExhausted,
  EOF_,
  IllegalOperation,
  PermissionDenied,
  UserError,
  UnsatisfiedConstraints,
  SystemError,
  ProtocolError,
  OtherError,
  InvalidArgument,
  InappropriateType,
  HardwareFault,
  UnsupportedOperation,
  TimeExpired,
  ResourceVanished,
  Interrupted,
};

// The description of an error kind, as an IOException's text shows it.
const char* describeIOErrorType(IOErrorType t);

class IOException : public SomeException {
 public:
  IOException(IOErrorType type, String location, String description,
              std::optional<int> errnoValue = std::nullopt,
              std::optional<String> filename = std::nullopt);
  ~IOException() override;
  // "file: location: kind (description)", parts left out when empty;
  // a user error is "user error (description)".
  const char* what() const noexcept override;
  IOErrorType ioeType() const { return type_; }
  const String& ioeLocation() const { return location_; }
  const String& ioeDescription() const { return description_; }
  const std::optional<int>& ioeErrno() const { return errno_; }
  const std::optional<String>& ioeFileName() const { return filename_; }

 private:
  IOErrorType type_;
  String location_, description_;
  std::optional<int> errno_;
  std::optional<String> filename_;
  String text_;
};

// The user error of the action type: IOException of kind UserError.
IOException userError(String description);
[[noreturn]] void ioError(IOException e);
// The operating system's error for a failed call, classified by errno.
[[noreturn]] void throwErrno(String location, int errnoValue,
                             std::optional<String> filename = std::nullopt);

// Rethrows the thread-cancellation unwinding exception untouched; call first
// in every catch (...) that does not rethrow.
void rethrowIfForcedUnwind();

}  // namespace strata
