// The support functions of the short text. Each walk is bounded by its
// buffer: valid UTF-8 gives the documented results, other bytes unspecified
// ones without reading outside [buf, buf + n).
#include <cstdint>
#include <cstring>

#include "strata/Data/Compactstring/Internal.hpp"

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

// UTF-8 validation as a shift-based automaton: each state is a bit offset
// into a 64-bit word, and the table entry of a byte holds, at each state's
// offset, the state that byte leads to. One step is a load that does not
// depend on the state and one shift, so the chain costs a cycle a byte and
// mixed text needs no branch per sequence.
namespace dfa {
// The states: a whole sequence behind, or the bytes still wanted and the
// range the next one must fall in.
enum : unsigned { Accept = 0, Reject = 6, Cont1 = 12, Cont2 = 18, Cont3 = 24, AfterE0 = 30, AfterED = 36,
                  AfterF0 = 42, AfterF4 = 48 };

constexpr std::uint64_t entry(unsigned b) {
  std::uint64_t e = 0;
  auto to = [&e](unsigned from, unsigned next) { e |= std::uint64_t(next) << from; };
  // Every state not named goes to Reject (the field of Reject included).
  for (unsigned s = 0; s <= AfterF4; s += 6) to(s, Reject);
  auto clear = [&e](unsigned from) { e &= ~(std::uint64_t(63) << from); };
  auto set = [&](unsigned from, unsigned next) { clear(from); to(from, next); };
  if (b < 0x80) {
    set(Accept, Accept);
  } else if (b < 0xC0) {
    set(Cont1, Accept);
    set(Cont2, Cont1);
    set(Cont3, Cont2);
    if (b >= 0xA0) set(AfterE0, Cont1);
    if (b < 0xA0) set(AfterED, Cont1);
    if (b >= 0x90) set(AfterF0, Cont2);
    if (b < 0x90) set(AfterF4, Cont2);
  } else if (b >= 0xC2 && b < 0xE0) {
    set(Accept, Cont1);
  } else if (b == 0xE0) {
    set(Accept, AfterE0);
  } else if (b == 0xED) {
    set(Accept, AfterED);
  } else if (b >= 0xE1 && b < 0xF0) {
    set(Accept, Cont2);
  } else if (b == 0xF0) {
    set(Accept, AfterF0);
  } else if (b >= 0xF1 && b < 0xF4) {
    set(Accept, Cont3);
  } else if (b == 0xF4) {
    set(Accept, AfterF4);
  }
  return e;
}

struct Table {
  std::uint64_t t[256];
  constexpr Table() : t() {
    for (unsigned b = 0; b < 256; ++b) t[b] = entry(b);
  }
};
constexpr Table table{};

inline std::uint64_t step(std::uint64_t s, std::uint8_t b) { return table.t[b] >> (s & 63); }

// The state after buf[0, n): Accept when the bytes are whole, valid sequences.
inline unsigned run(const std::uint8_t* buf, std::uint64_t n) {
  std::uint64_t s = Accept, i = 0;
  while (n - i >= 16) {
    // A run of ASCII between whole sequences goes 16 bytes at a time.
    if ((s & 63) == Accept && !((load64(buf + i) | load64(buf + i + 8)) & kHigh)) {
      i += 16;
      continue;
    }
    for (int k = 0; k < 16; ++k) s = step(s, buf[i + k]);
    i += 16;
    if ((s & 63) == Reject) return Reject;
  }
  for (; i < n; ++i) s = step(s, buf[i]);
  return unsigned(s & 63);
}
}  // namespace dfa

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

// The automaton answers the common case; text it does not accept goes
// through the sequence walk, which tells an invalid byte from a last
// sequence cut short.
std::int32_t compactstring_is_valid_utf8(const std::uint8_t* buf, std::uint64_t n) {
  if (dfa::run(buf, n) == dfa::Accept) return 0;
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
