/*
 * Turns failures into C++ exceptions: a message with an optional call stack, an arithmetic kind,
 * an I/O error or a failed pattern match. Helpers such as error, throwArith and throwErrno build
 * the object and throw it, so control does not come back from them. A system error number goes
 * through classifyErrno to an IOErrorType, whose words from describeIOErrorType become part of the
 * message. The code also holds each thread's masking level and helps catch-all handlers let a
 * thread's cancellation pass.
 */
#include "strata/Control/Exception.hpp"

#include <cerrno>
#include <cstring>
#include <cxxabi.h>

namespace strata {

SomeException::~SomeException() = default;
// Falls back on what(); ErrorCall has its own version, which adds the call stack.
std::string SomeException::displayException() const { return what(); }

ErrorCall::ErrorCall(String message, std::optional<CallStack> callStack)
    : message_(std::move(message)), callStack_(std::move(callStack)) {}
ErrorCall::~ErrorCall() = default;
const char* ErrorCall::what() const noexcept { return message_.c_str(); }

// what() gives the message alone, this adds one line per stack entry, in stored order. With
// message "boom" and one entry f, the second and third lines are "CallStack:" and "  f, called at
// a.cpp:3:7 in pkg:Mod". A missing stack and an empty one both leave just the message.
std::string ErrorCall::displayException() const {
  std::string s = message_;
  if (callStack_ && !callStack_->empty()) {
    s += "\nCallStack:";
    for (const auto& [fn, loc] : *callStack_) {
      s += "\n  " + fn + ", called at " + loc.srcLocFile + ":" +
           std::to_string(loc.srcLocStartLine) + ":" + std::to_string(loc.srcLocStartCol) +
           " in " + loc.srcLocPackage + ":" + loc.srcLocModule;
    }
  }
  return s;
}

void error(String message) { throw ErrorCall(std::move(message)); }
void error(String message, CallStack callStack) {
  throw ErrorCall(std::move(message), std::move(callStack));
}

ArithException::~ArithException() = default;
const char* ArithException::what() const noexcept {
  switch (kind_) {
    case ArithError::Overflow: return "arithmetic overflow";
    case ArithError::Underflow: return "arithmetic underflow";
    case ArithError::LossOfPrecision: return "loss of precision";
    case ArithError::DivideByZero: return "divide by zero";
    case ArithError::Denormal: return "denormal";
    case ArithError::RatioZeroDenominator: return "Ratio has zero denominator";
  }
  // Reached only by a value outside the listed kinds; without it such a value would run off the
  // end of the function, which is undefined.
  return "arithmetic error";
}
void throwArith(ArithError kind) { throw ArithException(kind); }

// The results are string literals, so a caller may keep the pointer for as long as it likes.
const char* describeIOErrorType(IOErrorType t) {
  switch (t) {
    case IOErrorType::AlreadyExists: return "already exists";
    case IOErrorType::NoSuchThing: return "does not exist";
    case IOErrorType::ResourceBusy: return "resource busy";
    case IOErrorType::ResourceExhausted: return "resource exhausted";
    case IOErrorType::EOF_: return "end of file";
    case IOErrorType::IllegalOperation: return "illegal operation";
    case IOErrorType::PermissionDenied: return "permission denied";
    case IOErrorType::UserError: return "user error";
    case IOErrorType::UnsatisfiedConstraints: return "unsatisfied constraints";
    case IOErrorType::SystemError: return "system error";
    case IOErrorType::ProtocolError: return "protocol error";
    case IOErrorType::OtherError: return "failed";
    case IOErrorType::InvalidArgument: return "invalid argument";
    case IOErrorType::InappropriateType: return "inappropriate type";
    case IOErrorType::HardwareFault: return "hardware fault";
    case IOErrorType::UnsupportedOperation: return "unsupported operation";
    case IOErrorType::TimeExpired: return "timeout";
    case IOErrorType::ResourceVanished: return "resource vanished";
    case IOErrorType::Interrupted: return "interrupted";
  }
  return "failed";
}

// The whole message is put together here, once, so that what(), which is noexcept, has nothing to
// allocate. Empty or absent parts vanish with their punctuation: file "a.txt", location
// "openFile", type NoSuchThing and description "gone" give "a.txt: openFile: does not exist
// (gone)", while the type alone gives "does not exist". The body reads the members, since the
// parameters have been moved from.
IOException::IOException(IOErrorType type, String location, String description,
                         std::optional<int> errnoValue, std::optional<String> filename)
    : type_(type),
      location_(std::move(location)),
      description_(std::move(description)),
      errno_(errnoValue),
      filename_(std::move(filename)) {
  if (filename_) text_ += *filename_ + ": ";
  if (!location_.empty()) text_ += location_ + ": ";
  text_ += describeIOErrorType(type_);
  if (!description_.empty()) text_ += " (" + description_ + ")";
}
IOException::~IOException() = default;
const char* IOException::what() const noexcept { return text_.c_str(); }

IOException userError(String description) {
  // With no location and no file name, the description "bad" reads "user error (bad)".
  return IOException(IOErrorType::UserError, "", std::move(description));
}
void ioError(IOException e) { throw e; }

// The closest kind of each error number: what the caller can do about it
// (it exists, it is missing, it is busy, a resource or a limit ran out, it
// is not allowed, the argument or the object is of the wrong form, the
// operation is not supported here, the other end went away).
static IOErrorType classifyErrno(int e) {
  // On Linux some error names share a number (EWOULDBLOCK is EAGAIN, ENOTSUP is EOPNOTSUPP), so
  // adding the second name as a case would not compile. Numbers not listed become OtherError,
  // shown as "failed"; the exact number is still kept in the exception by throwErrno.
  switch (e) {
    case EEXIST: return IOErrorType::AlreadyExists;
    case ENOENT: case ENXIO: case ESRCH: case ECHILD: case ECONNREFUSED: case EHOSTUNREACH: case ENETUNREACH:
      return IOErrorType::NoSuchThing;
    case EBUSY: case ETXTBSY: case EDEADLK: case EADDRINUSE: return IOErrorType::ResourceBusy;
    // A size limit met (EFBIG: the file-size limit, or the file system's) is
    // a resource exhausted, as a full device is.
    case ENOMEM: case ENOSPC: case EDQUOT: case EFBIG: case EMFILE: case ENFILE: case EAGAIN: case EMLINK:
    case ENOBUFS: case ENOLCK: case E2BIG:
      return IOErrorType::ResourceExhausted;
    case EACCES: case EPERM: case EROFS: return IOErrorType::PermissionDenied;
    case EINVAL: case EBADF: case EDOM: case ERANGE: case ENAMETOOLONG: case ELOOP: case EILSEQ: case ENOTSOCK:
      return IOErrorType::InvalidArgument;
    // A path through something that is not a directory, or an object of the
    // wrong kind for the operation.
    case EISDIR: case ENOTDIR: case ENOTEMPTY: case ENOTTY: return IOErrorType::InappropriateType;
    case ENOSYS: case EOPNOTSUPP: case ESPIPE: case EXDEV: case ENODEV: case EAFNOSUPPORT:
      return IOErrorType::UnsupportedOperation;
    case EPIPE: case ECONNRESET: case ECONNABORTED: return IOErrorType::ResourceVanished;
    case EPROTO: return IOErrorType::ProtocolError;
    case ETIMEDOUT: return IOErrorType::TimeExpired;
    case EINTR: return IOErrorType::Interrupted;
    case EIO: return IOErrorType::HardwareFault;
    default: return IOErrorType::OtherError;
  }
}

// Takes the number as an argument instead of reading errno, so the caller must save errno before
// another call can overwrite it. The system's own text for the number becomes the description, in
// brackets after the broader words of its type.
void throwErrno(String location, int errnoValue, std::optional<String> filename) {
  throw IOException(classifyErrno(errnoValue), std::move(location),
                    std::strerror(errnoValue), errnoValue, std::move(filename));
}

PatternMatchFail::PatternMatchFail(String message) : message_(std::move(message)) {}
PatternMatchFail::~PatternMatchFail() = default;
const char* PatternMatchFail::what() const noexcept { return message_.c_str(); }

void patError(const String& locationAndConstruct) {
  // The last bar parts the location from the construct: "a.hs:3|case" gives "a.hs:3:
  // Non-exhaustive patterns in case", and earlier bars stay in the location. Text without a bar is
  // thrown as it is.
  auto bar = locationAndConstruct.rfind('|');
  if (bar == String::npos) throw PatternMatchFail(locationAndConstruct);
  throw PatternMatchFail(locationAndConstruct.substr(0, bar) + ": Non-exhaustive patterns in " +
                         locationAndConstruct.substr(bar + 1));
}

void undefined(const SrcLoc& site) {
  // The stack has a single entry, the place that asked for the value, so displayException can
  // point at it.
  throw ErrorCall("Prelude.undefined", CallStack{{"undefined", site}});
}

namespace platform::detail {
// Each thread has its own level and starts Unmasked, whatever the thread that created it had set.
// The setter does not return the old level, so code that wants to restore it must read it first.
static thread_local MaskingState currentMasking = MaskingState::Unmasked;
MaskingState maskingLevel() noexcept { return currentMasking; }
void setMaskingLevel(MaskingState s) noexcept { currentMasking = s; }
}  // namespace platform::detail

// To be called first inside a catch (...) block: an ordinary exception makes it return and the
// handler goes on, a cancellation is thrown onwards. A handler that swallowed the cancellation
// would make glibc abort the process. Outside a handler there is nothing to rethrow, and the bare
// throw would end the program.
void rethrowIfForcedUnwind() {
  // The cancellation unwinding is no C++ object: it has no type (and a
  // handler binding a reference to it would bind one to nothing).
  if (!abi::__cxa_current_exception_type()) throw;
}

}  // namespace strata
