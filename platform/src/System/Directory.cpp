#include "strata/System/Directory.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <string_view>
#include <utility>
#include <vector>

#include "strata/Control/Exception.hpp"
#include "Interrupted.hpp"

namespace strata {

String getTemporaryDirectory() {
  const char* t = std::getenv("TMPDIR");
  return t && *t ? String(t) : String("/tmp");
}

String canonicalizePath(const String& path) {
  checkPath("canonicalizePath", path);
  char* r = ::realpath(path.c_str(), nullptr);
  if (!r) throwErrno("canonicalizePath", errno, path);
  String out(r);
  std::free(r);
  return out;
}

void checkPath(const char* location, const String& path) {
  if (path.find('\0') != String::npos)
    ioError(IOException(IOErrorType::InvalidArgument, location, "path contains a NUL character", std::nullopt, path));
}

void checkNameTemplate(const char* location, const String& templ) {
  if (templ.find('\0') != String::npos)
    ioError(IOException(IOErrorType::InvalidArgument, location, "template contains a NUL character", std::nullopt, templ));
  if (templ.find('/') != String::npos)
    ioError(IOException(IOErrorType::InvalidArgument, location, "template contains a path separator", std::nullopt, templ));
}

void createDirectory(const String& path, Word32 mode) {
  checkPath("createDirectory", path);
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0) throwErrno("createDirectory", errno, path);
}

void removeFile(const String& path) {
  checkPath("removeFile", path);
  if (::unlink(path.c_str()) != 0) throwErrno("removeFile", errno, path);
}

namespace {

// A tree is removed by a loop over a stack of its levels on the way down
// from the top: each level holds its name, its identity, the entries not
// yet removed, and, for the deepest few levels only, an open descriptor.
// A level whose descriptor was given up is opened again through ".." of
// the level below it, and is known again by its device and inode, so a
// tree moved meanwhile is never followed out of. Entries are examined
// without following links; unlinkat removes a link itself.
constexpr std::size_t kOpenLevels = 16;

struct TreeLevel {
  String name;  // in the level above; empty for the top
  dev_t dev = 0;
  ino_t ino = 0;
  DIR* dir = nullptr;
  std::vector<std::pair<String, unsigned char>> entries;  // name, d_type
  std::size_t next = 0;
};

class TreeRemoval {
 public:
  explicit TreeRemoval(const String& top) : top_(top) {}
  ~TreeRemoval() {
    for (TreeLevel& l : levels_)
      if (l.dir) ::closedir(l.dir);
  }
  TreeRemoval(const TreeRemoval&) = delete;
  TreeRemoval& operator=(const TreeRemoval&) = delete;

  void run() {
    int fd = platform::detail::retryInterrupted([&] { return ::open(top_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); });
    if (fd < 0) throwErrno("removeDirectoryRecursive", errno, top_);
    enter(String(), fd);
    while (!levels_.empty()) {
      TreeLevel& l = levels_.back();
      if (l.next < l.entries.size()) {
        auto [name, type] = std::move(l.entries[l.next++]);
        removeEntry(name, type);
      } else {
        leave();
      }
    }
    if (err_) throwErrno("removeDirectoryRecursive", err_, errPath_);
    if (::rmdir(top_.c_str()) != 0) throwErrno("removeDirectoryRecursive", errno, top_);
  }

 private:
  int fdOf(const TreeLevel& l) const { return ::dirfd(l.dir); }

  // The path of an entry of the deepest level, for a message.
  String pathOf(const String& name) const {
    String p = top_;
    for (std::size_t i = 1; i < levels_.size(); ++i) p += "/" + levels_[i].name;
    return p + "/" + name;
  }
  // The first failure is raised once everything else has been tried.
  void fail(int e, const String& name) {
    if (!err_) err_ = e, errPath_ = pathOf(name);
  }

  // Takes the open directory fd as the new deepest level.
  void enter(String name, int fd) {
    struct stat st;
    DIR* d = ::fstat(fd, &st) == 0 ? ::fdopendir(fd) : nullptr;
    if (!d) {
      int e = errno;
      ::close(fd);
      throwErrno("removeDirectoryRecursive", e, levels_.empty() ? top_ : pathOf(name));
    }
    TreeLevel l;
    l.name = std::move(name);
    l.dev = st.st_dev;
    l.ino = st.st_ino;
    l.dir = d;
    errno = 0;
    while (dirent* e = ::readdir(d)) {
      std::string_view n(e->d_name);
      if (n != "." && n != "..") l.entries.emplace_back(String(n), e->d_type);
    }
    if (int e = errno) {
      String where = levels_.empty() ? top_ : pathOf(l.name);
      ::closedir(d);
      throwErrno("removeDirectoryRecursive", e, where);
    }
    levels_.push_back(std::move(l));
    if (levels_.size() > kOpenLevels) {
      TreeLevel& far = levels_[levels_.size() - kOpenLevels - 1];
      if (far.dir) ::closedir(std::exchange(far.dir, nullptr));
    }
  }

  void removeEntry(const String& name, unsigned char type) {
    int fd = fdOf(levels_.back());
    if (type != DT_DIR) {
      if (::unlinkat(fd, name.c_str(), 0) == 0 || errno == ENOENT) return;
      if (errno != EISDIR && errno != EPERM) return fail(errno, name);
    }
    int unlinkErr = errno;
    int sub = platform::detail::retryInterrupted([&] { return ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); });
    if (sub >= 0) return enter(name, sub);
    if (errno == ENOENT) return;
    // Not a directory after all (or no longer): a file or a link to remove as it is.
    if ((errno == ENOTDIR || errno == ELOOP) && type == DT_DIR) {
      if (::unlinkat(fd, name.c_str(), 0) == 0 || errno == ENOENT) return;
      return fail(errno, name);
    }
    fail(errno == ENOTDIR || errno == ELOOP ? unlinkErr : errno, name);
  }

  // The deepest level is empty (or what stays in it has failed): it goes.
  void leave() {
    if (levels_.size() == 1) {
      ::closedir(std::exchange(levels_.back().dir, nullptr));
      levels_.pop_back();
      return;
    }
    TreeLevel& below = levels_.back();
    TreeLevel& above = levels_[levels_.size() - 2];
    if (!above.dir) {
      int fd = platform::detail::retryInterrupted([&] { return ::openat(fdOf(below), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
      if (fd < 0) throwErrno("removeDirectoryRecursive", errno, pathOf(".."));
      struct stat st;
      if (::fstat(fd, &st) != 0 || st.st_dev != above.dev || st.st_ino != above.ino) {
        ::close(fd);
        String where = pathOf("..");
        ioError(IOException(IOErrorType::ResourceVanished, "removeDirectoryRecursive",
                            "the tree was moved while it was removed", std::nullopt, where));
      }
      above.dir = ::fdopendir(fd);
      if (!above.dir) {
        int e = errno;
        ::close(fd);
        throwErrno("removeDirectoryRecursive", e, pathOf(".."));
      }
    }
    ::closedir(std::exchange(below.dir, nullptr));
    String name = std::move(below.name);
    levels_.pop_back();
    if (::unlinkat(fdOf(levels_.back()), name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) fail(errno, name);
  }

  const String& top_;
  std::vector<TreeLevel> levels_;
  int err_ = 0;
  String errPath_;
};

}  // namespace

void removeDirectoryRecursive(const String& path) {
  checkPath("removeDirectoryRecursive", path);
  TreeRemoval(path).run();
}

String combinePath(const String& dir, const String& name) {
  if (dir.empty() || (!name.empty() && name[0] == '/')) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace strata
