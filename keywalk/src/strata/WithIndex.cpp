/*
 * Builds the call-site records for the two "value used" errors and raises them outside the
 * header's templates.
 */
#include "strata/WithIndex.hpp"

namespace strata::keywalk::detail {

namespace {
CallStack site(Int line) {
  return CallStack{{"error", SrcLoc{"keywalk", "WithIndex", "src/WithIndex", line, 1, line, 1}}};
}
}  // namespace

void traversedValueUsed() { error("Traversed: value used", site(1)); }
void sequencedValueUsed() { error("Sequenced: value used", site(2)); }

}  // namespace strata::keywalk::detail
