// Binary for versions: the branch as a list of Ints, then the tags as a list
// of strings (each a count, then the elements). Any numbers and tags are
// accepted; a negative count fails just after it.
//
//   runPut(put(makeVersion({1, 2})));   // count 2, 1, 2, count 0: 32 bytes
#pragma once

#include "strata/Data/Binary/Class.hpp"
#include "strata/Data/Version.hpp"

namespace strata::binary {

template <>
struct Binary<Version> : BinaryDefaults<Binary<Version>, Version> {
  static Put put(const Version& v);
  static Get<Version> get();
};

}  // namespace strata::binary
