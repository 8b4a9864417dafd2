#include "strata/Data/Overlay/Internal.hpp"

#include "strata/Control/Exception.hpp"

namespace strata::overlay {

void oops(const String& text) {
  error("Data.Overlay: internal error: " + text,
        CallStack{{"error", SrcLoc{"overlay", "Data.Overlay.Internal", "src/Data/Overlay/Internal", 85, 8, 85, 13}}});
}

namespace detail {
// One error value, made on first use and raised again for every failure.
void hashMapMergeFailed() {
  static const ErrorCall failure = [] {
    try {
      oops("Overlay HashMap: merge");
    } catch (const ErrorCall& e) {
      return e;
    }
  }();
  throw failure;
}
void streamAlignImpossible() { patError("src/Data/Overlay/Internal:(746,25)-(748,43)|case"); }
}  // namespace detail

}  // namespace strata::overlay
