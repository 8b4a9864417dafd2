#include "Data/Compactstring.hpp"

namespace strata::compactstring {

namespace {
// The cut of splitAt n (or of splitAtEnd n), or -1 where the split gives
// (empty, t), -2 where it gives (t, empty).
Int cutFront(Int n, const ShortText& t) {
  if (n <= 0) return -1;
  Int o = Int(compactstring_index_ofs(t.data(), Word64(t.size()), Word64(n)));
  if (o == 0) return -1;
  return o >= t.size() ? -2 : o;
}
Int cutBack(Int n, const ShortText& t) {
  if (n <= 0) return -2;
  Int o = Int(compactstring_index_ofs_rev(t.data(), Word64(t.size()), Word64(n - 1)));
  return (o == 0 || o >= t.size()) ? -1 : o;
}
ShortText firstOf(Int o, const ShortText& t) { return o == -1 ? empty : o == -2 ? t : slice(t, 0, o); }
ShortText secondOf(Int o, const ShortText& t) { return o == -1 ? t : o == -2 ? empty : slice(t, o, t.size() - o); }
}  // namespace

// Each keeps one half of its split and never copies the other.
ShortText take(Int n, const ShortText& t) { return firstOf(cutFront(n, t), t); }
ShortText drop(Int n, const ShortText& t) { return secondOf(cutFront(n, t), t); }
ShortText takeEnd(Int n, const ShortText& t) { return secondOf(cutBack(n, t), t); }
ShortText dropEnd(Int n, const ShortText& t) { return firstOf(cutBack(n, t), t); }

}  // namespace strata::compactstring
