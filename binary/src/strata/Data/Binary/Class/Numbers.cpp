/*
 * Writes and reads Integer, Natural, Float and Double. Integers have two forms: tag 0 with a
 * fixed-width value, or a nonzero tag, a sign byte (Integer only), an 8-byte count and that many
 * magnitude bytes, least significant first. A floating value is its mantissa in the Integer
 * format, then an 8-byte exponent. Each reader node first tries to parse the whole value from the
 * current chunk, moving the cursor only on success; otherwise it jumps to a reader built from
 * smaller ones, which starts again at the tag and can cross chunks.
 */
#include "strata/Data/Binary/Class/Numbers.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <type_traits>

namespace strata::binary {

namespace {

// The memcpy lets p be unaligned, as it is right after a one-byte tag.
inline void storeBE32(Word8* p, Word32 v) {
  v = __builtin_bswap32(v);
  std::memcpy(p, &v, 4);
}
inline void storeBE64(Word8* p, Word64 v) {
  v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}
inline Word64 loadBE64(const Word8* p) { return readers::loadBE<Word64>(p); }
inline Int32 loadBE32(const Word8* p) { return Int32(readers::loadBE<Word32>(p)); }

// The bytes of a magnitude below 2^64, least significant first; gives the count.
inline unsigned storeMagnitude(Word8* p, Word64 mag) {
  // Zero stores nothing and gives 0; 0x0102 stores 02 01 and gives 2. At most 8 bytes are written,
  // so p needs room for 8.
  unsigned k = 0;
  while (mag) {
    p[k++] = Word8(mag);
    mag >>= 8;
  }
  return k;
}

// The magnitude's bytes as a byte string, least significant first.
ByteString magnitudeString(const Integer& x) {
  if (x.isSmall()) {
    Int64 v = x.smallValue();
    // Negating in unsigned arithmetic keeps the smallest Int64 right: its magnitude 2^63 does not
    // fit an Int64.
    Word64 mag = v < 0 ? Word64(0) - Word64(v) : Word64(v);
    Word8 tmp[8];
    unsigned k = storeMagnitude(tmp, mag);
    return ByteString::copy(tmp, k);
  }
  mpz_srcptr z = x.bigMpz();
  // Base 2 sizes are exact, so this rounds the bit length up to whole bytes: 65 bits give (65 + 7)
  // / 8 = 9.
  Int n = Int((mpz_sizeinbase(z, 2) + 7) / 8);
  Word8* out;
  ByteString b = ByteString::create(n, out);
  size_t count = 0;
  mpz_export(out, &count, -1, 1, 0, 0, z);
  return b.take(Int(count));
}

// Tag, [sign,] count and value bytes of the large form.
Put putLarge(const Integer& x, bool withSign) {
  ByteString bytes = magnitudeString(x);
  // Room for the longest header: tag, sign and 8 count bytes.
  Word8 head[10];
  unsigned h = 0;
  head[h++] = 1;
  if (withSign) head[h++] = x.signum() > 0 ? 1 : 0xFF;
  storeBE64(head + h, Word64(bytes.length()));
  h += 8;
  // Short values go out with their header as one fixed write: up to 22 value bytes after a signed
  // header of 10, or 23 after an unsigned one of 9.
  if (h + bytes.length() <= 32) {
    Word8 all[32];
    std::memcpy(all, head, h);
    std::memcpy(all + h, bytes.data(), size_t(bytes.length()));
    return Put(fixedBytes(all, unsigned(h + bytes.length())));
  }
  return Put(bytestring::append(fixedBytes(head, h), builder::fromByteString(bytes)));
}

// The value bytes of the large form: k of them, gathered from as many chunks
// as they span, joined once. Input that ends first fails at its end, where
// the first missing byte would be.
Get<Integer> valueBytes(Int64 k, bool negative) {
  // A count of zero is the value 0 and asks for no input.
  if (k == 0) return pureG(Integer());
  return withInputChunks(
      k, consumeBytes,
      [negative](std::vector<ByteString> cs) {
        ByteString all = cs.size() == 1 ? cs[0] : bytestring::concat(cs);
        Integer v = joinBytes(all.data(), size_t(all.length()));
        return negative ? -v : v;
      },
      [](std::vector<ByteString>) { return fail<Integer>(notEnoughBytes); });
}

// Any nonzero tag selects the large form, and any sign byte other than 1 means negative;
// parseInteger must decide both the same way, or a value would depend on how its input was
// chunked.
Get<Integer> slowInteger() {
  static const Get<Integer> g = bindG(getWord8(), [](Word8 tag) -> Get<Integer> {
    static const Get<Integer> small = fmapG([](Int32 v) { return Integer(v); }, getInt32be());
    static const Get<Integer> large = bindG(getWord8(), [](Word8 sign) {
      return bindG(getCount(), [sign](Int64 k) { return valueBytes(k, sign != 1); });
    });
    return tag == 0 ? small : large;
  });
  return g;
}

// The Integer at p when all of it lies before end; gives its length or 0.
inline Int parseInteger(const Word8* p, const Word8* end, Integer& out) {
  // A result of 0 means the value is not all here or its count is negative; the slow reader then
  // waits for input or reports the failure.
  Int len = end - p;
  if (len >= 5 && p[0] == 0) {
    out = Integer(loadBE32(p + 1));
    return 5;
  }
  if (len < 10 || p[0] == 0) return 0;
  Int64 k = Int64(loadBE64(p + 2));
  // Comparing k with the bytes left, rather than adding 10 to it, keeps a huge count from
  // overflowing.
  if (k < 0 || len - 10 < k) return 0;
  Integer v = joinBytes(p + 10, size_t(k));
  out = p[1] == 1 ? v : -v;
  return 10 + k;
}

struct IntegerNode final : GetNode<Integer> {
  bool fast(Input& in, Slot<Integer>& out) const override {
    Integer v;
    Int n = parseInteger(in.cur, in.end, v);
    if (n == 0) return false;
    out.emplace(std::move(v));
    in.cur += n;
    return true;
  }
  StepCore step(Input& in, void* out) const override {
    if (fast(in, slotOf<Integer>(out))) return StepCore::done();
    return StepCore::jump(slowInteger().owner());
  }
};

// -- Natural -----------------------------------------------------------------

Get<Natural> slowNatural() {
  static const Get<Natural> g = bindG(getWord8(), [](Word8 tag) -> Get<Natural> {
    static const Get<Natural> small = fmapG([](Word64 v) { return Natural(v); }, getWord64be());
    // There is no sign byte here, so the count follows the tag directly.
    static const Get<Natural> large = bindG(getCount(), [](Int64 k) {
      return fmapG([](Integer v) { return Natural::fromInteger(v); }, valueBytes(k, false));
    });
    return tag == 0 ? small : large;
  });
  return g;
}

struct NaturalNode final : GetNode<Natural> {
  bool fast(Input& in, Slot<Natural>& out) const override {
    Int len = in.length();
    const Word8* p = in.cur;
    if (len >= 9 && p[0] == 0) {
      out.emplace(Natural(loadBE64(p + 1)));
      in.cur += 9;
      return true;
    }
    // Both forms need at least 9 bytes, a tag and 8 more, so a shorter chunk settles nothing.
    if (len < 9 || p[0] == 0) return false;
    Int64 k = Int64(loadBE64(p + 1));
    if (k < 0 || len - 9 < k) return false;
    out.emplace(Natural::fromInteger(joinBytes(p + 9, size_t(k))));
    in.cur += 9 + k;
    return true;
  }
  StepCore step(Input& in, void* out) const override {
    if (fast(in, slotOf<Natural>(out))) return StepCore::done();
    return StepCore::jump(slowNatural().owner());
  }
};

// -- floating point ------------------------------------------------------------

// Mantissa (the Integer format) and exponent (8 bytes) into p; gives the length.
unsigned storeFloatPair(Word8* p, Int64 m, Int e) {
  // At most 26 bytes are written: tag, sign, 8 of count, 8 of mantissa and 8 of exponent. A
  // mantissa of 2^52 has 7 value bytes, so the pair takes 1 + 1 + 8 + 7 + 8 = 25.
  unsigned n = 0;
  if (m >= std::numeric_limits<Int32>::min() && m <= std::numeric_limits<Int32>::max()) {
    p[n++] = 0;
    storeBE32(p + n, Word32(Int32(m)));
    n += 4;
  } else {
    p[n++] = 1;
    p[n++] = m > 0 ? 1 : 0xFF;
    Word64 mag = m < 0 ? Word64(0) - Word64(m) : Word64(m);
    Word8 bytes[8];
    unsigned k = storeMagnitude(bytes, mag);
    storeBE64(p + n, k);
    n += 8;
    std::memcpy(p + n, bytes, k);
    n += k;
  }
  storeBE64(p + n, Word64(e));
  return n + 8;
}

template <class F>
Put putFloating(F x) {
  auto [m, e] = decodeFloat(x);
  // Larger than the 26 bytes storeFloatPair can write.
  Word8 buf[32];
  return Put(fixedBytes(buf, storeFloatPair(buf, m, e)));
}

template <class F>
inline Int parseSmallFloating(const Word8* p, const Word8* end, F& out) {
  return floating::parseSmall(p, end, out);
}

template <class F>
struct FloatingNode final : GetNode<F> {
  bool fast(Input& in, Slot<F>& out) const override {
    F x;
    if (Int k = parseSmallFloating(in.cur, in.end, x)) {
      out.emplace(x);
      in.cur += k;
      return true;
    }
    // What the small parse declines is tried here with a mantissa of any size, still within the
    // one chunk.
    Integer m;
    Int n = parseInteger(in.cur, in.end, m);
    // A complete mantissa with a cut-off exponent also gives up, leaving the cursor before the
    // mantissa so the slow path can read both again.
    if (n == 0 || in.length() - n < 8) return false;
    Int e = Int(loadBE64(in.cur + n));
    out.emplace(encodeFloat<F>(m, e));
    in.cur += n + 8;
    return true;
  }
  StepCore step(Input& in, void* out) const override {
    if (fast(in, slotOf<F>(out))) return StepCore::done();
    static const Get<F> slow = bindG(getInteger(), [](Integer m) {
      return fmapG([m](Int e) { return encodeFloat<F>(m, e); }, getInt());
    });
    return StepCore::jump(slow.owner());
  }
};

}  // namespace

// -- value bytes -------------------------------------------------------------------

std::vector<Word8> splitBytes(const Integer& v) { return magnitudeBytes(v); }

Integer joinBytes(const Word8* bytes, size_t n) { return fromMagnitudeBytes(bytes, n, false); }

// -- Integer -----------------------------------------------------------------------

Put putInteger(const Integer& n) {
  // An Integer held small may still need the large form: 2^31 is outside Int32 and becomes 01 01,
  // a count of 4, then 00 00 00 80.
  if (n.isSmall()) {
    Int64 v = n.smallValue();
    if (v >= std::numeric_limits<Int32>::min() && v <= std::numeric_limits<Int32>::max()) {
      // The zeroed first byte is the tag of the small form.
      Word8 b[5] = {0};
      storeBE32(b + 1, Word32(Int32(v)));
      return Put(fixedBytes(b, 5));
    }
  }
  return putLarge(n, true);
}

Get<Integer> getInteger() {
  static const Get<Integer> g = binary::makeGet<IntegerNode>();
  return g;
}

Put Binary<Natural>::put(const Natural& n) {
  // The conversion gives a word only when the value fits, so 2^64 is the first Natural in the
  // large form, with 9 value bytes.
  if (auto w = toIntegralSized<Word64>(n.toInteger())) {
    Word8 b[9] = {0};
    storeBE64(b + 1, *w);
    return Put(fixedBytes(b, 9));
  }
  return putLarge(n.toInteger(), false);
}

Get<Natural> Binary<Natural>::get() {
  static const Get<Natural> g = binary::makeGet<NaturalNode>();
  return g;
}

// -- Float and Double -----------------------------------------------------------

Word8* storeFloating(Word8* p, Double x) {
  auto [m, e] = decodeFloat(x);
  return p + storeFloatPair(p, m, e);
}
Word8* storeFloating(Word8* p, Float x) {
  auto [m, e] = decodeFloat(x);
  return p + storeFloatPair(p, m, e);
}

Put Binary<Double>::put(const Double& x) { return putFloating(x); }
Put Binary<Float>::put(const Float& x) { return putFloating(x); }

Get<Double> Binary<Double>::get() {
  static const Get<Double> g = binary::makeGet<FloatingNode<Double>>();
  return g;
}
Get<Float> Binary<Float>::get() {
  static const Get<Float> g = binary::makeGet<FloatingNode<Float>>();
  return g;
}

}  // namespace strata::binary
