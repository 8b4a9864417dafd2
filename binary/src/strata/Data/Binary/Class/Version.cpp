/*
 * Writes a version's two lists back to back and rebuilds it from them.
 */
#include "strata/Data/Binary/Class/Version.hpp"

namespace strata::binary {

Put Binary<Version>::put(const Version& v) {
  return binary::seqRight(binary::putList(v.versionBranch), binary::putList(v.versionTags));
}

// Argument order in liftA2G is reading order, so it must follow put.
Get<Version> Binary<Version>::get() {
  static const Get<Version> g =
      liftA2G([](List<Int> branch, List<String> tags) { return Version(std::move(branch), std::move(tags)); },
              bindG(getCount(), [](Int64 n) { return getIntList(n); }), getList<String>());
  return g;
}

}  // namespace strata::binary
