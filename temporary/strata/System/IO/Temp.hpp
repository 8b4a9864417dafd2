// Temporary files and directories, in a given directory or in the canonical
// form of the system's temporary directory. The with... forms hand a new
// file or directory to an action and remove it when the action ends, by
// return or by exception; the others create files and directories that stay
// and belong to the caller. Directory names are the template, "-" and 16
// lowercase hexadecimal digits drawn from the process-wide generator, made
// with the permissions 0700; files come from the platform's openTempFile
// (permissions 0600).
//
//   IO<Int> n = withSystemTempDirectory("work", [](const String& dir) { return build(dir); });
//   IO<String> path = writeTempFile("/var/tmp", "notes.txt", "text");
//
// The brackets are generic over the caller's action type M: it must lift
// plain actions (MonadIO) and mask exceptions (MonadMask). The clean-up
// ignores input/output errors of the removal, so an action may delete,
// move or replace what it was given; a failure to close the file's handle
// is raised (the file then stays). A directory tree goes however deep it is. A template holding a
// NUL or a "/", or a directory holding a NUL, raises InvalidArgument at once.
#pragma once

#include <type_traits>
#include <utility>

#include "strata/Control/Monad/Catch.hpp"
#include "strata/System/IO.hpp"
#include "strata/System/IO/Handle.hpp"

namespace strata::temporary {

template <class M>
concept IsTempMonad = IsMonadIO<M> && exceptions::IsMonadMask<M>;

// The system's temporary directory as a canonical path.
IO<String> getCanonicalTemporaryDirectory();
// A new directory in dir, named template-XXXXXXXXXXXXXXXX; a name that
// exists is drawn again, at most 100 times (then the last error is
// raised); any other failure is raised at once.
IO<String> createTempDirectory(const String& dir, const String& templ);
// New closed files that stay: empty, or holding the text (no line break
// added). A write of the text or its close that fails removes the file
// before its error is raised.
IO<String> emptyTempFile(const String& dir, const String& templ);
IO<String> emptySystemTempFile(const String& templ);
IO<String> writeTempFile(const String& dir, const String& templ, const String& text);
IO<String> writeSystemTempFile(const String& templ, const String& text);
// A new file with the default permissions, open: its path and handle.
IO<std::pair<String, Handle>> openNewBinaryFile(const String& dir, const String& templ);

namespace detail {
IO<std::pair<String, Handle>> openTemp(const String& dir, const String& templ);
// The tree removed; an input/output error of the removal is no failure.
IO<Unit> removeTree(const String& path);
// The handle closed (raising its failure), then the file removed, likewise.
IO<Unit> closeAndRemove(const Handle& h, const String& path);
template <class F, class... Args>
using ActionOf = std::decay_t<std::invoke_result_t<F&, const Args&...>>;
}  // namespace detail

// action(path) with a new directory in dir, removed with its contents after.
template <class F, class MA = detail::ActionOf<F, String>, class M = TagOf<MA>>
  requires IsTempMonad<M>
MA withTempDirectory(const String& dir, const String& templ, F action) {
  return exceptions::bracket(
      liftIO<M>(createTempDirectory(dir, templ)),
      [](const String& path) { return liftIO<M>(detail::removeTree(path)); }, std::move(action));
}

template <class F, class MA = detail::ActionOf<F, String>, class M = TagOf<MA>>
  requires IsTempMonad<M>
MA withSystemTempDirectory(const String& templ, F action) {
  return Monad<M>::bind(liftIO<M>(getCanonicalTemporaryDirectory()),
                        [templ, action](const String& dir) { return withTempDirectory(dir, templ, action); });
}

// action(path, handle) with a new file in dir; after it the handle is
// closed and the file removed.
template <class F, class MA = detail::ActionOf<F, String, Handle>, class M = TagOf<MA>>
  requires IsTempMonad<M>
MA withTempFile(const String& dir, const String& templ, F action) {
  return exceptions::bracket(
      liftIO<M>(detail::openTemp(dir, templ)),
      [](const std::pair<String, Handle>& f) { return liftIO<M>(detail::closeAndRemove(f.second, f.first)); },
      [action](const std::pair<String, Handle>& f) { return action(f.first, f.second); });
}

template <class F, class MA = detail::ActionOf<F, String, Handle>, class M = TagOf<MA>>
  requires IsTempMonad<M>
MA withSystemTempFile(const String& templ, F action) {
  return Monad<M>::bind(liftIO<M>(getCanonicalTemporaryDirectory()),
                        [templ, action](const String& dir) { return withTempFile(dir, templ, action); });
}

}  // namespace strata::temporary
