/*
 * Builds the one-byte readers for Bool, All, Any and Ordering, each created once, on first call,
 * from a range check and a failure message.
 */
#include "strata/Data/Binary/Class/Simple.hpp"

#include <string>

namespace strata::binary {

String couldNotMap(Word8 n, const char* what) {
  return "Could not map value " + std::to_string(unsigned(n)) + " to " + what;
}

namespace {
// The three callers share this check, so a bad byte read as All or Any is also reported as "Bool".
template <class T, class Wrap>
Get<T> boolLike(Wrap wrap) {
  return byteMapped<T>([wrap](Word8 w) -> Maybe<T> { return w < 2 ? Maybe<T>(wrap(w == 1)) : Nothing; },
                       [](Word8 w) { return couldNotMap(w, "Bool"); });
}
}  // namespace

Get<Bool> getBool() {
  static const Get<Bool> g = boolLike<Bool>([](Bool b) { return b; });
  return g;
}

Get<All> Binary<All>::get() {
  static const Get<All> g = boolLike<All>([](Bool b) { return All(b); });
  return g;
}

Get<Any> Binary<Any>::get() {
  static const Get<Any> g = boolLike<Any>([](Bool b) { return Any(b); });
  return g;
}

Get<Ordering> Binary<Ordering>::get() {
  // Undoes the + 1 of put: byte 0 gives Ordering(-1), byte 2 gives Ordering(1), 3 and above fail.
  static const Get<Ordering> g = byteMapped<Ordering>(
      [](Word8 w) -> Maybe<Ordering> { return w < 3 ? Maybe<Ordering>(Ordering(int(w) - 1)) : Nothing; },
      [](Word8 w) { return couldNotMap(w, "Ordering"); });
  return g;
}

}  // namespace strata::binary
