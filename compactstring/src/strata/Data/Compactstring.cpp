#include "strata/Data/Compactstring.hpp"

namespace strata::compactstring {

namespace {
ShortText firstOf(Int o, const ShortText& t) { return o == -1 ? empty : o == -2 ? t : slice(t, 0, o); }
ShortText secondOf(Int o, const ShortText& t) { return o == -1 ? t : o == -2 ? empty : slice(t, o, t.size() - o); }
}  // namespace

// Each keeps one half of its split and never copies the other.
ShortText detail::takeSlow(Int n, const ShortText& t) { return firstOf(detail::cutFront(n, t), t); }
ShortText drop(Int n, const ShortText& t) { return secondOf(detail::cutFront(n, t), t); }
ShortText takeEnd(Int n, const ShortText& t) { return secondOf(detail::cutBack(n, t), t); }
ShortText dropEnd(Int n, const ShortText& t) { return firstOf(detail::cutBack(n, t), t); }

}  // namespace strata::compactstring
