#include "strata/Data/Scanbuffer/ByteString/FastSet.hpp"

#include <algorithm>
#include <vector>

#include "private/Data/Scanbuffer/Internal/CharClass.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"

namespace strata::scanbuffer::bytestring {

namespace {
constexpr Int cutOver = 8;

ByteString freshTable(Word8*& bits) {
  ByteString t = ByteString::create(32, bits);
  std::fill(bits, bits + 32, Word8(0));
  return t;
}
void setBit(Word8* bits, unsigned b) { bits[b >> 3] |= Word8(1u << (b & 7)); }
// Bisection over the n bytes at p, as unsigned values.
bool bisect(const Word8* p, Int n, Word8 w) {
  Int lo = 0, hi = n - 1;
  while (lo <= hi) {
    Int mid = lo + (hi - lo) / 2;
    if (p[mid] == w) return true;
    if (p[mid] < w)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return false;
}
}  // namespace

void FastSet::fill() {
  const Word8* p = fromSet_.data();
  Int n = fromSet_.length();
  auto put = [this](unsigned b) { bits_[b >> 6] |= Word64(1) << (b & 63); };
  if (form_ == Form::Table) {
    for (unsigned b = 0; b < 256; ++b)
      if (Int(b >> 3) < n && ((p[b >> 3] >> (b & 7)) & 1) != 0) put(b);
  } else if (std::is_sorted(p, p + n)) {
    // Bisection finds exactly the bytes present.
    for (Int i = 0; i < n; ++i) put(p[i]);
  } else {
    // Out of order (built by hand): what bisection answers.
    for (unsigned b = 0; b < 256; ++b)
      if (bisect(p, n, Word8(b))) put(b);
  }
}

FastSet set(const ByteString& bytes) {
  Int n = bytes.length();
  if (n < cutOver) {
    std::vector<Word8> v = bytes.unpack();
    std::sort(v.begin(), v.end());
    return Sorted(ByteString::pack(v));
  }
  Word8* bits;
  ByteString t = freshTable(bits);
  for (Int i = 0; i < n; ++i) setBit(bits, bytes[i]);
  return Table(std::move(t));
}

FastSet fromList(const List<Word8>& bytes) {
  std::vector<Word8> v;
  for (Word8 w : bytes) v.push_back(w);
  return set(ByteString::pack(v));
}

FastSet charClass(const String& description) {
  auto ranges = detail::classRanges(toChars(description));
  // The expanded list decides the form by its length with repeats; a range
  // of 256 or more characters covers every low byte, so it is never spelled out.
  Int total = 0;
  for (auto [lo, hi] : ranges) {
    total += Int(hi) - Int(lo) + 1;
    if (total >= cutOver) break;
  }
  if (total < cutOver) {
    std::vector<Word8> v;
    for (auto [lo, hi] : ranges)
      for (Char c = lo; c <= hi; ++c) v.push_back(Word8(c & 0xFF));
    return set(ByteString::pack(v));
  }
  Word8* bits;
  ByteString t = freshTable(bits);
  for (auto [lo, hi] : ranges) {
    if (Int(hi) - Int(lo) >= 255) {
      std::fill(bits, bits + 32, Word8(0xFF));
      break;
    }
    for (Char c = lo;; ++c) {
      setBit(bits, unsigned(c & 0xFF));
      if (c == hi) break;
    }
  }
  return Table(std::move(t));
}

}  // namespace strata::scanbuffer::bytestring

namespace strata {

void Show<scanbuffer::bytestring::FastSet>::showsPrec(Int, const scanbuffer::bytestring::FastSet& s, String& out) {
  if (s.isSorted()) {
    out += "FastSet Sorted ";
    Show<::strata::bytestring::ByteString>::showsPrec(0, s.fromSet(), out);
  } else {
    out += "FastSet Table";
  }
}

}  // namespace strata
