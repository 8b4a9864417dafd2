// Version numbers: a branch of numbers (1.2.3) and a list of tags. showVersion
// gives "1.2.3-tag1-tag2"; parseVersion reads that form back.
//
//   Version v = makeVersion({1, 2, 3});
//   String s = showVersion(Version({1, 0}, {"rc"}));     // "1.0-rc"
//
// Equality ignores the order of the tags; ordering compares the branches
// number by number first (1.2 < 1.10), then the tags, sorted.
#pragma once

#include <compare>

#include "strata/Basic.hpp"
#include "strata/Data/List.hpp"
#include "strata/Text/ParserCombinators/ReadP.hpp"
#include "strata/Text/Show.hpp"

namespace strata {

class Version {
 public:
  Version() = default;
  Version(List<Int> branch, List<String> tags = {})
      : versionBranch(std::move(branch)), versionTags(std::move(tags)) {}
  List<Int> versionBranch;
  List<String> versionTags;

  friend bool operator==(const Version& a, const Version& b);
  friend std::strong_ordering operator<=>(const Version& a, const Version& b);
};

inline Version makeVersion(List<Int> branch) { return Version(std::move(branch)); }

// The numbers joined by '.', each tag after a '-'.
String showVersion(const Version& v);
// Numbers separated by '.', then any number of "-tag" (tags alphanumeric);
// every prefix that is a version is a reading.
readp::ReadP<Version> parseVersion();

// "Version {versionBranch = [1,2], versionTags = [\"x\"]}"
template <>
struct Show<Version> : ShowDefaults<Show<Version>, Version> {
  static void showsPrec(Int d, const Version& v, String& out);
};

}  // namespace strata
