#include "strata/Data/Text/Validate.hpp"

#include <cstring>

#include "strata/CpuFeatures.hpp"

#if defined(STRATA_AVX2_DISPATCH)
#include <immintrin.h>
#endif

namespace strata::text {
// Named within the file's namespace: a unity build puts other sources of the
// platform beside this one.
namespace {
namespace validate {

constexpr std::uint64_t kHigh = 0x8080808080808080ULL;

inline std::uint64_t load64(const std::uint8_t* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// The scalar path: a shift-based automaton. Each state is a bit offset into
// a 64-bit word, and the table entry of a byte holds, at each state's
// offset, the state that byte leads to. A step is a load that does not
// depend on the state and one shift, so the chain costs a cycle a byte and
// mixed text needs no branch per sequence.
namespace dfa {
// A whole sequence behind, or the bytes still wanted and the range the next
// one must fall in.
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

bool run(const std::uint8_t* buf, std::size_t n) {
  std::uint64_t s = Accept;
  std::size_t i = 0;
  while (n - i >= 16) {
    // A run of ASCII between whole sequences goes 16 bytes at a time.
    if ((s & 63) == Accept && !((load64(buf + i) | load64(buf + i + 8)) & kHigh)) {
      i += 16;
      continue;
    }
    for (int k = 0; k < 16; ++k) s = step(s, buf[i + k]);
    i += 16;
    if ((s & 63) == Reject) return false;
  }
  for (; i < n; ++i) s = step(s, buf[i]);
  return (s & 63) == Accept;
}
}  // namespace dfa

// The vector paths look at every byte beside the three before it. What a
// byte and the one before it can do wrong depends only on three nibbles:
// the high and the low nibble of the byte before and the high nibble of the
// byte itself. Three tables of 16 give, for each nibble, the set of faults
// it allows; their AND is the set of faults the pair commits.
namespace pairs {
enum : std::uint8_t {
  kShort = 0x01,      // a lead byte, then no continuation byte
  kLong = 0x02,       // an ASCII byte, then a continuation byte
  kOverlong2 = 0x04,  // C0, C1: a two-byte form of an ASCII character
  kOverlong3 = 0x08,  // E0 80..9F: a three-byte form of a shorter one
  kSurrogate = 0x10,  // ED A0..BF: U+D800..U+DFFF
  kOverlong4 = 0x20,  // F0 80..8F: a four-byte form of a shorter one
  kTooLarge = 0x40,   // F4 90..BF: above U+10FFFF
  // Two continuation bytes in a row: right exactly where a three- or
  // four-byte lead stands two or three bytes back, so this bit is
  // compared with that rather than taken as a fault.
  kTwoConts = 0x80,
};
// Lead bytes F5..FF are tested on their own, not by the pairs.

struct Nibbles {
  std::uint8_t firstHigh[16], firstLow[16], secondHigh[16];
};
constexpr Nibbles nibbles() {
  Nibbles t{};
  for (unsigned h = 0; h < 16; ++h) {
    std::uint8_t f = 0;
    if (h < 8) f = kLong;
    else if (h < 12) f = kTwoConts;
    else f = kShort;
    if (h == 0xC) f |= kOverlong2;
    if (h == 0xE) f |= kOverlong3 | kSurrogate;
    if (h == 0xF) f |= kOverlong4 | kTooLarge;
    t.firstHigh[h] = f;
  }
  for (unsigned l = 0; l < 16; ++l) {
    std::uint8_t f = kShort | kLong | kTwoConts;
    if (l <= 1) f |= kOverlong2;
    if (l == 0) f |= kOverlong3 | kOverlong4;
    if (l == 0xD) f |= kSurrogate;
    if (l == 4) f |= kTooLarge;
    t.firstLow[l] = f;
  }
  for (unsigned h = 0; h < 16; ++h) {
    std::uint8_t f = kOverlong2;
    if (h < 8 || h >= 12) f |= kShort;
    else f |= kLong | kTwoConts;
    if (h == 8 || h == 9) f |= kOverlong3;
    if (h == 0xA || h == 0xB) f |= kSurrogate;
    if (h == 8) f |= kOverlong4;
    if (h >= 9 && h <= 0xB) f |= kTooLarge;
    t.secondHigh[h] = f;
  }
  return t;
}
// Each table four times over, one copy for each 16-byte lane of a vector.
struct Lanes {
  alignas(64) std::uint8_t firstHigh[64];
  alignas(64) std::uint8_t firstLow[64];
  alignas(64) std::uint8_t secondHigh[64];
};
constexpr Lanes lanes() {
  Nibbles t = nibbles();
  Lanes l{};
  for (unsigned i = 0; i < 64; ++i) {
    l.firstHigh[i] = t.firstHigh[i % 16];
    l.firstLow[i] = t.firstLow[i % 16];
    l.secondHigh[i] = t.secondHigh[i % 16];
  }
  return l;
}
constexpr Lanes kLanes = lanes();

// Bytes at most these at the last three places of a block leave no sequence
// open: no lead byte at the last, no three- or four-byte lead at the one
// before, no four-byte lead two before.
constexpr std::uint8_t kOpenLast = 0xBF, kOpenSecond = 0xDF, kOpenThird = 0xEF;
// Subtracted with saturation, these leave bit 7 set exactly for a three- or
// four-byte lead (E0..FF) and a four-byte one (F0..FF).
constexpr std::uint8_t kThreeUp = 0xE0 - 0x80, kFourUp = 0xF0 - 0x80;
}  // namespace pairs

#if defined(STRATA_AVX2_DISPATCH)

#define STRATA_AVX2 [[gnu::target("avx2")]]
#define STRATA_AVX512 [[gnu::target("avx2,avx512f,avx512bw")]]

struct Avx2 {
  __m256i firstHigh, firstLow, secondHigh;
  __m256i prev, err, open;
};

STRATA_AVX2 inline __m256i table(const std::uint8_t* t) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(t)); }

// The faults of the 32 bytes of cur, before holding the 32 bytes ahead of it.
STRATA_AVX2 inline __m256i faults(const Avx2& s, __m256i before, __m256i cur) {
  const __m256i low = _mm256_set1_epi8(0x0F);
  // The bytes one, two and three places back: before's high half, then cur.
  __m256i back = _mm256_permute2x128_si256(before, cur, 0x21);
  __m256i p1 = _mm256_alignr_epi8(cur, back, 15);
  __m256i p2 = _mm256_alignr_epi8(cur, back, 14);
  __m256i p3 = _mm256_alignr_epi8(cur, back, 13);
  __m256i e = _mm256_shuffle_epi8(s.firstHigh, _mm256_and_si256(_mm256_srli_epi16(p1, 4), low));
  e = _mm256_and_si256(e, _mm256_shuffle_epi8(s.firstLow, _mm256_and_si256(p1, low)));
  e = _mm256_and_si256(e, _mm256_shuffle_epi8(s.secondHigh, _mm256_and_si256(_mm256_srli_epi16(cur, 4), low)));
  __m256i wanted = _mm256_or_si256(_mm256_subs_epu8(p2, _mm256_set1_epi8(char(pairs::kThreeUp))),
                                   _mm256_subs_epu8(p3, _mm256_set1_epi8(char(pairs::kFourUp))));
  wanted = _mm256_and_si256(wanted, _mm256_set1_epi8(char(0x80)));
  e = _mm256_xor_si256(e, wanted);
  return _mm256_or_si256(e, _mm256_subs_epu8(cur, _mm256_set1_epi8(char(0xF4))));
}

STRATA_AVX2 inline __m256i openAtEnd(__m256i b) {
  const __m256i most = _mm256_setr_epi8(
      char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF),
      char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF),
      char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF),
      char(0xFF), char(0xFF), char(pairs::kOpenThird), char(pairs::kOpenSecond), char(pairs::kOpenLast));
  return _mm256_subs_epu8(b, most);
}

// 64 bytes. A chunk of ASCII after whole sequences is fine as it stands; it
// only settles whether the chunk before left a sequence open.
STRATA_AVX2 inline bool chunk(Avx2& s, __m256i a, __m256i b) {
  if (_mm256_movemask_epi8(_mm256_or_si256(a, b)) == 0) {
    s.err = _mm256_or_si256(s.err, s.open);
    s.open = _mm256_setzero_si256();
    s.prev = b;
    return true;
  }
  s.err = _mm256_or_si256(s.err, _mm256_or_si256(faults(s, s.prev, a), faults(s, a, b)));
  s.open = openAtEnd(b);
  s.prev = b;
  return _mm256_testz_si256(s.err, s.err);
}

// The same over 64 bytes at a time; three-way logic folds the ANDs of the
// tables and the comparison of the continuation pairs.
struct Avx512 {
  __m512i firstHigh, firstLow, secondHigh;
  __m512i prev, err, open;
};

STRATA_AVX512 inline __m512i faults(const Avx512& s, __m512i before, __m512i cur) {
  const __m512i low = _mm512_set1_epi8(0x0F);
  // cur moved up by 16 bytes (before's last 16 first), then by 1 to 3 in each lane.
  __m512i back = _mm512_permutex2var_epi64(before, _mm512_setr_epi64(6, 7, 8, 9, 10, 11, 12, 13), cur);
  __m512i p1 = _mm512_alignr_epi8(cur, back, 15);
  __m512i p2 = _mm512_alignr_epi8(cur, back, 14);
  __m512i p3 = _mm512_alignr_epi8(cur, back, 13);
  __m512i a = _mm512_shuffle_epi8(s.firstHigh, _mm512_and_si512(_mm512_srli_epi16(p1, 4), low));
  __m512i b = _mm512_shuffle_epi8(s.firstLow, _mm512_and_si512(p1, low));
  __m512i c = _mm512_shuffle_epi8(s.secondHigh, _mm512_and_si512(_mm512_srli_epi16(cur, 4), low));
  __m512i e = _mm512_ternarylogic_epi32(a, b, c, 0x80);  // a & b & c
  __m512i wanted = _mm512_ternarylogic_epi32(_mm512_subs_epu8(p2, _mm512_set1_epi8(char(pairs::kThreeUp))),
                                             _mm512_subs_epu8(p3, _mm512_set1_epi8(char(pairs::kFourUp))),
                                             _mm512_set1_epi8(char(0x80)), 0xA8);  // (a | b) & c
  return _mm512_ternarylogic_epi32(e, wanted, _mm512_subs_epu8(cur, _mm512_set1_epi8(char(0xF4))),
                                   0xBE);  // (a ^ b) | c
}

alignas(64) constexpr std::uint8_t kOpenMost[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    pairs::kOpenThird, pairs::kOpenSecond, pairs::kOpenLast};

// 128 bytes, as the AVX2 chunk.
STRATA_AVX512 inline bool chunk(Avx512& s, __m512i a, __m512i b) {
  if (_mm512_movepi8_mask(_mm512_or_si512(a, b)) == 0) {
    s.err = _mm512_or_si512(s.err, s.open);
    s.open = _mm512_setzero_si512();
    s.prev = b;
    return true;
  }
  s.err = _mm512_ternarylogic_epi32(s.err, faults(s, s.prev, a), faults(s, a, b), 0xFE);  // a | b | c
  s.open = _mm512_subs_epu8(b, _mm512_load_si512(kOpenMost));
  s.prev = b;
  return _mm512_test_epi64_mask(s.err, s.err) == 0;
}

// The whole of 16 to 63 bytes is ASCII: before a vector path, which costs
// as much for a short text as for 128 bytes.
inline bool shortAscii(const std::uint8_t* p, std::size_t n) {
  std::uint64_t w = load64(p) | load64(p + 8) | load64(p + n - 16) | load64(p + n - 8);
  if (n > 32) w |= load64(p + 16) | load64(p + 24) | load64(p + n - 32) | load64(p + n - 24);
  return !(w & kHigh);
}

STRATA_AVX2 bool avx2(const std::uint8_t* p, std::size_t n) noexcept {
  Avx2 s;
  s.firstHigh = table(pairs::kLanes.firstHigh);
  s.firstLow = table(pairs::kLanes.firstLow);
  s.secondHigh = table(pairs::kLanes.secondHigh);
  s.prev = s.err = s.open = _mm256_setzero_si256();
  std::size_t i = 0;
  for (; n - i >= 64; i += 64) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32));
    if (!chunk(s, a, b)) return false;
  }
  // The rest in a zeroed chunk: the zeros after the end close nothing, so a
  // sequence cut short there is a fault like any other.
  alignas(32) std::uint8_t last[64] = {};
  if (n > i) std::memcpy(last, p + i, n - i);
  chunk(s, _mm256_load_si256(reinterpret_cast<const __m256i*>(last)),
        _mm256_load_si256(reinterpret_cast<const __m256i*>(last + 32)));
  return _mm256_testz_si256(s.err, s.err);
}

STRATA_AVX512 bool avx512(const std::uint8_t* p, std::size_t n) noexcept {
  Avx512 s;
  s.firstHigh = _mm512_load_si512(pairs::kLanes.firstHigh);
  s.firstLow = _mm512_load_si512(pairs::kLanes.firstLow);
  s.secondHigh = _mm512_load_si512(pairs::kLanes.secondHigh);
  s.prev = s.err = s.open = _mm512_setzero_si512();
  std::size_t i = 0;
  for (; n - i >= 128; i += 128) {
    if (!chunk(s, _mm512_loadu_si512(p + i), _mm512_loadu_si512(p + i + 64))) return false;
  }
  // The rest by masked loads, which read nothing past the end and give zeros
  // there: as in the AVX2 path, a sequence cut short is a fault.
  const std::size_t r = n - i;
  const __mmask64 ma = r >= 64 ? ~__mmask64(0) : (__mmask64(1) << r) - 1;
  __m512i a = _mm512_maskz_loadu_epi8(ma, p + i);
  __m512i b = r > 64 ? _mm512_maskz_loadu_epi8((__mmask64(1) << (r - 64)) - 1, p + i + 64) : _mm512_setzero_si512();
  chunk(s, a, b);
  return _mm512_test_epi64_mask(s.err, s.err) == 0;
}

// Asked once, when the library is loaded; a call before that (from another
// library's static initialiser) finds them false and takes the scalar path.
const bool kAvx512 = strata::platform::detail::cpuHasAvx512bw();
const bool kAvx2 = strata::platform::detail::cpuHasAvx2();

#endif  // STRATA_AVX2_DISPATCH

}  // namespace validate
}  // namespace

}  // namespace strata::text
namespace strata::platform::detail::text {
using namespace strata::text;

bool isValidUtf8Scalar(const std::uint8_t* p, std::size_t n) noexcept { return validate::dfa::run(p, n); }

bool isValidUtf8Avx2(const std::uint8_t* p, std::size_t n) noexcept {
#if defined(STRATA_AVX2_DISPATCH)
  if (strata::platform::detail::cpuHasAvx2()) return validate::avx2(p, n);
#endif
  return validate::dfa::run(p, n);
}

bool isValidUtf8Avx512(const std::uint8_t* p, std::size_t n) noexcept {
#if defined(STRATA_AVX2_DISPATCH)
  if (strata::platform::detail::cpuHasAvx512bw()) return validate::avx512(p, n);
#endif
  return validate::dfa::run(p, n);
}

}  // namespace strata::platform::detail::text
namespace strata::text {

bool isValidUtf8(const std::uint8_t* p, std::size_t n) noexcept {
  if (n < 16) return validate::dfa::run(p, n);
#if defined(STRATA_AVX2_DISPATCH)
  if (n < 64 && validate::shortAscii(p, n)) return true;
  if (validate::kAvx512) return validate::avx512(p, n);
  if (validate::kAvx2) return validate::avx2(p, n);
#endif
  return validate::dfa::run(p, n);
}

}  // namespace strata::text

#undef STRATA_AVX2
#undef STRATA_AVX512
