// Handles over file descriptors: raw byte transfer with hGetBuf and hPutBuf,
// UTF-8 text with hPutStr and hGetChar, and the terminal modes of a handle.
// A Handle owns its descriptor (closed by hClose or when the last copy goes)
// unless made with fdToHandle(fd, false). Reads loop over short reads, so a
// pipe delivers the whole count unless the end of input comes first; writes
// block until every byte is written. Handles keep no buffer of their own, so
// hFlush has nothing to send; the buffering mode matters for terminals,
// where NoBuffering switches off line editing (characters arrive as typed).
// A write to descriptor 1 or 2 first flushes C's and C++'s standard
// streams, so output mixed with printf and std::cout keeps program order.
// A call that a signal interrupts is made again (close excepted).
// These operations act when called; System/IO.hpp wraps them as actions.
// Each transfer holds the handle's lock, which HandleLock takes for longer.
//
//   Handle h = openFile("/tmp/x", IOMode::WriteMode);
//   hPutStr(h, "text");
//   hClose(h);
#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include "strata/Basic.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Data/Maybe.hpp"

namespace strata {

enum class IOMode { ReadMode, WriteMode, AppendMode, ReadWriteMode };

class Handle {
 public:
  struct State;
  explicit Handle(std::shared_ptr<State> s) : s_(std::move(s)) {}
  State& state() const { return *s_; }
  // A name for messages: the file name, or "<fd:N>".
  const String& name() const;
  friend bool operator==(const Handle& a, const Handle& b) { return a.s_ == b.s_; }

 private:
  std::shared_ptr<State> s_;
};

// Opens a file; IOException from the system on failure.
Handle openFile(const String& path, IOMode mode);
// A handle over an existing descriptor; owned: closed with the handle.
Handle fdToHandle(int fd, bool owned = true);
void hClose(const Handle& h);
Bool hIsClosed(const Handle& h);

// Reads up to count bytes into buf; fewer only at the end of input. Gives
// the number read (0 at the end).
Int hGetBuf(const Handle& h, void* buf, Int count);
// Writes count bytes from buf, all of them.
void hPutBuf(const Handle& h, const void* buf, Int count);

// The process's standard input, output and error (descriptors 0, 1 and 2,
// never closed by the handle). The names avoid the C library's macros.
const Handle& stdin_();
const Handle& stdout_();
const Handle& stderr_();

// Writes the text's bytes (UTF-8), no line break added.
void hPutStr(const Handle& h, std::string_view s);
// Raises for a closed handle; otherwise there is nothing held back to send.
void hFlush(const Handle& h);
// Whether the descriptor is a terminal; whether it was opened for writing.
// Both raise for a closed handle.
Bool hIsTerminalDevice(const Handle& h);
Bool hIsWritable(const Handle& h);

// How input is gathered: NoBuffering (each character as it comes),
// LineBuffering, BlockBuffering with an optional size.
struct BufferMode {
  enum class Kind { NoBuffering, LineBuffering, BlockBuffering };
  Kind kind;
  Maybe<Int> size;
  friend bool operator==(const BufferMode&, const BufferMode&) = default;
};
inline constexpr BufferMode NoBuffering{BufferMode::Kind::NoBuffering, std::nullopt};
inline constexpr BufferMode LineBuffering{BufferMode::Kind::LineBuffering, std::nullopt};
constexpr BufferMode BlockBuffering(Maybe<Int> size) { return {BufferMode::Kind::BlockBuffering, size}; }

// On a terminal the mode reads and sets the line editing of the device:
// NoBuffering is editing off, any other mode editing on. Elsewhere the mode
// is only recorded (a new handle: BlockBuffering Nothing; a terminal's:
// LineBuffering).
BufferMode hGetBuffering(const Handle& h);
void hSetBuffering(const Handle& h, BufferMode m);
// The terminal's echo; a handle that is no terminal echoes nothing and
// ignores hSetEcho.
Bool hGetEcho(const Handle& h);
void hSetEcho(const Handle& h, Bool on);

// Every setting of a terminal (modes, control characters, speeds), saved to
// be put back exactly: hSetBuffering and hSetEcho change only what they
// name, and putting a mode back through them need not restore the rest.
class TerminalState {
 public:
  struct Settings;
  explicit TerminalState(std::shared_ptr<const Settings> s) : s_(std::move(s)) {}
  const Settings& settings() const { return *s_; }

 private:
  std::shared_ptr<const Settings> s_;
};
// Nothing for a handle that is no terminal.
Maybe<TerminalState> hGetTerminalState(const Handle& h);
void hSetTerminalState(const Handle& h, const TerminalState& t);

// Whether a character can be read without waiting. Never waits; at the end
// of input it answers true and the next read raises the end-of-file error.
Bool hReady(const Handle& h);
// Reads up to count bytes that are already waiting, never waiting for more:
// the number read, 0 when nothing is waiting or at the end of input.
Int hGetBufNonBlocking(const Handle& h, void* buf, Int count);
// Reads one character (UTF-8; a malformed byte reads as U+FFFD), waiting
// for it, but only until the deadline of an enclosing timeout (System/Timeout.hpp).
// The end of input raises an IOException of kind EOF_.
Char hGetChar(const Handle& h);

// A new file in dir, named from the template ("name.ext" gives name, a
// hyphen and 16 hexadecimal digits, then ".ext"), created exclusively and
// open for reading and writing: its path and handle. openTempFile gives it
// the permissions 0600; the default-permission form 0666 less the umask.
// A name that exists is drawn again, at most 100 times, then the last error
// is raised; any other failure is raised at once. A template holding a NUL
// or a "/", or a directory holding a NUL, raises InvalidArgument.
std::pair<String, Handle> openTempFile(const String& dir, const String& templ);
std::pair<String, Handle> openBinaryTempFile(const String& dir, const String& templ);
std::pair<String, Handle> openBinaryTempFileWithDefaultPermissions(const String& dir, const String& templ);

// The kind of device behind a handle.
enum class HandleDevice { FileDescriptor, Other };

// Holds the handle's lock, as every transfer on it does, for as long as it
// lives, with the thread masked meanwhile when it was unmasked; device()
// and fd() describe the handle (fd() is -1 once it is closed).
class HandleLock {
 public:
  HandleLock(const char* operation, const Handle& h);
  ~HandleLock();
  HandleLock(const HandleLock&) = delete;
  HandleLock& operator=(const HandleLock&) = delete;
  HandleDevice device() const noexcept;
  int fd() const noexcept;
  const char* operation() const noexcept { return operation_; }

 private:
  const char* operation_;
  Handle h_;
  MaskingState saved_;
};

}  // namespace strata
