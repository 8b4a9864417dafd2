#include "strata/Data/Binary/Put.hpp"

namespace strata::binary {

Put stimes(Int n, const Put& p) {
  if (n <= 0) error("stimes: positive multiplier expected");
  return Put(bytestring::concatBuilders(std::vector<Builder>(size_t(n), p.unPut().builder)));
}

}  // namespace strata::binary
