/*
 * Builds IO actions that create temporary files and directories and return paths the caller owns.
 * Directories get a random name and a bounded retry; files that stay are opened by
 * detail::openTemp and go through withClosedAfter, which closes the handle and yields the path.
 * The system variants bind the canonical temporary directory first, then delegate to the variants
 * that take a directory. Among the clean-up steps in detail, removal ignores IOException while a
 * failing close is raised.
 */
#include "System/IO/Temp.hpp"

#include <cstdio>

#include "strata/System/Directory.hpp"
#include "strata/System/Random.hpp"

namespace strata::temporary {

namespace {

constexpr Word32 kDirectoryMode = 0700;
// An answer of "exists" every time would otherwise loop for ever.
constexpr int kAttempts = 100;

String directoryName(const String& templ, Word64 x) {
  // A hyphen, 16 digits and the terminating NUL take 18 bytes, so 20 are enough. The precision of
  // 16 pads with zeros: 0xab gives "-00000000000000ab".
  char suffix[20];
  std::snprintf(suffix, sizeof suffix, "-%.*llx", 16, static_cast<unsigned long long>(x));
  return templ + suffix;
}

IO<Unit> ignoringIOErrors(const IO<Unit>& act) {
  return catch_<IOException>(act, [](const IOException&) { return Applicative<TyIO>::pure(unit); });
}

// The plain bracket of the files that stay: the handle is closed on every exit.
template <class Use>
IO<String> withClosedAfter(const String& dir, const String& templ, Use use) {
  return strata::bracket(
      detail::openTemp(dir, templ), [](const std::pair<String, Handle>& f) { return io([h = f.second] { hClose(h); }); },
      [use](const std::pair<String, Handle>& f) { return io([f, use] { return use(f.first, f.second); }); });
}

}  // namespace

IO<String> getCanonicalTemporaryDirectory() {
  return io([] { return canonicalizePath(getTemporaryDirectory()); });
}

IO<String> createTempDirectory(const String& dir, const String& templ) {
  return io([dir, templ] {
    for (int attempt = 1;; ++attempt) {
      // The draw sits inside the loop, so each retry tries a fresh name.
      String path = combinePath(dir, directoryName(templ, uniformWord64Global()));
      try {
        createDirectory(path, kDirectoryMode);
        return path;
      } catch (const IOException& e) {
        // Only a name collision is retried; on attempt 100 even that is rethrown with its original
        // error.
        if (e.ioeType() != IOErrorType::AlreadyExists || attempt >= kAttempts) throw;
      }
    }
  });
}

IO<String> emptyTempFile(const String& dir, const String& templ) {
  return withClosedAfter(dir, templ, [](const String& path, const Handle&) { return path; });
}
IO<String> emptySystemTempFile(const String& templ) {
  return Monad<TyIO>::bind(getCanonicalTemporaryDirectory(),
                           [templ](const String& dir) { return emptyTempFile(dir, templ); });
}

IO<String> writeTempFile(const String& dir, const String& templ, const String& text) {
  return withClosedAfter(dir, templ, [text](const String& path, const Handle& h) {
    hPutStr(h, text);
    return path;
  });
}
IO<String> writeSystemTempFile(const String& templ, const String& text) {
  return Monad<TyIO>::bind(getCanonicalTemporaryDirectory(),
                           [templ, text](const String& dir) { return writeTempFile(dir, templ, text); });
}

IO<std::pair<String, Handle>> openNewBinaryFile(const String& dir, const String& templ) {
  // The handle comes back open, and closing it is up to the caller.
  return io([dir, templ] { return openBinaryTempFileWithDefaultPermissions(dir, templ); });
}

namespace detail {

IO<std::pair<String, Handle>> openTemp(const String& dir, const String& templ) {
  return io([dir, templ] { return openTempFile(dir, templ); });
}

IO<Unit> removeTreeQuietly(const String& path) {
  return ignoringIOErrors(io([path] { removeDirectoryRecursive(path); }));
}

IO<Unit> closeAndRemove(const Handle& h, const String& path) {
  // The close stands outside the ignoring wrapper: if it fails, its error is raised and the
  // removal never runs.
  return Monad<TyIO>::then(io([h] { hClose(h); }), ignoringIOErrors(io([path] { removeFile(path); })));
}

}  // namespace detail

}  // namespace strata::temporary
