// Deep trees under a directory bracket: gone after it at every depth the
// file system allows, with a few descriptors and memory in proportion to
// the depth, never following the links inside; and a removal that cannot
// finish says so.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "strata/System/IO/Temp.hpp"
#include "strata/System/Directory.hpp"
#include "strata_test/HeapPeak.hpp"
#include "strata_test/SmallStack.hpp"

namespace test_temp_deep {

using namespace strata::temporary;
using strata::runIO;
using strata::String;

bool exists(const String& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}
String contents(const String& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The descriptors open now.
std::set<int> openFds() {
  std::set<int> fds;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') fds.insert(std::atoi(e->d_name));
    fds.erase(::dirfd(d));
    ::closedir(d);
  }
  return fds;
}

// Exactly `spare` new descriptors can be opened while it lives: a new one
// takes the lowest free number, and the limit is on the numbers.
class FdLimit {
 public:
  explicit FdLimit(int spare) {
    ::getrlimit(RLIMIT_NOFILE, &old_);
    std::set<int> open = openFds();
    int n = 0;
    for (int free = 0; free < spare; ++n)
      if (!open.count(n)) ++free;
    rlimit r = old_;
    r.rlim_cur = rlim_t(n);
    EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &r), 0);
  }
  ~FdLimit() { ::setrlimit(RLIMIT_NOFILE, &old_); }
  FdLimit(const FdLimit&) = delete;
  FdLimit& operator=(const FdLimit&) = delete;

 private:
  rlimit old_;
};

// A chain of `depth` directories "d" below top (deeper than a path can
// name, so made level by level through descriptors), a file every hundred
// levels, and at the bottom links to a directory outside and to the top.
void makeChain(const String& top, int depth, const String& outside) {
  int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  for (int i = 0; i < depth; ++i) {
    if (i % 100 == 0) ::close(::openat(fd, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_EQ(::mkdirat(fd, "d", 0700), 0) << i;
    int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    ASSERT_GE(next, 0) << i;
    fd = next;
  }
  EXPECT_EQ(::symlinkat(outside.c_str(), fd, "out"), 0);
  EXPECT_EQ(::symlinkat(top.c_str(), fd, "up"), 0);
  ::close(fd);
}

class TempDeep : public ::testing::Test {
 protected:
  void SetUp() override {
    char t[] = "/tmp/strata-temp-deep-XXXXXX";
    ASSERT_NE(::mkdtemp(t), nullptr);
    root_ = t;
    outside_ = root_ + "/outside";
    strata::createDirectory(outside_, 0700);
    std::ofstream(outside_ + "/keep") << "mine";
  }
  void TearDown() override { strata::removeDirectoryRecursive(root_); }
  String root_, outside_;
};

TEST_F(TempDeep, DeepTreesGoWithFewDescriptorsAndLinearMemory) {
  // 1x, 4x and 16x: the removal holds a name and an identity per level, so
  // 10^4 levels take a few MB where a path per level took hundreds.
  for (int depth : {625, 2500, 10000}) {
    SCOPED_TRACE(depth);
    String seen;
    std::size_t peak = 0;
    strata_test::onHostStack([&] {
      peak = strata_test::heapPeakDuring([&] {
        FdLimit limit(32);
        runIO(withTempDirectory(root_, "deep", [&](const String& d) {
          return strata::io([&, d] {
            seen = d;
            makeChain(d, depth, outside_);
          });
        }));
      });
    });
    EXPECT_FALSE(seen.empty());
    EXPECT_FALSE(exists(seen));
    EXPECT_EQ(contents(outside_ + "/keep"), "mine");  // the links went, not what they name
    if (strata_test::heapCounted()) {
      EXPECT_LT(peak, std::size_t(depth) * 1024 + (1 << 20)) << peak;
    }
  }
}

TEST_F(TempDeep, RemovalThatCannotFinishIsIgnored) {
  // Descriptors for the top and one level below it only: the removal meets
  // EMFILE part-way, an input/output error the clean-up ignores, so the
  // action's result comes back and the rest of the tree stays. (Two, not
  // one: the sanitizers' own checks need a pipe as the error passes.)
  String seen;
  std::optional<FdLimit> limit;
  strata::Int r = runIO(withTempDirectory(root_, "stuck", [&](const String& d) {
    return strata::io([&, d] {
      seen = d;
      makeChain(d, 3, outside_);
      limit.emplace(2);
      return strata::Int(7);
    });
  }));
  limit.reset();
  EXPECT_EQ(r, 7);
  EXPECT_TRUE(exists(seen));
  strata::removeDirectoryRecursive(seen);
  EXPECT_FALSE(exists(seen));
}

}  // namespace test_temp_deep
