// Temporary files and directories on the real file system: names and
// permission bits, retries on an existing name and their bound, errors
// raised at once, and the brackets' clean-up on return and on exception.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "strata/System/IO/Temp.hpp"
#include "strata/System/Directory.hpp"
#include "strata/System/Random.hpp"

namespace test_temp_files {

using namespace strata::temporary;
using strata::Handle;
using strata::IO;
using strata::runIO;
using strata::String;
using strata::Unit;
using strata::Int;

// Uses lstat, so a symbolic link counts as existing even when its target is gone.
bool exists(const String& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}
// The mask 07777 drops the file-type bits and keeps the permission, set-id and sticky bits.
unsigned modeOf(const String& p) {
  struct stat st;
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}
String contents(const String& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
// The stream's destructor flushes and closes, so the text is in the file once this returns.
void writeFile(const String& p, const String& text) {
  std::ofstream f(p, std::ios::binary);
  f << text;
}
// prefix, a hyphen, 16 lowercase hexadecimal digits, suffix.
bool hasShape(const String& name, const String& prefix, const String& suffix) {
  // The 17 is the hyphen plus 16 digits. This check comes first because it also keeps the index
  // accesses below within the string.
  if (name.size() != prefix.size() + 17 + suffix.size()) return false;
  if (name.compare(0, prefix.size(), prefix) != 0 || name[prefix.size()] != '-') return false;
  if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  for (std::size_t i = prefix.size() + 1; i < prefix.size() + 17; ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i])) && !(name[i] >= 'a' && name[i] <= 'f')) return false;
  return true;
}
// Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole string is returned.
String baseName(const String& p) { return p.substr(p.rfind('/') + 1); }
// Predicts the name made from a known draw, so it has to stay in step with the format of the code
// under test: templ "d" and 0xab give "d-00000000000000ab".
String hexName(const String& templ, strata::Word64 x) {
  char b[20];
  std::snprintf(b, sizeof b, "-%016llx", static_cast<unsigned long long>(x));
  return templ + b;
}

class TempFs : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this must be a writable array, and root_ may be
    // copied from it only after the call.
    char t[] = "/tmp/strata-temp-test-XXXXXX";
    ASSERT_NE(::mkdtemp(t), nullptr);
    root_ = t;
    // A fixed mask keeps the permission checks independent of the environment; umask returns the
    // previous mask, which TearDown puts back.
    oldMask_ = ::umask(022);
  }
  // Write permission on the root is restored before the removal, since a test that ends early
  // could leave it at 0500 and its entries could then not be deleted.
  void TearDown() override {
    ::umask(oldMask_);
    ::chmod(root_.c_str(), 0700);
    strata::removeDirectoryRecursive(root_);
  }
  String root_;
  mode_t oldMask_ = 0;
};

TEST_F(TempFs, DirectoryNamesAndModes) {
  for (mode_t mask : {mode_t(022), mode_t(077), mode_t(0)}) {
    ::umask(mask);
    String d = runIO(createTempDirectory(root_, "abc"));
    EXPECT_EQ(d.substr(0, root_.size() + 1), root_ + "/");
    EXPECT_TRUE(hasShape(baseName(d), "abc", "")) << d;
    EXPECT_EQ(baseName(d).size(), 20u);
    // None of the three masks touches the owner's bits, so 0700 is expected each time, even with
    // mask 0, where nothing is filtered.
    EXPECT_EQ(modeOf(d), 0700u & ~unsigned(mask)) << std::oct << mask;
  }
  ::umask(0277);  // the mask can take away even the owner's bits
  // 0700 without the bits of 0277 is 0500: the owner loses write permission.
  EXPECT_EQ(modeOf(runIO(createTempDirectory(root_, "m"))), 0500u);
}

TEST_F(TempFs, EachNameTakesOneGeneratorStep) {
  // Reading the generator does not advance it, so x is the very value the next creation will draw.
  strata::StdGen g = strata::getStdGen();
  auto [x, next] = strata::genWord64(g);
  String d = runIO(createTempDirectory(root_, ""));
  EXPECT_EQ(baseName(d), hexName("", x));  // leading zeros kept: always 16 digits
  // Equality with next shows that exactly one value was drawn, no more.
  EXPECT_EQ(strata::getStdGen(), next);
}

TEST_F(TempFs, FileNamesAndModes) {
  for (mode_t mask : {mode_t(022), mode_t(077)}) {
    ::umask(mask);
    String kept = runIO(emptyTempFile(root_, "t.txt"));
    EXPECT_TRUE(hasShape(baseName(kept), "t", ".txt")) << kept;
    // Both masks clear only group and other bits, which 0600 does not have, so the mode stays the
    // same.
    EXPECT_EQ(modeOf(kept), 0600u);
    runIO(withTempFile(root_, "t.txt", [&](const String& p, const Handle&) {
      return strata::io([&, p] { EXPECT_EQ(modeOf(p), 0600u); });
    }));
    auto [p, h] = runIO(openNewBinaryFile(root_, "b.bin"));
    // Here the mask does matter: 0666 becomes 0644 under 022 and 0600 under 077.
    EXPECT_EQ(modeOf(p), 0666u & ~unsigned(mask));
    strata::hClose(h);
  }
}

TEST_F(TempFs, ExistingNameIsDrawnAgain) {
  // Steps a copy of the generator twice to learn the first two draws. The name from x is then
  // occupied, so the creation must fall through to y.
  strata::StdGen g = strata::getStdGen();
  auto [x, g1] = strata::genWord64(g);
  auto [y, g2] = strata::genWord64(g1);
  String taken = root_ + "/" + hexName("d", x);
  strata::createDirectory(taken, 0755);
  std::ofstream(taken + "/keep") << "mine";
  String d = runIO(createTempDirectory(root_, "d"));
  EXPECT_EQ(d, root_ + "/" + hexName("d", y));
  EXPECT_EQ(contents(taken + "/keep"), "mine");  // the existing entry untouched
  EXPECT_EQ(modeOf(taken), 0755u);
  // Two draws were used, one for the collision and one for the success.
  EXPECT_EQ(strata::getStdGen(), g2);
}

TEST_F(TempFs, RetriesStopAfterAHundred) {
  strata::StdGen g = strata::getStdGen();
  strata::StdGen s = g;
  // Occupies the names of the next 100 draws, which are worked out on the copy s; s ends as the
  // state after the hundredth draw.
  for (int i = 0; i < 100; ++i) {
    auto [x, n] = strata::genWord64(s);
    strata::createDirectory(root_ + "/" + hexName("full", x), 0700);
    s = n;
  }
  // Puts the generator back at g, so the first attempt meets the first occupied name.
  strata::setStdGen(g);
  try {
    runIO(createTempDirectory(root_, "full"));
    ADD_FAILURE() << "no error";
  } catch (const strata::IOException& e) {
    EXPECT_EQ(e.ioeType(), strata::IOErrorType::AlreadyExists);
  }
  // Exactly 100 names were drawn: a further attempt would have moved the generator past s and
  // found a free name.
  EXPECT_EQ(strata::getStdGen(), s);
}

TEST_F(TempFs, OtherFailuresRaiseAtOnce) {
  strata::StdGen g = strata::getStdGen();
  try {
    runIO(createTempDirectory(root_ + "/missing/parent", "x"));
    ADD_FAILURE() << "no error";
  } catch (const strata::IOException& e) {
    EXPECT_EQ(e.ioeType(), strata::IOErrorType::NoSuchThing);
  }
  EXPECT_EQ(strata::getStdGen(), strata::genWord64(g).second);  // one attempt only
  // The superuser is not held back by permission bits, so this part would fail when run as root.
  // Mode 0500 leaves the directory readable but allows no new entries.
  if (::geteuid() != 0) {
    ::chmod(root_.c_str(), 0500);
    EXPECT_THROW(runIO(createTempDirectory(root_, "x")), strata::IOException);
    EXPECT_THROW(runIO(emptyTempFile(root_, "x")), strata::IOException);
    ::chmod(root_.c_str(), 0700);
  }
  EXPECT_THROW(runIO(writeTempFile(root_ + "/missing", "f", "x")), strata::IOException);
}

TEST_F(TempFs, FilesThatStay) {
  String empty = runIO(emptyTempFile(root_, "e"));
  EXPECT_EQ(contents(empty), "");
  String w = runIO(writeTempFile(root_, "w.txt", "two\nlines"));
  EXPECT_EQ(contents(w), "two\nlines");  // no line break added
  EXPECT_EQ(contents(runIO(writeTempFile(root_, "w.txt", ""))), "");
  EXPECT_TRUE(exists(empty) && exists(w));
}

// A text the write cannot finish (past the file-size limit, its signal
// ignored so that the write fails instead of ending the process): the
// write's error is raised and no partial file is left.
TEST_F(TempFs, FailedWriteLeavesNoFile) {
  // The limit and the signal disposition belong to the whole process, so both are saved here and
  // restored before the checks, whether or not the write throws.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // The text of 5000 bytes cannot fit in 1000, so the write is sure to fail. Only the soft limit
  // is lowered, which lets the process raise it again.
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // Stays empty if nothing is thrown, so the comparison below also catches a write that wrongly
  // succeeds.
  std::optional<strata::IOErrorType> kind;
  try {
    runIO(writeTempFile(root_, "big.txt", String(5000, 'x')));
  } catch (const strata::IOException& e) {
    kind = e.ioeType();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(kind, std::optional(strata::IOErrorType::ResourceExhausted));
  // The fixture starts with an empty root, so any entry found here was left by the failed write.
  EXPECT_TRUE(std::filesystem::is_empty(root_.c_str())) << "a partial file stays";
  EXPECT_EQ(contents(runIO(writeTempFile(root_, "small.txt", String(500, 'y')))), String(500, 'y'));
}

TEST_F(TempFs, SystemFormsUseTheCanonicalTemporaryDirectory) {
  strata::createDirectory(root_ + "/real", 0700);
  ASSERT_EQ(::symlink((root_ + "/real").c_str(), (root_ + "/link").c_str()), 0);
  const char* old = std::getenv("TMPDIR");
  // Copied before setenv, which may invalidate the pointer from getenv. Afterwards old is only
  // tested for null, to tell an unset variable from an empty one.
  String saved = old ? old : "";
  ::setenv("TMPDIR", (root_ + "/link/.").c_str(), 1);
  // TMPDIR goes through a link and a trailing "/.", both of which must be resolved. The root is
  // canonicalized as well, since /tmp may itself be a link.
  String canon = strata::canonicalizePath(root_) + "/real";
  EXPECT_EQ(runIO(getCanonicalTemporaryDirectory()), canon);
  String f = runIO(emptySystemTempFile("s"));
  String w = runIO(writeSystemTempFile("s", "x"));
  // The actions return their own path, so the test can check where the entry was after the bracket
  // has removed it.
  String d = runIO(withSystemTempDirectory("s", [](const String& p) { return strata::io([p] { return p; }); }));
  String t = runIO(withSystemTempFile("s", [](const String& p, const Handle&) { return strata::io([p] { return p; }); }));
  if (old)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  // The slash is part of the compared prefix, so a sibling whose name merely begins with "real"
  // would not pass.
  for (const String& p : {f, w, d, t}) EXPECT_EQ(p.substr(0, canon.size() + 1), canon + "/") << p;
  EXPECT_TRUE(exists(f) && exists(w));
  EXPECT_FALSE(exists(d) || exists(t));
}

TEST_F(TempFs, DirectoryBracketRemovesEverything) {
  std::ofstream(root_ + "/outside") << "keep";
  String seen;
  Int got = runIO(withTempDirectory(root_, "b", [&](const String& d) {
    return strata::io([&, d] {
      // The path is copied out because the directory is gone by the time it is checked.
      seen = d;
      strata::createDirectory(d + "/sub", 0700);
      strata::createDirectory(d + "/sub/deeper", 0700);
      std::ofstream(d + "/sub/deeper/f") << "x";
      std::ofstream(d + "/g") << "y";
      EXPECT_EQ(::symlink((root_ + "/outside").c_str(), (d + "/link").c_str()), 0);
      // This link points at the root that holds the bracket's own directory; a removal that
      // followed it would delete "outside" and everything beside it.
      EXPECT_EQ(::symlink(root_.c_str(), (d + "/sub/dirlink").c_str()), 0);
      return Int(7);
    });
  }));
  EXPECT_EQ(got, 7);
  EXPECT_FALSE(exists(seen));
  EXPECT_EQ(contents(root_ + "/outside"), "keep");  // links removed, never followed
  EXPECT_TRUE(exists(root_));
}

// Not an IOException, so it stands for a failure that the clean-up's error handling has nothing to
// do with.
struct Boom : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Covers both kinds of exception, a foreign one and an IOException. Each must reach the caller
// unchanged, with the directory or file removed on the way.
TEST_F(TempFs, BracketsCleanUpOnException) {
  String d, f;
  try {
    runIO(withTempDirectory(root_, "x", [&](const String& p) {
      return strata::io([&, p]() -> Unit {
        d = p;
        std::ofstream(p + "/f") << "x";
        throw Boom("from the action");
      });
    }));
    ADD_FAILURE() << "no exception";
  } catch (const Boom& e) {
    EXPECT_STREQ(e.what(), "from the action");
  }
  EXPECT_FALSE(exists(d));
  try {
    runIO(withTempFile(root_, "x", [&](const String& p, const Handle& h) {
      return strata::io([&, p, h]() -> Unit {
        f = p;
        strata::hPutStr(h, "data");
        // The same type as the errors ignored during removal, which shows that only the removal's
        // own errors are dropped.
        throw strata::userError("in use");
      });
    }));
    ADD_FAILURE() << "no exception";
  } catch (const strata::IOException& e) {
    EXPECT_EQ(e.ioeDescription(), "in use");  // an I/O error of the action is not swallowed
  }
  EXPECT_FALSE(exists(f));
}

TEST_F(TempFs, ActionMayRemoveWhatItWasGiven) {
  String d = runIO(withTempDirectory(root_, "gone", [](const String& p) {
    return strata::io([p] {
      // The clean-up then finds nothing to remove; that error is ignored and p still comes back as
      // the result.
      strata::removeDirectoryRecursive(p);
      return p;
    });
  }));
  EXPECT_FALSE(exists(d));
  String f = runIO(withTempFile(root_, "gone", [](const String& p, const Handle&) {
    return strata::io([p] {
      strata::removeFile(p);
      return p;
    });
  }));
  EXPECT_FALSE(exists(f));
  String moved = root_ + "/moved";
  runIO(withTempFile(root_, "mv", [&](const String& p, const Handle& h) {
    return strata::io([&, p, h] {
      strata::hPutStr(h, "z");
      // The open handle follows the file, not its name, so "z" ends up in the moved file when the
      // bracket closes the handle. Removing the old name then fails quietly.
      EXPECT_EQ(::rename(p.c_str(), moved.c_str()), 0);
    });
  }));
  EXPECT_EQ(contents(moved), "z");
}

// An action that puts something else in the place of what it was given
// (a file for the directory, a directory for the file) still returns its
// result: the removal's input/output error (not a directory, is a
// directory) is ignored, and what the action made stays. Its own exception
// is never hidden by such an error.
TEST_F(TempFs, ActionMayReplaceWhatItWasGiven) {
  String d = runIO(withTempDirectory(root_, "swap", [](const String& p) {
    return strata::io([p] {
      strata::removeDirectoryRecursive(p);
      writeFile(p, "now a file");
      return p;
    });
  }));
  EXPECT_EQ(contents(d), "now a file");
  String f = runIO(withTempFile(root_, "swap", [](const String& p, const Handle&) {
    return strata::io([p] {
      strata::removeFile(p);
      // A directory now stands under the file's name, and it is not empty, so removing it as a
      // file cannot succeed.
      EXPECT_EQ(::mkdir(p.c_str(), 0700), 0);
      writeFile(p + "/inside", "x");
      return p;
    });
  }));
  EXPECT_EQ(contents(f + "/inside"), "x");
  String thrown;
  try {
    runIO(withTempDirectory(root_, "swapthrow", [&](const String& p) {
      return strata::io([&, p]() -> Unit {
        thrown = p;
        strata::removeDirectoryRecursive(p);
        writeFile(p, "");
        throw Boom("from the action");
      });
    }));
    ADD_FAILURE() << "no exception";
  } catch (const Boom& e) {
    EXPECT_STREQ(e.what(), "from the action");
  }
  EXPECT_TRUE(exists(thrown));
}

TEST_F(TempFs, CloseFailureIsRaisedAndTheFileStays) {
  String f;
  try {
    runIO(withTempFile(root_, "c", [&](const String& p, const Handle& h) {
      return strata::io([&, p, h] {
        f = p;
        // The descriptor goes behind the handle's back, so closing it fails.
        int fd = strata::HandleLock("test", h).fd();
        ::close(fd);
      });
    }));
    ADD_FAILURE() << "no error";
  } catch (const strata::IOException& e) {
    // The location shows that the error comes from the close and not from the removal.
    EXPECT_EQ(e.ioeLocation(), "hClose");
  }
  // The clean-up closes first and removes second, so a failing close means the removal is never
  // reached.
  EXPECT_TRUE(exists(f));
}

TEST_F(TempFs, TemplatesNameAnEntryOfTheDirectory) {
  // A NUL would end the name early (the entry made differs from the path
  // given back) and a "/" reaches outside the directory: both are refused
  // before anything is made or drawn.
  using Make = std::function<void(const String&, const String&)>;
  auto unit = [](const String&, const Handle&) { return strata::io([] {}); };
  // Each entry point is wrapped to the same signature, so every bad input below can be run against
  // every one of them.
  struct Op {
    const char* name;
    Make make;
  } ops[] = {
      {"createTempDirectory", [](const String& d, const String& t) { runIO(createTempDirectory(d, t)); }},
      {"withTempDirectory",
       [](const String& d, const String& t) {
         runIO(withTempDirectory(d, t, [](const String&) { return strata::io([] {}); }));
       }},
      {"emptyTempFile", [](const String& d, const String& t) { runIO(emptyTempFile(d, t)); }},
      {"writeTempFile", [](const String& d, const String& t) { runIO(writeTempFile(d, t, "x")); }},
      {"withTempFile", [&](const String& d, const String& t) { runIO(withTempFile(d, t, unit)); }},
      {"openNewBinaryFile", [](const String& d, const String& t) { strata::hClose(runIO(openNewBinaryFile(d, t)).second); }},
  };
  const String sub = root_ + "/sub";
  strata::createDirectory(sub, 0700);
  // Strings with a NUL need an explicit length, because building them from the literal alone would
  // stop at the NUL: String("ab\0cd", 5) keeps all five characters. In the last entry the template
  // is fine and the directory holds the NUL.
  struct Bad {
    String dir, templ;
  } bads[] = {
      {sub, String("ab\0cd", 5)}, {sub, String("f\0../x", 6)}, {sub, String("\0", 1)},
      {sub, "../x"},               {sub, "a/b"},                 {sub, root_ + "/abs"},
      {sub + String("\0x", 2), "t"},
  };
  auto entries = [](const String& dir) {
    std::vector<String> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    return names;
  };
  for (const Op& op : ops) {
    for (const Bad& b : bads) {
      // The size is printed because c_str() shows a template only up to its first NUL.
      SCOPED_TRACE(String(op.name) + " on " + std::to_string(b.templ.size()) + " bytes: " + b.templ.c_str());
      strata::StdGen g = strata::getStdGen();
      try {
        op.make(b.dir, b.templ);
        ADD_FAILURE() << "no error";
      } catch (const strata::IOException& e) {
        EXPECT_EQ(e.ioeType(), strata::IOErrorType::InvalidArgument);
      }
      // An unchanged generator proves that the arguments were refused before a name was drawn.
      EXPECT_EQ(strata::getStdGen(), g);
      EXPECT_EQ(entries(sub).size(), 0u);
      // The root is checked too, since a template such as "../x" would place its entry beside sub,
      // not in it.
      EXPECT_EQ(entries(root_), std::vector<String>{"sub"});
    }
    // and the next call is as good as ever
    EXPECT_NO_THROW(op.make(sub, "fine"));
    // Empties sub again, so the next operation's check for zero entries starts from a clean
    // directory.
    for (const auto& e : std::filesystem::directory_iterator(sub)) std::filesystem::remove_all(e.path());
  }
}

TEST_F(TempFs, ConcurrentCreatorsGetDistinctNames) {
  std::vector<String> names(8 * 20);
  // Sized in advance for 8 threads with 20 names each, so no thread makes the vector grow while
  // others write to it.
  std::vector<std::thread> ts;
  for (int t = 0; t < 8; ++t)
    ts.emplace_back([&, t] {
      // Each thread writes only its own slots, 0 to 19 for thread 0 and 140 to 159 for thread 7,
      // so the vector needs no lock.
      for (int i = 0; i < 20; ++i) names[std::size_t(t * 20 + i)] = runIO(createTempDirectory(root_, "c"));
    });
  // All threads must be joined before names is read.
  for (auto& t : ts) t.join();
  // A set drops duplicates, so a size of 160 means that no two creations returned the same path.
  EXPECT_EQ(std::set<String>(names.begin(), names.end()).size(), names.size());
}

}  // namespace test_temp_files
