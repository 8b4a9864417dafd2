// The support functions of the short text. Each walk is bounded by its
// buffer: valid UTF-8 gives the documented results, other bytes unspecified
// ones without reading outside [buf, buf + n).
#include <cstdint>
#include <cstring>

#include "strata/Data/Compactstring/Internal.hpp"
#include "strata/Data/Text/Validate.hpp"

using strata::compactstring::detail::decodeAt;
using strata::compactstring::detail::decodeBefore;
using strata::compactstring::detail::isCont;
using strata::compactstring::detail::leadLength;

namespace {

constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
using strata::compactstring::detail::load64;

// One code point back from m > 0, never below 0.
inline std::uint64_t stepBack(const std::uint8_t* buf, std::uint64_t m) {
  if (buf[m - 1] < 0x80 || m < 2) return m - 1;
  if (!isCont(buf[m - 2]) || m < 3) return m - 2;
  if (isCont(buf[m - 3])) return m < 4 ? 0 : m - 4;
  return m - 3;
}

}  // namespace

extern "C" {

std::uint64_t compactstring_length(const std::uint8_t* buf, std::uint64_t n) {
  return strata::compactstring::detail::countCodePoints(buf, n);
}

// Code point i starts at the i-th byte (from 0) that is not a continuation
// byte; whole words whose starts all come before it are skipped.
std::uint64_t compactstring_index_ofs(const std::uint8_t* buf, std::uint64_t n, std::uint64_t i) {
  if (n == 0 || i == 0) return 0;
  if (n <= i) return n;
  std::uint64_t m = 0, j = 0;
  for (; n - m >= 32; m += 32) {
    std::uint64_t starts = 32 - strata::compactstring::detail::continuations32(buf + m);
    if (j + starts > i) break;
    j += starts;
  }
  for (; n - m >= 8; m += 8) {
    std::uint64_t starts = 8 - strata::compactstring::detail::continuations(load64(buf + m));
    if (j + starts > i) break;
    j += starts;
  }
  for (; m < n; ++m) {
    if (isCont(buf[m])) continue;
    if (j == i) return m;
    ++j;
  }
  return n;
}

std::uint64_t compactstring_index_ofs_rev(const std::uint8_t* buf, std::uint64_t n, std::uint64_t i) {
  if (n <= i) return n;
  std::uint64_t m = n;
  for (;;) {
    m = stepBack(buf, m);
    if (i == 0) return m;
    --i;
    if (m <= i) return n;
  }
}

std::uint64_t compactstring_ofs_cp(const std::uint8_t* buf, std::uint64_t ofs) {
  strata::Int step;
  return decodeAt(buf + ofs, strata::Int(leadLength(buf[ofs])), 0, step);
}

std::uint64_t compactstring_ofs_cp_rev(const std::uint8_t* buf, std::uint64_t ofs) {
  if (ofs == 0) return ~std::uint64_t(0);
  strata::Int step;
  return decodeBefore(buf, strata::Int(ofs), step);
}

std::uint64_t compactstring_index_cp(const std::uint8_t* buf, std::uint64_t n, std::uint64_t i) {
  std::uint64_t o = compactstring_index_ofs(buf, n, i);
  if (o >= n) return ~std::uint64_t(0);
  strata::Int step;
  return decodeAt(buf, strata::Int(n), strata::Int(o), step);
}

std::uint64_t compactstring_index_cp_rev(const std::uint8_t* buf, std::uint64_t n, std::uint64_t i) {
  std::uint64_t o = compactstring_index_ofs_rev(buf, n, i);
  if (o >= n) return ~std::uint64_t(0);
  strata::Int step;
  return decodeAt(buf, strata::Int(n), strata::Int(o), step);
}

// The platform's validator answers the common case; text it does not
// accept goes through the sequence walk, which tells an invalid byte from a
// last sequence cut short.
std::int32_t compactstring_is_valid_utf8(const std::uint8_t* buf, std::uint64_t n) {
  if (strata::text::isValidUtf8(buf, std::size_t(n))) return 0;
  return strata::compactstring::detail::validateUtf8(buf, n);
}

std::uint64_t compactstring_ascii_length(const std::uint8_t* buf, std::uint64_t n) {
  std::uint64_t i = 0;
  if (n >= 8)
    for (std::uint64_t whole = n & ~std::uint64_t(7); i < whole; i += 8)
      if (load64(buf + i) & kHigh) break;
  while (i < n && buf[i] < 0x80) ++i;
  return i;
}

std::int32_t compactstring_is_ascii(const std::uint8_t* buf, std::uint64_t n) {
  std::uint64_t i = 0;
  for (std::uint64_t whole = n & ~std::uint64_t(7); i < whole; i += 8)
    if (load64(buf + i) & kHigh) return 0;
  // The tail byte by byte: the storage is not padded, so no whole-word load.
  for (; i < n; ++i)
    if (buf[i] & 0x80) return 0;
  return 1;
}

// The walk of the modified-UTF-8 functions: sequences by their lead bytes,
// ending at the first 00 byte wherever it stands, so that a sequence cut by
// the terminator is taken as the bytes before it.
std::int64_t compactstring_mutf8_strlen(const std::uint8_t* s) {
  std::int64_t pairs = 0, len = 0;
  bool surrogate = false;
  for (;;) {
    std::uint8_t b = s[len];
    if (b == 0) break;
    std::int64_t k = leadLength(b), have = 1;
    while (have < k && s[len + have] != 0) ++have;
    if (have == k) {
      if (b == 0xC0 && s[len + 1] == 0x80) ++pairs;
      if (b == 0xED && (s[len + 1] & 0x20)) surrogate = true;
    }
    len += have;
    if (have < k) break;
  }
  if (pairs == 0 && !surrogate) return len;
  return pairs - len;
}

void compactstring_mutf8_trans(const std::uint8_t* s, std::uint8_t* dst) {
  std::int64_t i = 0;
  for (;;) {
    std::uint8_t b = s[i];
    if (b == 0) return;
    std::int64_t k = leadLength(b), have = 1;
    while (have < k && s[i + have] != 0) ++have;
    if (have == k && b == 0xC0 && s[i + 1] == 0x80) {
      *dst++ = 0;
    } else if (have == k && b == 0xED && (s[i + 1] & 0x20)) {
      *dst++ = 0xEF;
      *dst++ = 0xBF;
      *dst++ = 0xBD;
    } else {
      std::memcpy(dst, s + i, std::size_t(have));
      dst += have;
    }
    i += have;
    if (have < k) return;
  }
}

}  // extern "C"
