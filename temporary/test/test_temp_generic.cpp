// The brackets over an action type other than plain IO: an environment
// carrier reads its environment inside the bracket, whose directory goes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "strata/System/IO/Temp.hpp"
#include "strata/Control/Monad/Trans/Reader.hpp"
#include "strata/System/Directory.hpp"

namespace test_temp_generic {

using namespace strata::temporary;
using strata::Int;
using strata::runIO;
using strata::String;
using strata::TyCon;
using strata::TyIO;

// Runs a temporary-directory bracket in a reader over IO, then checks both the result and what is
// left on disk. The fixture makes a fresh root before the test and removes it afterwards. The
// bracket's body records the path it was given, so the test can look for that directory once the
// action has run.
bool exists(const String& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

class TempGeneric : public ::testing::Test {
 protected:
  void SetUp() override {
    char t[] = "/tmp/strata-temp-generic-XXXXXX";
    ASSERT_NE(::mkdtemp(t), nullptr);
    root_ = t;
  }
  void TearDown() override { strata::removeDirectoryRecursive(root_); }
  String root_;
};

using Rd = TyCon<strata::ReaderT, Int, TyIO>;

TEST_F(TempGeneric, EnvironmentCarrierReadsItsEnvironment) {
  String seen;
  auto act = withTempDirectory(root_, "r", [&](const String& d) {
    // The action copies d because it runs after this callback has returned; seen is shared by
    // reference to outlive it.
    auto note = strata::liftIO<Rd>(strata::io([&, d] {
      seen = d;
      std::ofstream(d + "/f") << "x";
    }));
    return strata::Monad<Rd>::then(note, strata::asks<Int, TyIO>([](Int r) { return r * 10; }));
  });
  EXPECT_EQ(runIO(strata::runReaderT(act, Int(4))), 40);
  EXPECT_FALSE(seen.empty());
  EXPECT_FALSE(exists(seen));
}

}  // namespace test_temp_generic
