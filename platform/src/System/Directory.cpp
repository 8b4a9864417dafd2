#include "strata/System/Directory.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <vector>

#include "strata/Control/Exception.hpp"

namespace strata {

String getTemporaryDirectory() {
  const char* t = std::getenv("TMPDIR");
  return t && *t ? String(t) : String("/tmp");
}

String canonicalizePath(const String& path) {
  char* r = ::realpath(path.c_str(), nullptr);
  if (!r) throwErrno("canonicalizePath", errno, path);
  String out(r);
  std::free(r);
  return out;
}

void createDirectory(const String& path, Word32 mode) {
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0) throwErrno("createDirectory", errno, path);
}

void removeFile(const String& path) {
  if (::unlink(path.c_str()) != 0) throwErrno("removeFile", errno, path);
}

namespace {
// Empties the directory open as dfd, then the caller removes it. Entries are
// examined without following links (unlinkat removes a link itself). The
// depth is bounded by the tree, one descriptor per level.
void emptyDirectory(int dfd, const String& path) {
  DIR* d = ::fdopendir(dfd);
  if (!d) {
    int e = errno;
    ::close(dfd);
    throwErrno("removeDirectoryRecursive", e, path);
  }
  std::vector<String> names;
  while (dirent* e = ::readdir(d)) {
    String n(e->d_name);
    if (n != "." && n != "..") names.push_back(std::move(n));
  }
  int err = 0;
  String errPath;
  for (const String& n : names) {
    String full = path + "/" + n;
    if (::unlinkat(dfd, n.c_str(), 0) == 0 || errno == ENOENT) continue;
    if (errno != EISDIR && errno != EPERM) {
      if (!err) err = errno, errPath = full;
      continue;
    }
    int sub = ::openat(dfd, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) {
      if (!err) err = errno, errPath = full;
      continue;
    }
    try {
      emptyDirectory(sub, full);
    } catch (...) {
      ::closedir(d);
      throw;
    }
    if (::unlinkat(dfd, n.c_str(), AT_REMOVEDIR) != 0 && !err) err = errno, errPath = full;
  }
  ::closedir(d);
  if (err) throwErrno("removeDirectoryRecursive", err, errPath);
}
}  // namespace

void removeDirectoryRecursive(const String& path) {
  int dfd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dfd < 0) throwErrno("removeDirectoryRecursive", errno, path);
  emptyDirectory(dfd, path);
  if (::rmdir(path.c_str()) != 0) throwErrno("removeDirectoryRecursive", errno, path);
}

String combinePath(const String& dir, const String& name) {
  if (dir.empty() || (!name.empty() && name[0] == '/')) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace strata
