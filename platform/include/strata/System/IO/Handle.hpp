// Handles over file descriptors: raw byte transfer with hGetBuf and hPutBuf.
// A Handle owns its descriptor (closed by hClose or when the last copy goes)
// unless made with fdToHandle(fd, false). Reads loop over short reads, so a
// pipe delivers the whole count unless the end of input comes first; writes
// block until every byte is written.
//
//   Handle h = openFile("/tmp/x", IOMode::WriteMode);
//   hPutBuf(h, data, 16);
//   hClose(h);
#pragma once

#include <memory>

#include "strata/Basic.hpp"
#include "strata/Control/Exception.hpp"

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

}  // namespace strata
