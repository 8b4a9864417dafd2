#include "Data/Overlay/Internal.hpp"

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
}  // namespace detail

}  // namespace strata::overlay
