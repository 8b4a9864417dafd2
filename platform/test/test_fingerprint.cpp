/*
 * Tests two small value types: fingerprints, which are hashes made of two words, and versions,
 * which are a numeric branch with text tags. The fingerprint tests cover the hex text and the
 * separation of similar inputs; the version tests cover printing, parsing and comparison.
 */
#include <gtest/gtest.h>

#include <set>

#include "strata/Kiln/Fingerprint.hpp"
#include "strata/Data/Version.hpp"

using namespace strata;

namespace test_fingerprint {

TEST(Fingerprint, TextIsBothWordsInHex) {
  EXPECT_EQ(show(Fingerprint(1, 2)), "00000000000000010000000000000002");
  EXPECT_EQ(show(Fingerprint(0xfedcba9876543210ULL, 0)), "fedcba98765432100000000000000000");
  EXPECT_EQ(show(fingerprint0), String(32, '0'));
}

TEST(Fingerprint, HashesSeparateInputs) {
  // Inputs that differ in one byte, in length only or at a block border.
  std::set<Fingerprint> seen;
  const char* inputs[] = {"", "a", "b", "ab", "ba", "abcdefgh", "abcdefgi", "abcdefgh\0", "Data.Maybe", "Data.Maybf"};
  // Lengths are given apart from the texts because the input ending in a zero byte has nine bytes,
  // which a C string length would cut to eight.
  std::size_t lens[] = {0, 1, 1, 2, 2, 8, 8, 9, 10, 10};
  for (std::size_t i = 0; i < std::size(inputs); ++i)
    EXPECT_TRUE(seen.insert(fingerprintString(std::string_view(inputs[i], lens[i]))).second) << i;
  EXPECT_EQ(fingerprintString("Data.Maybe"), fingerprintString(String("Data.Maybe")));
  Fingerprint f = fingerprintString("x"), g = fingerprintString("y");
  // Combining depends on order, and even a single fingerprint is hashed again rather than passed
  // through.
  EXPECT_NE(fingerprintFingerprints({f, g}), fingerprintFingerprints({g, f}));
  EXPECT_NE(fingerprintFingerprints({f}), f);
  EXPECT_NE(fingerprintFingerprints({}), fingerprintFingerprints({fingerprint0}));
}

TEST(Version, TextForms) {
  EXPECT_EQ(showVersion(makeVersion({1, 2, 3})), "1.2.3");
  EXPECT_EQ(showVersion(Version({1, 0}, {"rc", "x1"})), "1.0-rc-x1");
  EXPECT_EQ(showVersion(Version()), "");
  EXPECT_EQ(show(Version({1, 2}, {"a"})), "Version {versionBranch = [1,2], versionTags = [\"a\"]}");
  EXPECT_EQ(show(Just(Version({1}))), "Just (Version {versionBranch = [1], versionTags = []})");
}

TEST(Version, ParseGivesEveryPrefixTheFullOneLast) {
  auto rs = readp::readP_to_S(parseVersion(), "1.20-rc");
  // The three parses are 1, then 1.20, then 1.20 with the tag rc, each paired with the text it
  // left unread.
  ASSERT_EQ(rs.size(), 3u);
  EXPECT_EQ(rs[0].first, makeVersion({1}));
  EXPECT_EQ(rs[0].second, ".20-rc");
  EXPECT_EQ(rs.back().first, Version({1, 20}, {"rc"}));
  EXPECT_EQ(rs.back().second, "");
  EXPECT_TRUE(readp::readP_to_S(parseVersion(), "x1").empty());
  EXPECT_TRUE(readp::readP_to_S(parseVersion(), "-1").empty());
}

TEST(Version, EqualityIgnoresTagOrderOrderingIsNumeric) {
  EXPECT_EQ(Version({1}, {"a", "b"}), Version({1}, {"b", "a"}));
  EXPECT_NE(Version({1}, {"a"}), Version({1}, {}));
  EXPECT_NE(makeVersion({1, 0}), makeVersion({1}));
  // Components compare as numbers, so 2 comes before 10; as text, 1.10 would come first.
  EXPECT_LT(makeVersion({1, 2}), makeVersion({1, 10}));
  EXPECT_LT(makeVersion({1}), makeVersion({1, 0}));
  EXPECT_LT(makeVersion({-1}), makeVersion({0}));
  EXPECT_LT(Version({1}, {"a"}), Version({1}, {"b"}));
}

}  // namespace test_fingerprint
