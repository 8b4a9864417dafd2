// Files and directories by path, acting when called: the temporary
// directory, canonical paths, directory creation with permission bits,
// removal of a file and of a whole tree. Failures raise the system's
// IOException with the path, classified by errno (AlreadyExists,
// NoSuchThing, PermissionDenied, ...).
//
//   String tmp = canonicalizePath(getTemporaryDirectory());
//   createDirectory(combinePath(tmp, "work"), 0700);
//   removeDirectoryRecursive(combinePath(tmp, "work"));
#pragma once

#include "strata/Basic.hpp"

namespace strata {

// TMPDIR when set and not empty, else "/tmp".
String getTemporaryDirectory();
// The absolute path with every symbolic link, "." and ".." resolved; the
// path must exist.
String canonicalizePath(const String& path);
// A new directory with these permission bits, less the process's umask.
void createDirectory(const String& path, Word32 mode);
void removeFile(const String& path);
// The directory and everything below it. Symbolic links inside are removed
// as links, never followed, and a tree moved while it is removed is not
// followed either. A loop: any depth, a few descriptors and memory in
// proportion to the depth (and the entries of the directories on the way
// down). Entries that vanish meanwhile are no failure; every other failure
// is raised (the first one, once everything else has been tried).
void removeDirectoryRecursive(const String& path);

// Raises InvalidArgument for a path holding a NUL, which the system would
// take for its end, acting on another path than the one named.
void checkPath(const char* location, const String& path);
// Raises InvalidArgument for the template of a new entry's name holding a
// NUL or a "/": the entry would be made under another name than the one
// given back, or outside the directory named.
void checkNameTemplate(const char* location, const String& templ);

// dir joined with name by one "/" (name alone when dir is empty or name is
// absolute).
String combinePath(const String& dir, const String& name);

}  // namespace strata
