#include "strata/System/IO/Temp.hpp"

#include <cstdio>

#include "strata/System/Directory.hpp"
#include "strata/System/Random.hpp"

namespace strata::temporary {

namespace {

constexpr Word32 kDirectoryMode = 0700;
// An answer of "exists" every time would otherwise loop for ever.
constexpr int kAttempts = 100;

String directoryName(const String& templ, Word64 x) {
  char suffix[20];
  std::snprintf(suffix, sizeof suffix, "-%.*llx", 16, static_cast<unsigned long long>(x));
  return templ + suffix;
}

// The clean-up drops every input/output error of the removal, so an
// action may delete, move or replace what it was given; anything else (an
// asynchronous exception, a fault of the program) goes on unchanged.
IO<Unit> ignoringIOErrors(const IO<Unit>& act) {
  return exceptions::catch_<std::exception_ptr>(act, [](const std::exception_ptr& e) {
    if (fromException<IOException>(e)) return Applicative<TyIO>::pure(unit);
    return throwIO<Unit>(e);
  });
}

// The plain bracket of the files that stay: the handle is closed on every exit.
template <class Use>
IO<String> withClosedAfter(const String& dir, const String& templ, Use use) {
  return exceptions::bracket(
      detail::openTemp(dir, templ), [](const std::pair<String, Handle>& f) { return io([h = f.second] { hClose(h); }); },
      [use](const std::pair<String, Handle>& f) { return io([f, use] { return use(f.first, f.second); }); });
}

}  // namespace

IO<String> getCanonicalTemporaryDirectory() {
  return io([] { return canonicalizePath(getTemporaryDirectory()); });
}

namespace {
IO<String> createTempDirectoryAttempt(const String& dir, const String& templ, int attempt) {
  IO<String> path = io([dir, templ] { return combinePath(dir, directoryName(templ, uniformWord64Global())); });
  return Monad<TyIO>::bind(path, [dir, templ, attempt](const String& p) {
    IO<Either<IOException, Unit>> made = exceptions::try_<IOException>(io([p] { createDirectory(p, kDirectoryMode); }));
    return Monad<TyIO>::bind(made, [dir, templ, attempt, p](const Either<IOException, Unit>& r) -> IO<String> {
      if (r.isRight()) return Applicative<TyIO>::pure(p);
      if (r.left().ioeType() != IOErrorType::AlreadyExists || attempt >= kAttempts) return throwIO<String>(r.left());
      return createTempDirectoryAttempt(dir, templ, attempt + 1);
    });
  });
}
}  // namespace

IO<String> createTempDirectory(const String& dir, const String& templ) {
  return deferIO([dir, templ] {
    checkPath("createTempDirectory", dir);
    checkNameTemplate("createTempDirectory", templ);
    return createTempDirectoryAttempt(dir, templ, 1);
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
    // A write or close that fails (a full device, the file-size limit)
    // leaves no partial file behind: it is removed, quietly, and the
    // failure of the write is the one raised.
    try {
      hPutStr(h, text);
      hClose(h);
    } catch (...) {
      try {
        hClose(h);
      } catch (...) {
      }
      try {
        removeFile(path);
      } catch (...) {
      }
      throw;
    }
    return path;
  });
}
IO<String> writeSystemTempFile(const String& templ, const String& text) {
  return Monad<TyIO>::bind(getCanonicalTemporaryDirectory(),
                           [templ, text](const String& dir) { return writeTempFile(dir, templ, text); });
}

IO<std::pair<String, Handle>> openNewBinaryFile(const String& dir, const String& templ) {
  return io([dir, templ] { return openBinaryTempFileWithDefaultPermissions(dir, templ); });
}

namespace detail {

IO<std::pair<String, Handle>> openTemp(const String& dir, const String& templ) {
  return io([dir, templ] { return openTempFile(dir, templ); });
}

IO<Unit> removeTree(const String& path) {
  return ignoringIOErrors(io([path] { removeDirectoryRecursive(path); }));
}

IO<Unit> closeAndRemove(const Handle& h, const String& path) {
  return Monad<TyIO>::then(io([h] { hClose(h); }), ignoringIOErrors(io([path] { removeFile(path); })));
}

}  // namespace detail

}  // namespace strata::temporary
