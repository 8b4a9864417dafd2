#include "strata/System/IO/Handle.hpp"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace strata {

struct Handle::State {
  int fd = -1;
  bool owned = true;
  String name;
  ~State() {
    if (owned && fd >= 0) ::close(fd);
  }
};

const String& Handle::name() const { return s_->name; }

Handle openFile(const String& path, IOMode mode) {
  int flags = 0;
  switch (mode) {
    case IOMode::ReadMode: flags = O_RDONLY; break;
    case IOMode::WriteMode: flags = O_WRONLY | O_CREAT | O_TRUNC; break;
    case IOMode::AppendMode: flags = O_WRONLY | O_CREAT | O_APPEND; break;
    case IOMode::ReadWriteMode: flags = O_RDWR | O_CREAT; break;
  }
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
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
  if (s.fd < 0) return;
  int fd = s.fd;
  s.fd = -1;
  if (s.owned && ::close(fd) != 0 && errno != EINTR) throwErrno("hClose", errno, s.name);
}

Bool hIsClosed(const Handle& h) { return h.state().fd < 0; }

namespace {
[[noreturn]] void closedHandle(const char* where, const Handle& h) {
  ioError(IOException(IOErrorType::IllegalOperation, where, "handle is closed", std::nullopt, h.name()));
}
}  // namespace

Int hGetBuf(const Handle& h, void* buf, Int count) {
  if (count <= 0) return 0;
  auto& s = h.state();
  if (s.fd < 0) closedHandle("hGetBuf", h);
  Int got = 0;
  auto* p = static_cast<char*>(buf);
  while (got < count) {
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

void hPutBuf(const Handle& h, const void* buf, Int count) {
  if (count <= 0) return;
  auto& s = h.state();
  if (s.fd < 0) closedHandle("hPutBuf", h);
  Int done = 0;
  const auto* p = static_cast<const char*>(buf);
  while (done < count) {
    ssize_t r = ::write(s.fd, p + done, static_cast<size_t>(count - done));
    if (r < 0) {
      if (errno == EINTR) continue;
      throwErrno("hPutBuf", errno, s.name);
    }
    done += r;
  }
}

}  // namespace strata
