/*
 * Implements file handles directly over POSIX descriptors: data goes straight between the caller's
 * memory and the descriptor while the handle's mutex is held. The buffering mode is a recorded
 * value that no read or write consults; its one outside effect is to switch a terminal in or out
 * of canonical mode. Reads first hand out the single pending byte that hGetChar may have left, and
 * the blocking ones then wait in awaitInput, so that a thread's deadline can end the wait. Closing
 * sets the shared descriptor to -1, which later operations report as a closed handle.
 */
#include "strata/System/IO/Handle.hpp"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <fcntl.h>
#include <iostream>
#include <mutex>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <utility>

#include "strata/Kiln/Encoding/UTF8.hpp"
#include "strata/System/Directory.hpp"
#include "strata/System/Random.hpp"
#include "strata/System/Timeout.hpp"
#include "../Interrupted.hpp"

namespace strata {

struct Handle::State {
  int fd = -1;
  bool owned = true;
  String name;
  // The recorded buffering mode; unset until set or first asked for.
  Maybe<BufferMode> buffering;
  // A byte hGetChar read past a malformed sequence, handed to the next read.
  int pending = -1;
  // Held for a whole transfer, so bytes of two calls on one handle do not mix. It is not
  // recursive: code that holds it must not call another function that takes it.
  std::mutex lock;
  ~State() {
    // hClose leaves -1 behind, so a descriptor closed there is not closed a second time here, when
    // its number may already belong to another file.
    if (owned && fd >= 0) ::close(fd);
  }
};

const String& Handle::name() const { return s_->name; }

Handle openFile(const String& path, IOMode mode) {
  int flags = 0;
  // Only WriteMode truncates. ReadWriteMode keeps the existing contents and starts at offset 0;
  // AppendMode makes the kernel place each write at the current end.
  switch (mode) {
    case IOMode::ReadMode: flags = O_RDONLY; break;
    case IOMode::WriteMode: flags = O_WRONLY | O_CREAT | O_TRUNC; break;
    case IOMode::AppendMode: flags = O_WRONLY | O_CREAT | O_APPEND; break;
    case IOMode::ReadWriteMode: flags = O_RDWR | O_CREAT; break;
  }
  // A NUL would cut the path short at c_str() and open a different file, so it is refused first.
  checkPath("openFile", path);
  int fd = platform::detail::retryInterrupted([&] { return ::open(path.c_str(), flags | O_CLOEXEC, 0666); });
  if (fd < 0) throwErrno("openFile", errno, path);
  auto s = std::make_shared<Handle::State>();
  s->fd = fd;
  s->name = path;
  return Handle(std::move(s));
}

Handle fdToHandle(int fd, bool owned) {
  auto s = std::make_shared<Handle::State>();
  s->fd = fd;
  s->owned = owned;
  s->name = "<fd:" + std::to_string(fd) + ">";
  return Handle(std::move(s));
}

void hClose(const Handle& h) {
  auto& s = h.state();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.fd < 0) return;
  int fd = s.fd;
  // Cleared before the close, so the handle counts as closed even when close fails, and a second
  // hClose does nothing. EINTR is not retried, since Linux has released the number by then. A
  // descriptor that is not owned stays open.
  s.fd = -1;
  if (s.owned && ::close(fd) != 0 && errno != EINTR) throwErrno("hClose", errno, s.name);
}

Bool hIsClosed(const Handle& h) { return h.state().fd < 0; }

namespace {
[[noreturn]] void closedHandle(const char* where, const Handle& h) {
  ioError(IOException(IOErrorType::IllegalOperation, where, "handle is closed", std::nullopt, h.name()));
}

// Takes no lock itself, so functions already holding the handle's mutex can call it.
int openFd(const char* where, const Handle& h) {
  int fd = h.state().fd;
  if (fd < 0) closedHandle(where, h);
  return fd;
}

// Waits until fd has input, or raises Timeout at the thread's nearest
// deadline. Without a deadline the read itself waits.
void awaitInput(int fd) {
  platform::detail::Deadline d = platform::detail::nearestDeadline();
  if (d.id == 0) return;
  for (;;) {
    // The time left is worked out anew on each round, so signals do not stretch the wait. A ppoll
    // that runs out returns 0 and comes back here to raise Timeout.
    auto left = d.at - std::chrono::steady_clock::now();
    if (left <= left.zero()) throw Timeout(d.id);
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    // 1.5 seconds left is 1500000000 ns, split into 1 s and 500000000 ns.
    timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    pollfd p{fd, POLLIN, 0};
    int r = ::ppoll(&p, 1, &ts, nullptr);
    // Hang-ups and errors count as ready too; the read that follows reports them.
    if (r > 0) return;
    if (r < 0 && errno != EINTR) throwErrno("hWaitForInput", errno);
  }
}

// The terminal settings of fd, or false when fd is no terminal.
bool terminalModes(int fd, termios& t) {
  // Any tcgetattr failure counts as "no terminal", so callers treat files and pipes as an ordinary
  // case, not an error.
  return platform::detail::retryInterrupted([&] { return ::tcgetattr(fd, &t); }) == 0;
}

void setTerminalModes(const char* where, const Handle& h, int fd, const termios& t) {
  if (platform::detail::retryInterrupted([&] { return ::tcsetattr(fd, TCSANOW, &t); }) != 0) throwErrno(where, errno, h.name());
}

// The default is computed and not stored, so an unset mode stays unset.
BufferMode recorded(const Handle::State& s, bool terminal) {
  if (s.buffering) return *s.buffering;
  return terminal ? LineBuffering : BlockBuffering(std::nullopt);
}
}  // namespace

namespace {
Handle standardHandle(int fd, const char* name) {
  // Not owned: destroying the static handles at exit, or calling hClose on them, leaves
  // descriptors 0 to 2 open for other code in the process.
  Handle h = fdToHandle(fd, false);
  h.state().name = name;
  return h;
}
}  // namespace

const Handle& stdin_() {
  static const Handle h = standardHandle(0, "<stdin>");
  return h;
}
const Handle& stdout_() {
  static const Handle h = standardHandle(1, "<stdout>");
  return h;
}
const Handle& stderr_() {
  static const Handle h = standardHandle(2, "<stderr>");
  return h;
}

void hPutStr(const Handle& h, std::string_view s) { hPutBuf(h, s.data(), Int(s.size())); }

// Writes are never held back here, so there is nothing to flush; only the check for a closed
// handle remains.
void hFlush(const Handle& h) { openFd("hFlush", h); }

Bool hIsTerminalDevice(const Handle& h) { return ::isatty(openFd("hIsTerminalDevice", h)) == 1; }

Bool hIsWritable(const Handle& h) {
  int flags = ::fcntl(openFd("hIsWritable", h), F_GETFL);
  if (flags < 0) throwErrno("hIsWritable", errno, h.name());
  // The access mode is a small number under a mask, not separate bits (O_RDONLY is 0), so it is
  // compared whole.
  int acc = flags & O_ACCMODE;
  return acc == O_WRONLY || acc == O_RDWR;
}

BufferMode hGetBuffering(const Handle& h) {
  auto& s = h.state();
  std::lock_guard<std::mutex> g(s.lock);
  int fd = openFd("hGetBuffering", h);
  termios t;
  if (!terminalModes(fd, t)) return recorded(s, false);
  // The terminal's actual state wins over the record, since other code may have changed it:
  // without ICANON the answer is NoBuffering, and with it a recorded NoBuffering is reported as
  // LineBuffering.
  if (!(t.c_lflag & ICANON)) return NoBuffering;
  BufferMode m = recorded(s, true);
  return m == NoBuffering ? LineBuffering : m;
}

void hSetBuffering(const Handle& h, BufferMode m) {
  auto& s = h.state();
  std::lock_guard<std::mutex> g(s.lock);
  int fd = openFd("hSetBuffering", h);
  if (m.kind == BufferMode::Kind::BlockBuffering && m.size && *m.size <= 0)
    ioError(IOException(IOErrorType::InvalidArgument, "hSetBuffering", "illegal buffer size", std::nullopt, h.name()));
  termios t;
  if (terminalModes(fd, t)) {
    if (m == NoBuffering) {
      t.c_lflag &= ~tcflag_t(ICANON);
      // Outside canonical mode a read now returns as soon as one byte is there, with no timer.
      t.c_cc[VMIN] = 1;
      t.c_cc[VTIME] = 0;
    } else {
      t.c_lflag |= ICANON;
    }
    setTerminalModes("hSetBuffering", h, fd, t);
  }
  // Recorded last, so a refused size or a failed terminal change leaves the old mode in place.
  s.buffering = m;
}

Bool hGetEcho(const Handle& h) {
  termios t;
  return terminalModes(openFd("hGetEcho", h), t) && (t.c_lflag & ECHO);
}

void hSetEcho(const Handle& h, Bool on) {
  int fd = openFd("hSetEcho", h);
  termios t;
  if (!terminalModes(fd, t)) return;
  if (on)
    t.c_lflag |= ECHO;
  else
    t.c_lflag &= ~tcflag_t(ECHO);
  setTerminalModes("hSetEcho", h, fd, t);
}

// The whole termios is kept, so restoring it also brings back the VMIN and VTIME that
// hSetBuffering overwrites.
struct TerminalState::Settings {
  termios t;
};

Maybe<TerminalState> hGetTerminalState(const Handle& h) {
  auto s = std::make_shared<TerminalState::Settings>();
  if (!terminalModes(openFd("hGetTerminalState", h), s->t)) return std::nullopt;
  return TerminalState(std::move(s));
}

void hSetTerminalState(const Handle& h, const TerminalState& t) {
  setTerminalModes("hSetTerminalState", h, openFd("hSetTerminalState", h), t.settings().t);
}

Bool hReady(const Handle& h) {
  std::lock_guard<std::mutex> g(h.state().lock);
  // openFd runs before the pending test, so a closed handle raises even if a byte is still
  // pending.
  pollfd p{openFd("hReady", h), POLLIN, 0};
  if (h.state().pending >= 0) return true;
  for (;;) {
    int r = ::poll(&p, 1, 0);
    if (r >= 0) return r > 0;
    if (errno != EINTR) throwErrno("hReady", errno, h.name());
  }
}

Int hGetBufNonBlocking(const Handle& h, void* buf, Int count) {
  if (count <= 0) return 0;
  auto& s = h.state();
  std::lock_guard<std::mutex> g(s.lock);
  int fd = openFd("hGetBufNonBlocking", h);
  Int got = 0;
  auto* p = static_cast<char*>(buf);
  if (s.pending >= 0) p[got++] = static_cast<char>(std::exchange(s.pending, -1));
  // One read after each readiness test: a ready descriptor's read returns
  // what is there without waiting for the rest of the count.
  while (got < count) {
    pollfd q{fd, POLLIN, 0};
    int r = ::poll(&q, 1, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) throwErrno("hGetBufNonBlocking", errno, s.name);
    // A hang-up without POLLIN has no data left to read, so it ends the loop as "nothing ready"
    // does.
    if (r == 0 || !(q.revents & POLLIN)) break;
    ssize_t n = ::read(fd, p + got, static_cast<size_t>(count - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throwErrno("hGetBufNonBlocking", errno, s.name);
    if (n == 0) break;
    got += n;
  }
  return got;
}

Char hGetChar(const Handle& h) {
  auto& s = h.state();
  std::lock_guard<std::mutex> g(s.lock);
  int fd = openFd("hGetChar", h);
  auto readByte = [&](bool first) -> int {
    if (s.pending >= 0) return std::exchange(s.pending, -1);
    for (;;) {
      awaitInput(fd);
      unsigned char b;
      ssize_t r = ::read(fd, &b, 1);
      if (r == 1) return b;
      if (r == 0) {
        // End of file raises only before a character has begun. Inside one, -1 ends the sequence
        // and the bytes read so far are decoded.
        if (!first) return -1;
        ioError(IOException(IOErrorType::EOF_, "hGetChar", "end of file", std::nullopt, h.name()));
      }
      if (errno != EINTR) throwErrno("hGetChar", errno, h.name());
    }
  };
  unsigned char buf[4];
  buf[0] = static_cast<unsigned char>(readByte(true));
  // The lead byte gives the length: 0xe2 asks for 3 bytes. A stray continuation byte such as 0x80
  // stands alone, with length 1.
  std::size_t need = buf[0] < 0x80 ? 1 : buf[0] >= 0xf0 ? 4 : buf[0] >= 0xe0 ? 3 : buf[0] >= 0xc0 ? 2 : 1;
  std::size_t have = 1;
  // A lead byte's continuations are read only while they are continuations,
  // so a stray byte never swallows the next character.
  while (have < need) {
    int b = readByte(false);
    if (b < 0) break;
    if ((b & 0xc0) != 0x80) {
      // The slot is free here, because readByte empties it before it reads the descriptor. After
      // 0xe2 0x41, the 0x41 waits here and the next read returns it as "A".
      s.pending = b;
      break;
    }
    buf[have++] = static_cast<unsigned char>(b);
  }
  std::string_view v(reinterpret_cast<const char*>(buf), have);
  std::size_t pos = 0;
  Char c = decodeChar(v, pos);
  return c;
}

namespace {
// File names come from a generator of their own, so that they take no step
// of the process-wide one; seeded per process.
Word64 nextFileWord() {
  static std::atomic<Word64> seed{platform::detail::entropySeed()};
  // The atomic step gives concurrent callers different seeds; relaxed order is enough, as no other
  // data depends on it.
  Word64 s = seed.fetch_add(goldenGamma, std::memory_order_relaxed);
  return RandomGen<StdGen>::genWord64(StdGen(s, goldenGamma)).first;
}

std::pair<String, Handle> openNewFile(const char* where, const String& dir, const String& templ, mode_t mode) {
  checkPath(where, dir);
  checkNameTemplate(where, templ);
  // The extension is what follows the last ".".
  std::size_t dot = templ.rfind('.');
  bool hasExt = dot != String::npos;
  // "a.tar.gz" splits into "a.tar" and ".gz", giving "a.tar-", 16 hex digits, then ".gz".
  String stem = hasExt ? templ.substr(0, dot) : templ;
  String ext = hasExt ? templ.substr(dot) : String();
  for (int attempt = 1;; ++attempt) {
    char hex[20];
    std::snprintf(hex, sizeof hex, "-%016llx", static_cast<unsigned long long>(nextFileWord()));
    String path = combinePath(dir, stem + hex + ext);
    // O_EXCL makes the open fail if the name exists, even as a link, so the file returned is newly
    // made. A taken name draws another word, up to 100 attempts; other errors raise at once.
    int fd = platform::detail::retryInterrupted(
        [&] { return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode); });
    if (fd >= 0) {
      Handle h = fdToHandle(fd);
      h.state().name = path;
      return {path, h};
    }
    if (errno != EEXIST || attempt >= 100) throwErrno(where, errno, path);
  }
}
}  // namespace

std::pair<String, Handle> openTempFile(const String& dir, const String& templ) {
  return openNewFile("openTempFile", dir, templ, 0600);
}
std::pair<String, Handle> openBinaryTempFile(const String& dir, const String& templ) {
  return openNewFile("openBinaryTempFile", dir, templ, 0600);
}
// 0666 is narrowed by the process umask, whereas the two functions above grant access to the owner
// alone.
std::pair<String, Handle> openBinaryTempFileWithDefaultPermissions(const String& dir, const String& templ) {
  return openNewFile("openBinaryTempFileWithDefaultPermissions", dir, templ, 0666);
}

HandleLock::HandleLock(const char* operation, const Handle& h)
    : operation_(operation), h_(h), saved_(platform::detail::maskingLevel()) {
  // Locks first, then masks, and the destructor undoes both in reverse. A thread that was already
  // masked keeps its level. While this object lives, use fd() rather than calls such as hPutBuf on
  // the same handle, which would wait for the same mutex. A closed handle is not refused here:
  // fd() gives -1.
  h_.state().lock.lock();
  if (saved_ == MaskingState::Unmasked) platform::detail::setMaskingLevel(MaskingState::MaskedInterruptible);
}
HandleLock::~HandleLock() {
  platform::detail::setMaskingLevel(saved_);
  h_.state().lock.unlock();
}
HandleDevice HandleLock::device() const noexcept { return HandleDevice::FileDescriptor; }
int HandleLock::fd() const noexcept { return h_.state().fd; }

Int hGetBuf(const Handle& h, void* buf, Int count) {
  if (count <= 0) return 0;
  auto& s = h.state();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.fd < 0) closedHandle("hGetBuf", h);
  Int got = 0;
  auto* p = static_cast<char*>(buf);
  if (s.pending >= 0) p[got++] = static_cast<char>(std::exchange(s.pending, -1));
  // Loops until count is reached, so a short result means end of file. If a pipe delivers 4 of 10
  // bytes, the next round waits for the other 6, checking the deadline again.
  while (got < count) {
    awaitInput(s.fd);
    ssize_t r = ::read(s.fd, p + got, static_cast<size_t>(count - got));
    if (r < 0) {
      if (errno == EINTR) continue;
      throwErrno("hGetBuf", errno, s.name);
    }
    if (r == 0) break;
    got += r;
  }
  return got;
}

namespace {
// What the program wrote before through C's stdio or C++'s streams goes out
// ahead of a write to descriptor 1 or 2, so that the output keeps program
// order however those streams buffer (a file or a pipe: fully). The
// suite's handles hold nothing back, so nothing of theirs waits for exit.
void flushStandardStreams() {
  // std::cerr is left out because it flushes after each output by default.
  std::cout.flush();
  std::clog.flush();
  std::fflush(stdout);
  std::fflush(stderr);
}
}  // namespace

void hPutBuf(const Handle& h, const void* buf, Int count) {
  // An empty write returns before the closed check, so it raises nothing on a closed handle.
  if (count <= 0) return;
  auto& s = h.state();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.fd < 0) closedHandle("hPutBuf", h);
  // Decided by descriptor number, so a handle made by fdToHandle(1) keeps program order as
  // stdout_() does.
  if (s.fd == 1 || s.fd == 2) flushStandardStreams();
  Int done = 0;
  const auto* p = static_cast<const char*>(buf);
  while (done < count) {
    ssize_t r = ::write(s.fd, p + done, static_cast<size_t>(count - done));
    if (r < 0) {
      if (errno == EINTR) continue;
      throwErrno("hPutBuf", errno, s.name);
    }
    // A write may take only part: after 4 of 10 bytes, the next round sends the remaining 6 from p
    // + 4.
    done += r;
  }
}

}  // namespace strata
