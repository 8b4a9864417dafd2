// The platform's exceptions. All derive from SomeException and are defined
// (with their key functions) in libplatform.so, so a throw in one deliverable
// is caught by type in another. what() is the error's own text; a call-stack
// record, where an error carries one, is data shown by displayException().
// A raised exception held as a value (what a catch-all handler is given, and
// what it rethrows unchanged) is a std::exception_ptr; toException wraps an
// exception into one and fromException<E> takes an E back out of it.
// The masking level is a per-thread state that the IO actions of
// System/IO.hpp set and restore.
//
//   throw ErrorCall("Negative range size", CallStack{{"error", site}});
//   error("Prelude.head: empty list");
//   Maybe<IOException> io = fromException<IOException>(toException(userError("x")));
#pragma once

#include <concepts>
#include <exception>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Control/Exception/Raise.hpp"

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

// The platform's error operation (the plain form is in Raise.hpp).
[[noreturn]] void error(String message, CallStack callStack);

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

// A failed match of a value against the patterns of a case or a function:
// the location and the construct ("file:line:cols|case") as the raiser states it.
class PatternMatchFail : public SomeException {
 public:
  explicit PatternMatchFail(String message);
  ~PatternMatchFail() override;
  const char* what() const noexcept override;

 private:
  String message_;
};

// Raises PatternMatchFail for "location|construct": its text is
// "location: Non-exhaustive patterns in construct".
[[noreturn]] void patError(const String& locationAndConstruct);

// The undefined value's error: "Prelude.undefined", with the call-stack
// record of the use site (function "undefined").
[[noreturn]] void undefined(const SrcLoc& site);

// The interface of raisable values: any copyable class type derived from
// std::exception. toException wraps a value for raising or keeping;
// fromException gives the wrapped value when it is an E (or derived from
// one, then sliced to E), else Nothing.
template <class E>
concept IsException = std::is_class_v<E> && std::derived_from<E, std::exception> &&
                      std::copy_constructible<E>;

template <class E>
struct Exception {
  static std::exception_ptr toException(const E& e) { return std::make_exception_ptr(e); }
  static std::optional<E> fromException(const std::exception_ptr& p) {
    if (!p) return std::nullopt;
    try {
      std::rethrow_exception(p);
    } catch (const E& e) {
      return e;
    } catch (...) {
      return std::nullopt;
    }
  }
};

template <IsException E>
std::exception_ptr toException(const E& e) {
  return Exception<E>::toException(e);
}
template <IsException E>
std::optional<E> fromException(const std::exception_ptr& p) {
  return Exception<E>::fromException(p);
}

// The masking levels of a thread: whether asynchronous exceptions from other
// threads may arrive. C++ threads receive none, so the level is only the
// state that the masking actions set and restore and getMaskingState reads.
enum class MaskingState { Unmasked, MaskedInterruptible, MaskedUninterruptible };

namespace platform::detail {
MaskingState maskingLevel() noexcept;
void setMaskingLevel(MaskingState s) noexcept;
}  // namespace platform::detail

// Rethrows the thread-cancellation unwinding exception untouched; call first
// in every catch (...) that does not rethrow.
void rethrowIfForcedUnwind();

}  // namespace strata
