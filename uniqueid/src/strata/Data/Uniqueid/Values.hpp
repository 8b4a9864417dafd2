// The UUID value without its other interfaces: the 128-bit value with its
// word, byte and field forms, its text form as a string, the builders, its
// text form (Show) and random version-4 UUIDs (Random). A program that parses,
// shows and draws UUIDs includes this header alone; the byte-string and text
// forms, the reader and the binary, hash, memory-layout, reflection and
// syntax interfaces are in Data/Uniqueid.hpp, which includes this one.
//
//   using namespace strata::uniqueid;
//   Maybe<UUID> u = fromString("123e4567-e89b-12d3-a456-426614174000");
//   auto [r, g] = strata::random<UUID>(strata::mkStdGen(1));   // version 4
//   String s = toString(r);
#pragma once

#include <array>
#include <bit>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#if defined(__SSE2__) && (defined(__x86_64__) || defined(_M_X64))
#include <emmintrin.h>
#endif

#include "strata/Basic.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Data/Uniqueid/Internal/Builder.hpp"
#include "strata/Fwd/Describe.hpp"
#include "strata/Fwd/Interfaces.hpp"
#include "strata/System/Random.hpp"

namespace strata::uniqueid {

// ---- the value and its word, byte and field forms -----------------------------------

class UUID {
 public:
  constexpr UUID() noexcept = default;  // nil
  constexpr UUID(Word64 w1, Word64 w2) noexcept : word1(w1), word2(w2) {}

  Word64 word1 = 0;  // bytes 0 to 7, byte 0 most significant
  Word64 word2 = 0;  // bytes 8 to 15, byte 8 most significant

  // Word 1 first, each word unsigned: the order of the bytes and of the texts.
  friend constexpr bool operator==(const UUID&, const UUID&) = default;
  friend constexpr std::strong_ordering operator<=>(const UUID&, const UUID&) = default;
};

inline constexpr UUID nil{0, 0};

constexpr bool null(const UUID& u) noexcept { return u.word1 == 0 && u.word2 == 0; }

constexpr std::pair<Word64, Word64> toWords64(const UUID& u) noexcept { return {u.word1, u.word2}; }
constexpr UUID fromWords64(Word64 a, Word64 b) noexcept { return UUID(a, b); }

constexpr std::tuple<Word32, Word32, Word32, Word32> toWords(const UUID& u) noexcept {
  return {Word32(u.word1 >> 32), Word32(u.word1), Word32(u.word2 >> 32), Word32(u.word2)};
}
constexpr UUID fromWords(Word32 a, Word32 b, Word32 c, Word32 d) noexcept {
  return UUID((Word64(a) << 32) | b, (Word64(c) << 32) | d);
}

// The eleven fields of the UUID standard, bytes 0 to 15 in order.
struct UnpackedUUID {
  Word32 time_low;
  Word16 time_mid;
  Word16 time_hi_and_version;
  Word8 clock_seq_hi_res;
  Word8 clock_seq_low;
  Word8 node_0;
  Word8 node_1;
  Word8 node_2;
  Word8 node_3;
  Word8 node_4;
  Word8 node_5;

  constexpr UnpackedUUID(Word32 tl, Word16 tm, Word16 thv, Word8 csh, Word8 csl, Word8 n0, Word8 n1, Word8 n2,
                         Word8 n3, Word8 n4, Word8 n5) noexcept
      : time_low(tl), time_mid(tm), time_hi_and_version(thv), clock_seq_hi_res(csh), clock_seq_low(csl),
        node_0(n0), node_1(n1), node_2(n2), node_3(n3), node_4(n4), node_5(n5) {}

  friend constexpr bool operator==(const UnpackedUUID&, const UnpackedUUID&) = default;
  friend constexpr auto operator<=>(const UnpackedUUID&, const UnpackedUUID&) = default;
};

STRATA_DATA_RECORD(UnpackedUUID, "uniqueid", "Data.Uniqueid.Internal.UnpackedUUID", "UnpackedUUID",
                   (time_low, time_mid, time_hi_and_version, clock_seq_hi_res, clock_seq_low, node_0, node_1,
                    node_2, node_3, node_4, node_5))

constexpr UnpackedUUID unpack(const UUID& u) noexcept {
  const Word64 a = u.word1, b = u.word2;
  return UnpackedUUID(Word32(a >> 32), Word16(a >> 16), Word16(a), Word8(b >> 56), Word8(b >> 48), Word8(b >> 40),
                      Word8(b >> 32), Word8(b >> 24), Word8(b >> 16), Word8(b >> 8), Word8(b));
}
constexpr UUID pack(const UnpackedUUID& f) noexcept {
  return UUID((Word64(f.time_low) << 32) | (Word64(f.time_mid) << 16) | f.time_hi_and_version,
              (Word64(f.clock_seq_hi_res) << 56) | (Word64(f.clock_seq_low) << 48) | (Word64(f.node_0) << 40) |
                  (Word64(f.node_1) << 32) | (Word64(f.node_2) << 24) | (Word64(f.node_3) << 16) |
                  (Word64(f.node_4) << 8) | f.node_5);
}

namespace detail {
// A word between host order and big-endian memory order.
constexpr Word64 bigEndian64(Word64 w) noexcept {
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(w);
  return w;
}
}  // namespace detail

// The UUID of 16 bytes at p, byte 0 first.
inline UUID fromBytes16(const Word8* p) noexcept {
  Word64 a, b;
  std::memcpy(&a, p, 8);
  std::memcpy(&b, p + 8, 8);
  return UUID(detail::bigEndian64(a), detail::bigEndian64(b));
}
// Stores the 16 bytes of u at p, byte 0 first.
inline void toBytes16(const UUID& u, Word8* p) noexcept {
  const Word64 a = detail::bigEndian64(u.word1), b = detail::bigEndian64(u.word2);
  std::memcpy(p, &a, 8);
  std::memcpy(p + 8, &b, 8);
}


// ---- text forms -------------------------------------------------------------------------

namespace detail {
// The value of a hexadecimal digit in either case, or -1.
inline constexpr std::array<signed char, 256> hexValue = [] {
  std::array<signed char, 256> t{};
  for (auto& x : t) x = -1;
  for (int i = 0; i < 10; ++i) t[std::size_t('0' + i)] = static_cast<signed char>(i);
  for (int i = 0; i < 6; ++i) {
    t[std::size_t('a' + i)] = static_cast<signed char>(10 + i);
    t[std::size_t('A' + i)] = static_cast<signed char>(10 + i);
  }
  return t;
}();

// The byte of the two digits at p[i], p[i + 1], or -1.
template <class C>
constexpr int hexByte(const C* p, std::size_t i) noexcept {
  const int hi = hexValue[static_cast<unsigned char>(p[i])], lo = hexValue[static_cast<unsigned char>(p[i + 1])];
  return (hi | lo) < 0 ? -1 : (hi << 4) | lo;
}

// The one parser behind every text form: exactly 36 bytes, "-" at 8, 13, 18
// and 23, a hexadecimal digit everywhere else. A byte outside ASCII is
// neither, so a character string with such a character fails as its bytes do.
// g++ vectorises the digit loop into stores and byte-wise reloads that
// cost more than the loop; the plain loop is what the peer's compiles to.
#if defined(__GNUC__) && !defined(__clang__)
#define STRATA_UUID_PLAIN_LOOP __attribute__((optimize("no-tree-slp-vectorize", "no-tree-loop-vectorize")))
#else
#define STRATA_UUID_PLAIN_LOOP
#endif
template <class C>
STRATA_UUID_PLAIN_LOOP constexpr Maybe<UUID> parseText(const C* p, std::size_t n) noexcept {
  if (n != 36 || p[8] != '-' || p[13] != '-' || p[18] != '-' || p[23] != '-') return Nothing;
  constexpr std::size_t at[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
  if (!std::is_constant_evaluated()) {
    // The bytes side by side, then two loads: no chain of shifts through
    // the words, no test per digit (a non-digit's table value has its top bit set).
    unsigned char bytes[16];
    unsigned bad = 0;
    for (std::size_t k = 0; k < 16; ++k) {
      const unsigned hi = static_cast<unsigned char>(hexValue[static_cast<unsigned char>(p[at[k]])]);
      const unsigned lo = static_cast<unsigned char>(hexValue[static_cast<unsigned char>(p[at[k] + 1])]);
      bad |= hi | lo;
      bytes[k] = static_cast<unsigned char>((hi << 4) | lo);
    }
    if (bad & 0x80) return Nothing;
    Word64 w0, w1;
    std::memcpy(&w0, bytes, 8);
    std::memcpy(&w1, bytes + 8, 8);
    if constexpr (std::endian::native == std::endian::little) {
      w0 = __builtin_bswap64(w0);
      w1 = __builtin_bswap64(w1);
    }
    return UUID(w0, w1);
  }
  Word64 w[2] = {0, 0};
  int bad = 0;
  for (std::size_t k = 0; k < 16; ++k) {
    const int b = hexByte(p, at[k]);
    bad |= b;
    w[k >> 3] = (w[k >> 3] << 8) | Word64(b & 0xFF);
  }
  if (bad < 0) return Nothing;
  return UUID(w[0], w[1]);
}

// The eight lower-case hexadecimal digits of x, most significant first, as
// the bytes of a word in memory order: each nibble is spread into a byte of
// its own, then all eight become digits at once.
inline Word64 hexDigits8(Word32 x) noexcept {
  Word64 v = x;
  v = ((v & 0xFFFF0000ULL) << 16) | (v & 0xFFFFULL);
  v = ((v & 0x0000FF000000FF00ULL) << 8) | (v & 0x000000FF000000FFULL);
  v = ((v & 0x00F000F000F000F0ULL) << 4) | (v & 0x000F000F000F000FULL);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  const Word64 letters = ((v + 0x0606060606060606ULL) >> 4) & 0x0101010101010101ULL;  // 1 where >= 10
  return v + 0x3030303030303030ULL + letters * ('a' - '0' - 10);
}

// The 32 digits of u as four words of eight, in memory order. With SSE2
// (every x86-64) all sixteen bytes are split and turned into digits at once.
inline std::array<Word64, 4> hexDigits32(const UUID& u) noexcept {
#if defined(__SSE2__) && (defined(__x86_64__) || defined(_M_X64))
  const __m128i bytes = _mm_set_epi64x(static_cast<long long>(__builtin_bswap64(u.word2)),
                                       static_cast<long long>(__builtin_bswap64(u.word1)));
  const __m128i nibble = _mm_set1_epi8(0x0f);
  const __m128i hi = _mm_and_si128(_mm_srli_epi16(bytes, 4), nibble), lo = _mm_and_si128(bytes, nibble);
  const auto digits = [](__m128i n) {
    const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(n, _mm_set1_epi8(9)), _mm_set1_epi8('a' - '0' - 10));
    return _mm_add_epi8(_mm_add_epi8(n, _mm_set1_epi8('0')), letter);
  };
  const __m128i a = digits(_mm_unpacklo_epi8(hi, lo)), b = digits(_mm_unpackhi_epi8(hi, lo));
  return {Word64(_mm_cvtsi128_si64(a)), Word64(_mm_cvtsi128_si64(_mm_unpackhi_epi64(a, a))),
          Word64(_mm_cvtsi128_si64(b)), Word64(_mm_cvtsi128_si64(_mm_unpackhi_epi64(b, b)))};
#else
  return {hexDigits8(Word32(u.word1 >> 32)), hexDigits8(Word32(u.word1)), hexDigits8(Word32(u.word2 >> 32)),
          hexDigits8(Word32(u.word2))};
#endif
}

// Writes the 36 characters of u at out, digits in lower case.
inline void writeText(const UUID& u, char* out) noexcept {
  const auto [d0, d1, d2, d3] = hexDigits32(u);
  std::memcpy(out, &d0, 8);
  std::memcpy(out + 9, &d1, 4);
  std::memcpy(out + 14, reinterpret_cast<const char*>(&d1) + 4, 4);
  std::memcpy(out + 19, &d2, 4);
  std::memcpy(out + 24, reinterpret_cast<const char*>(&d2) + 4, 4);
  std::memcpy(out + 28, &d3, 8);
  out[8] = out[13] = out[18] = out[23] = '-';
}
}  // namespace detail

String toString(const UUID& u);
// Characters, as UTF-8: a string that is not exactly the 36 characters of the
// form gives Nothing.
inline Maybe<UUID> fromString(std::string_view s) noexcept { return detail::parseText(s.data(), s.size()); }


namespace literals {
// A UUID literal; a text fromString would reject does not compile.
consteval UUID operator""_uuid(const char* s, std::size_t n) {
  Maybe<UUID> u = detail::parseText(s, n);
  if (!u) throw "not a UUID: 36 hexadecimal digits in groups of 8, 4, 4, 4 and 12 joined by '-'";
  return *u;
}
}  // namespace literals

// ---- builders -------------------------------------------------------------------------------

// Three bytes of a machine integer: its low 24 bits, most significant first.
struct ThreeByte {
  Int value;
  constexpr explicit ThreeByte(Int v) noexcept : value(v) {}
};

namespace detail {
// The UUID of 16 bytes with the version's low four bits in byte 6's high half
// and the variant bits 10 at the top of byte 8.
constexpr UUID stampBytes(Word8 v, const std::array<Word8, 16>& b) noexcept {
  Word64 w[2] = {0, 0};
  for (std::size_t i = 0; i < 16; ++i) {
    Word8 x = b[i];
    if (i == 6) x = Word8((x & 0x0F) | ((v << 4) & 0xFF));
    if (i == 8) x = Word8((x & 0x3F) | 0x80);
    w[i >> 3] = (w[i >> 3] << 8) | x;
  }
  return UUID(w[0], w[1]);
}
struct StampBytes {
  Word8 version;
  constexpr UUID operator()(const std::array<Word8, 16>& b) const noexcept { return stampBytes(version, b); }
};
}  // namespace detail

// The sink of 16 bytes that builds the UUID of version v from them.
constexpr ByteSink<16, 16, detail::StampBytes> buildFromBytes(Word8 v) noexcept {
  return ByteSink<16, 16, detail::StampBytes>(detail::StampBytes{v}, {});
}
// The same with the 16 bytes given at once.
template <class... B>
  requires(sizeof...(B) == 16 && (std::convertible_to<B, Word8> && ...))
constexpr UUID buildFromBytes(Word8 v, B... bs) noexcept {
  return detail::stampBytes(v, std::array<Word8, 16>{Word8(bs)...});
}
// Version v shifted whole into word 1 (above 15 it reaches time_mid), the
// variant bits 10 at the top of word 2.
constexpr UUID buildFromWords(Word8 v, Word32 w0, Word32 w1, Word32 w2, Word32 w3) noexcept {
  return UUID((Word64(w0) << 32) | (w1 & ~Word32(0xF000)) | (Word32(v) << 12),
              (Word64((w2 & 0x3FFFFFFF) | 0x80000000) << 32) | w3);
}

// The version-4 UUID of two 64-bit draws, a's bytes first.
constexpr UUID buildRandom(Word64 a, Word64 b) noexcept { return feed(feed(buildFromBytes(4), a), b); }

template <>
struct ByteSource<ThreeByte> {
  static constexpr std::size_t size = 3;
  static constexpr Word8 byte(const ThreeByte& x, std::size_t i) noexcept {
    return Word8((Word64(x.value) >> (8 * (2 - i))) & 0xFF);
  }
};

}  // namespace strata::uniqueid

namespace strata {

// The text form at every precedence, nothing around it (show(u) and the
// other free forms are in Text/Show.hpp).
template <>
struct Show<uniqueid::UUID> {
  static void showsPrec(Int, const uniqueid::UUID& u, String& out) {
    const std::size_t n = out.size();
    out.resize(n + 36);
    uniqueid::detail::writeText(u, out.data() + n);
  }
};

template <>
struct NFData<uniqueid::UUID> : NFDataPlain<uniqueid::UUID> {};

// Ranges are ignored: every draw is the version-4 UUID of two 64-bit draws,
// the first one's bytes first, as the stateful uniformM draws them from the
// same generator; randomRs is randoms.
template <>
struct Random<uniqueid::UUID> : RandomDefaults<Random<uniqueid::UUID>, uniqueid::UUID> {
  template <IsRandomGen G>
  static std::pair<uniqueid::UUID, G> random(const G& g) {
    auto [a, g1] = genWord64(g);
    auto [b, g2] = genWord64(g1);
    return {uniqueid::buildRandom(a, b), std::move(g2)};
  }
  template <IsRandomGen G>
  static std::pair<uniqueid::UUID, G> randomR(const std::pair<uniqueid::UUID, uniqueid::UUID>&, const G& g) {
    return random(g);
  }
};

}  // namespace strata
