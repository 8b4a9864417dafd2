// Temporary files and directories from arbitrary templates, in a private
// folder: a template with a NUL or a "/" is refused with InvalidArgument
// and makes nothing; any other that fits a name succeeds, and what it makes
// is named by the path given back, lies directly in the folder, and is gone
// after a bracket. Nothing ever appears beside the folder. The first byte
// picks the operation.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "strata/System/IO/Temp.hpp"

namespace {

using namespace strata;
using namespace strata::temporary;

struct Folder {
  String root, box;
  Folder() {
    char t[] = "/tmp/strata-fuzz-temp-XXXXXX";
    if (!::mkdtemp(t)) __builtin_trap();
    root = t;
    box = root + "/box";
    if (::mkdir(box.c_str(), 0700) != 0) __builtin_trap();
  }
};
const Folder& folder() {
  static const Folder f;
  return f;
}

std::vector<String> entries(const String& dir) {
  std::vector<String> names;
  DIR* d = ::opendir(dir.c_str());
  if (!d) __builtin_trap();
  while (dirent* e = ::readdir(d)) {
    String n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  ::closedir(d);
  return names;
}

// The path names an entry directly in the box whose name begins as the
// template's part before its last "." does.
void checkMade(const String& path, const String& templ, bool directory) {
  const String& box = folder().box;
  if (path.compare(0, box.size() + 1, box + "/") != 0) __builtin_trap();
  String name = path.substr(box.size() + 1);
  if (name.find('/') != String::npos) __builtin_trap();
  String stem = templ.substr(0, directory ? templ.size() : std::min(templ.size(), templ.rfind('.')));
  if (name.compare(0, stem.size(), stem) != 0) __builtin_trap();
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode) != directory) __builtin_trap();
}

void clear(const String& path, bool directory) {
  if ((directory ? ::rmdir(path.c_str()) : ::unlink(path.c_str())) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Folder& f = folder();
  const String templ(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool refused = templ.find('\0') != String::npos || templ.find('/') != String::npos;
  const bool fits = templ.size() + 17 <= 255;
  try {
    switch (data[0] % 6) {
      case 0: {
        String p = runIO(createTempDirectory(f.box, templ));
        checkMade(p, templ, true);
        clear(p, true);
        break;
      }
      case 1:
        runIO(withTempDirectory(f.box, templ, [&](const String& p) {
          return io([&, p] {
            checkMade(p, templ, true);
            ::close(::open((p + "/inner").c_str(), O_CREAT | O_WRONLY, 0600));
          });
        }));
        break;
      case 2: {
        String p = runIO(emptyTempFile(f.box, templ));
        checkMade(p, templ, false);
        clear(p, false);
        break;
      }
      case 3: {
        String p = runIO(writeTempFile(f.box, templ, templ));
        checkMade(p, templ, false);
        struct stat st;
        if (::stat(p.c_str(), &st) != 0 || std::size_t(st.st_size) != templ.size()) __builtin_trap();
        clear(p, false);
        break;
      }
      case 4:
        runIO(withTempFile(f.box, templ, [&](const String& p, const Handle& h) {
          return io([&, p, h] {
            checkMade(p, templ, false);
            hPutStr(h, templ);
          });
        }));
        break;
      default: {
        auto [p, h] = runIO(openNewBinaryFile(f.box, templ));
        checkMade(p, templ, false);
        hClose(h);
        clear(p, false);
        break;
      }
    }
    if (refused || !fits) __builtin_trap();
  } catch (const IOException& e) {
    if (refused && e.ioeType() != IOErrorType::InvalidArgument) __builtin_trap();
    if (!refused && fits) __builtin_trap();
  }
  if (!entries(f.box).empty() || entries(f.root) != std::vector<String>{"box"}) __builtin_trap();
  return 0;
}
