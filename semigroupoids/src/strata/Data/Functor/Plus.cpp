/*
 * Throws ErrorCall "zero" when IO's zero is run; control does not return.
 */
#include "strata/Data/Functor/Plus.hpp"

namespace strata::semigroupoids::detail {

void raiseZero() {
  SrcLoc site{"semigroupoids", "Data.Functor.Plus", "src/Data/Functor/Plus", 128, 10, 128, 15};
  throw ErrorCall("zero", CallStack{{"error", site}});
}

}  // namespace strata::semigroupoids::detail
