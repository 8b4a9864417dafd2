/*
 * Wraps, appends, folds and shows text buffers. Appends that join units to existing contents go
 * through one helper, which first tries to claim the array's free tail and otherwise copies both
 * parts into a new block.
 */
#include "strata/Data/Scanbuffer/Text/Buffer.hpp"

#include <cstring>

#include "private/Data/Scanbuffer/Internal/Storage.hpp"

namespace strata::scanbuffer::text {

Buffer buffer(const Text& t) {
  return Buffer(::strata::text::arrayOf(t), t.offset(), t.lengthWord8(), t.lengthWord8(), 0);
}

namespace {
// len >= 0 code units at src, which the caller keeps alive, appended to b.
Buffer appendUnits(const Buffer& b, const Word8* src, Int len) {
  // Checked first because a negative length would inflate the room computed below: capacity 8 and
  // length -1 would give 9.
  if (b._len < 0) scanbuffer::detail::negativeAppend("append", 0, b._len);
  // Room is tested before the claim, since a claim advances the shared counter and would make b
  // stale. With length 4 and capacity 8, two units fit.
  if (len <= b._cap - b._len && scanbuffer::detail::claimInPlace(b._arr.owner(), b._arr.data(), b._off, b._len, b._gen, b._len + len)) {
    // The array was allocated writable by an append; only units past the
    // longest contents on it are written.
    Word8* dst = const_cast<Word8*>(b._arr.data()) + b._off + b._len;
    if (len > 0) std::memmove(dst, src, static_cast<std::size_t>(len));
    return Buffer(b._arr, b._off, b._len + len, b._cap, b._gen + 1);
  }
  scanbuffer::detail::Block nb = scanbuffer::detail::copyInto(b._arr.data() + b._off, b._len, src, len);
  // Generation 1 matches the counter copyInto stores, so this buffer can be extended in place
  // next.
  return Buffer(Array(std::move(nb.owner), nb.base), 8, b._len + len, nb.capacity, 1);
}
}  // namespace

Buffer append(const Buffer& b, const Array& arr, Int off, Int len) {
  if (off < 0 || len < 0) scanbuffer::detail::negativeAppend("append", off, len);
  return appendUnits(b, arr.data() + off, len);
}

Buffer pappend(const Buffer& b, const Text& t) {
  if (b._cap == 0) return buffer(t);
  return appendUnits(b, t.units(), t.lengthWord8());
}

Buffer sappend(const Buffer& a, const Buffer& b) {
  return scanbuffer::detail::combine(a, b, [](const Buffer& x, const Buffer& y) { return appendUnits(x, y._arr.data() + y._off, y._len); });
}

}  // namespace strata::scanbuffer::text

namespace strata {

scanbuffer::text::Buffer Monoid<scanbuffer::text::Buffer>::mconcat(const List<scanbuffer::text::Buffer>& xs) {
  // Folding "ab", "cd", "ef" copies once, to capacity 8, then adds "ef" in place.
  return scanbuffer::detail::foldFromFirst(xs, [](const auto& a, const auto& b) { return scanbuffer::text::sappend(a, b); });
}

void Show<scanbuffer::text::Buffer>::showsPrec(Int d, const scanbuffer::text::Buffer& b, String& out) {
  Show<::strata::text::Text>::showsPrec(d, scanbuffer::text::unbuffer(b), out);
}

}  // namespace strata
