/*
 * Compares, prints and parses versions made of a branch of numbers and a list of tags. Comparison
 * works on sorted copies of the tags, so their order does not count there, while printing and
 * parsing keep it.
 */
#include "strata/Data/Version.hpp"

#include <algorithm>
#include <vector>

#include "strata/Data/Char.hpp"

namespace strata {

namespace {
std::vector<String> sortedTags(const Version& v) {
  std::vector<String> t(v.versionTags.begin(), v.versionTags.end());
  std::sort(t.begin(), t.end());
  return t;
}
}  // namespace

bool operator==(const Version& a, const Version& b) {
  return a.versionBranch == b.versionBranch && sortedTags(a) == sortedTags(b);
}

std::strong_ordering operator<=>(const Version& a, const Version& b) {
  // Tags are looked at only when the branches are equal.
  if (auto c = a.versionBranch <=> b.versionBranch; c != 0) return c;
  auto ta = sortedTags(a), tb = sortedTags(b);
  return std::lexicographical_compare_three_way(ta.begin(), ta.end(), tb.begin(), tb.end());
}

String showVersion(const Version& v) {
  String out;
  bool first = true;
  for (Int n : v.versionBranch) {
    if (!first) out.push_back('.');
    first = false;
    out += std::to_string(n);
  }
  // Tags print in stored order, so two equal versions can give different text, such as 1.2-a-b and
  // 1.2-b-a.
  for (const String& t : v.versionTags) {
    out.push_back('-');
    out += t;
  }
  return out;
}

readp::ReadP<Version> parseVersion() {
  using namespace readp;
  auto number = fmap(
      [](const String& ds) {
        // Digits beyond Int's range wrap, as reading an Int does.
        Word n = 0;
        // The sum runs in Word because overflow in a signed Int would be undefined.
        for (char c : ds) n = n * 10 + Word(c - '0');
        return Int(n);
      },
      munch1([](Char c) { return isDigit(c); }));
  auto branch = sepBy1(number, char_(U'.'));
  auto tag = then(char_(U'-'), munch1([](Char c) { return isAlphaNum(c); }));
  return liftA2(
      [](const std::vector<Int>& b, const std::vector<String>& t) {
        // The text 1.2-beta gives branch {1, 2} and tags {beta}; a version without tags gets an
        // empty list.
        return Version(List<Int>(b), List<String>(t));
      },
      branch, many(tag));
}

void Show<Version>::showsPrec(Int d, const Version& v, String& out) {
  if (d >= 11) out.push_back('(');
  out += "Version {versionBranch = ";
  strata::showList(v.versionBranch, out);
  out += ", versionTags = ";
  strata::showList(v.versionTags, out);
  out.push_back('}');
  if (d >= 11) out.push_back(')');
}

}  // namespace strata
