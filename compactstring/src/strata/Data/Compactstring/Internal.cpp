/*
 * Builds, cuts, joins, converts and decodes immutable UTF-8 texts, and connects them to showing,
 * reading, binary decoding, formatting and reflection. Positional cuts go from a code point count
 * to a byte offset (cutFront, cutBack), then to a pair of halves (halvesAt), and bytes are copied
 * by slice only when a half is forced. Operations that build a text compute an upper bound of its
 * size, take an array with newMBA, write into it and pass the length really used to freeze. The
 * checked entry points validate the bytes or replace surrogates before the unchecked constructor
 * wraps them, so later walks can decode without validating again.
 */
#include "strata/Data/Compactstring/Internal.hpp"

#include "strata/Data/Typeable.hpp"

#include <limits>
#include <vector>

namespace strata::compactstring {

namespace {

const encoding::TextEncoding& utf8() { return encoding::utf8(); }

// A call stack of one entry whose start and end are on the same line, from column c1 to column c2.
CallStack internalAt(Int line, Int c1, Int c2) {
  return CallStack{{"error", SrcLoc{"compactstring", "Data.Compactstring.Internal",
                                    "src/Data/Compactstring/Internal", line, c1, line, c2}}};
}

// A fresh text of the bytes of a, then b.
ShortText join2(const Word8* a, Int na, const Word8* b, Int nb) {
  // The length tests keep a possibly null pointer of an empty text away from memcpy, which does
  // not accept one even for 0 bytes.
  MBA m = newMBA(na + nb);
  if (na > 0) std::memcpy(m.unMBA, a, size_t(na));
  if (nb > 0) std::memcpy(m.unMBA + na, b, size_t(nb));
  return freeze(m, na + nb);
}

// Adds byte counts and raises an error instead of wrapping: a wrapped total would give joinAll an
// array smaller than what it then writes.
Int checkedTotal(Int acc, Int more) {
  Int r;
  if (__builtin_add_overflow(acc, more, &r)) error("concat: size overflow");
  return r;
}

// The texts joined, with sep between neighbours when given; one array of the total size.
ShortText joinAll(const List<ShortText>& ts, const ShortText* sep) {
  // The list is walked twice, first to size and then to copy, so it is forced to its end and must
  // be finite. For "a", "bc", "d" with a two-byte separator the total is 4 + 2 * 2 = 8.
  Int total = 0, count = 0;
  for (const ShortText& t : ts) {
    total = checkedTotal(total, t.size());
    ++count;
  }
  if (sep && count > 1) total = checkedTotal(total, (count - 1) * sep->size());
  // Covers the empty list as well as a list of empty texts with nothing to put between them.
  if (total == 0) return empty;
  MBA m = newMBA(total);
  Word8* w = m.unMBA;
  bool first = true;
  for (const ShortText& t : ts) {
    // The flag, not the write position, tells whether a separator is due: after a leading empty
    // text w has not moved, yet "" and "a" joined with "," must give ",a".
    if (sep && !first && sep->size() > 0) {
      std::memcpy(w, sep->data(), size_t(sep->size()));
      w += sep->size();
    }
    first = false;
    if (t.size() > 0) std::memcpy(w, t.data(), size_t(t.size()));
    w += t.size();
  }
  return freeze(m, total);
}

// The empty text or one code point: the walk's first step reaches the end.
bool atMostOneCodePoint(const ShortText& t) {
  // Tested first because decodeAt reads the byte at its offset and so needs a non-empty text.
  if (t.size() == 0) return true;
  Int step;
  detail::decodeAt(t.data(), t.size(), 0, step);
  return step >= t.size();
}

}  // namespace

namespace detail {

// Offset where code point n starts. For the six bytes of "naïve", n = 2 gives 2, n = 3 gives 4,
// and n = 5 reaches the size and becomes -2. The sign is tested before the conversion to Word64,
// where a negative n would turn into a huge count and select the wrong half. An offset of 0 for a
// positive n comes from an empty text, whose halves are both empty anyway.
Int cutFront(Int n, const ShortText& t) {
  if (n <= 0) return -1;
  Int o = Int(compactstring_index_ofs(t.data(), Word64(t.size()), Word64(n)));
  if (o == 0) return -1;
  return o >= t.size() ? -2 : o;
}

// The last n code points start at the one n - 1 places before the last. For "naïve", n = 2 gives
// offset 4, so the halves are "naï" and "ve". With n = 5 the offset is 0 and with n = 6 it is the
// size; both mean that the whole text belongs to the second half, hence -1 for either.
Int cutBack(Int n, const ShortText& t) {
  if (n <= 0) return -2;
  Int o = Int(compactstring_index_ofs_rev(t.data(), Word64(t.size()), Word64(n - 1)));
  return (o == 0 || o >= t.size()) ? -1 : o;
}

// The two markers give halves that are ready at once and reuse t; a real offset goes on to cutAt.
Halves halvesAt(Int o, const ShortText& t) {
  if (o == -1) return readyHalves(empty, t);
  if (o == -2) return readyHalves(t, empty);
  return cutAt(t, o);
}

Halves readyHalves(ShortText a, ShortText b) {
  return {Lazy<ShortText>::ready(std::move(a)), Lazy<ShortText>::ready(std::move(b))};
}

// The closures hold t by value, so a half can still be forced after the caller's text is gone.
// Forcing one half does not copy the other.
Halves cutAt(const ShortText& t, Int o) {
  return {Lazy<ShortText>::delay([t, o] { return slice(t, 0, o); }),
          Lazy<ShortText>::delay([t, o] { return slice(t, o, t.size() - o); })};
}

void foldl1Empty() { error("foldl1: empty ShortText", internalAt(1140, 22, 29)); }
void foldr1Empty() { error("foldr1: empty ShortText", internalAt(1186, 22, 29)); }
void dropAroundImpossible() { error("dropAround: the impossible happened", internalAt(1408, 20, 25)); }

}  // namespace detail

void gunfoldError() { error("gunfold", internalAt(232, 30, 35)); }

// ---- representation and validation ------------------------------------------

bool isValidUtf8(const ShortText& t) { return compactstring_is_valid_utf8(t.data(), Word64(t.size())) == 0; }

// Only 0 is accepted: both 1 and the negative result for a cut-off last sequence give Nothing.
Maybe<ShortText> fromShortByteString(const ShortByteString& b) {
  if (compactstring_is_valid_utf8(b.data(), Word64(b.length())) != 0) return Nothing;
  return fromShortByteStringUnsafe(b);
}

// Validated in place first: bad input costs no allocation.
Maybe<ShortText> fromByteString(const ByteString& b) {
  if (compactstring_is_valid_utf8(b.data(), Word64(b.length())) != 0) return Nothing;
  return fromShortByteStringUnsafe(ShortByteString::toShort(b));
}

ShortText fromLitAsciiAddr(const char* s) {
  // The length ends at the first NUL, so a literal with a NUL inside must be built another way, as
  // the _st operator does by copying with an explicit length.
  Int n = Int(std::strlen(s));
  if (n == 0) return empty;
  return fromShortByteStringUnsafe(ShortByteString::copy(s, n));
}

ShortText fromLitMUtf8Addr(const char* s) {
  const auto* u = reinterpret_cast<const Word8*>(s);
  // The sign of r selects the path. The bytes 61 C0 80 need translation to 61 00, so r is -2 and
  // an array of 2 bytes is filled; plain "abc" gives 3 and is copied as it is.
  Int r = compactstring_mutf8_strlen(u);
  if (r == 0) return empty;
  if (r > 0) return fromShortByteStringUnsafe(ShortByteString::copy(s, r));
  MBA m = newMBA(-r);
  compactstring_mutf8_trans(u, m.unMBA);
  return freeze(m, -r);
}

// Offsets and lengths are bytes here, so callers must pass code point boundaries. The length is
// clamped against size - ofs, which avoids the overflow that ofs + len could have: with 6 bytes,
// offset 4 and length 10 give 2 bytes, and offset 9 gives the empty text.
ShortText slice(const ShortText& t, Int ofs, Int len) {
  if (ofs < 0) error("invalid offset");
  if (len < 0) error("invalid length");
  Int k = ofs >= t.size() ? 0 : std::min(len, t.size() - ofs);
  if (k <= 0) return empty;
  return fromShortByteStringUnsafe(ShortByteString::copy(t.data() + ofs, k));
}

// ---- conversions ---------------------------------------------------------------

Text toText(const ShortText& t) {
  if (t.size() == 0) return Text();
  // An inline text lives in the value: the Text gets an array of its own.
  if (t.bytes().isInline()) {
    ByteString b = ByteString::copy(t.data(), t.size());
    return Text::unsafeFromUtf8(b.storage(), b.data(), b.length());
  }
  // The aliasing pointer shares ownership of the array, so the Text stays usable after t is
  // destroyed.
  return Text::unsafeFromUtf8(std::shared_ptr<const void>(t.bytes().storage(), t.data()), t.data(), t.size());
}

ShortText fromText(const Text& t) {
  if (t.null()) return empty;
  const Int n = t.lengthWord8();
  // The Text's own storage when the text starts it and is most of it, kept
  // alive through the aliasing pointer; a small part of a large array is
  // copied, so the result does not keep the rest alive.
  if (t.offset() == 0 && t.storage() && n > ShortByteString::kInline && 2 * n >= t.arrayLength()) {
    // For example, 40 bytes in an array of 64 are shared since 80 >= 64, while 20 bytes are copied
    // since 40 < 64. The const_cast only fits the pointer type; nothing is written through it
    // here.
    std::shared_ptr<Word8[]> st(t.storage(), const_cast<Word8*>(t.units()));
    return fromShortByteStringUnsafe(ShortByteString(std::move(st), n));
  }
  return fromShortByteStringUnsafe(ShortByteString::copy(t.units(), n));
}

namespace {
// Decodes the character at o now and leaves the rest to a closure that owns the text, so the list
// may outlive the argument of toString. The character is read before t is moved into the closure.
List<Char> charsFrom(ShortText t, Int o) {
  if (o >= t.size()) return {};
  Int step;
  Char c = Char(detail::decodeAt(t.data(), t.size(), o, step));
  return consLazy(c, [t = std::move(t), o2 = o + step] { return charsFrom(t, o2); });
}
}  // namespace

List<Char> toString(const ShortText& t) { return charsFrom(t, 0); }

bytestring::Builder toBuilder(const ShortText& t) { return bytestring::shortBytesCopyStep(t.bytes()); }

ShortByteString encodeStringShort(const encoding::TextEncoding& enc, std::u32string_view cs) {
  ShortByteString out;
  // The copy is made inside the callback, so the result does not depend on p after the call
  // returns.
  encoding::withCStringLen(enc, cs, [&out](const Word8* p, Int n) { out = ShortByteString::copy(p, n); });
  return out;
}

ShortByteString encodeStringShort(const encoding::TextEncoding& enc, const List<Char>& cs) {
  std::u32string v;
  for (Char c : cs) v.push_back(c);
  return encodeStringShort(enc, std::u32string_view(v));
}

List<Char> decodeStringShort(const encoding::TextEncoding& enc, const ShortByteString& b) {
  std::u32string cs = encoding::peekCStringLen(enc, b.data(), b.length());
  return List<Char>(std::vector<Char>(cs.begin(), cs.end()));
}

// ---- positional operations -----------------------------------------------------

Halves splitAt(Int n, const ShortText& t) { return detail::halvesAt(detail::cutFront(n, t), t); }

Halves splitAtEnd(Int n, const ShortText& t) { return detail::halvesAt(detail::cutBack(n, t), t); }

Maybe<ShortText> stripPrefix(const ShortText& p, const ShortText& t) {
  Int k = p.size(), n = t.size();
  if (n < k) return Nothing;
  // Equal data pointers with k <= n mean equal leading bytes, so the comparison is skipped.
  if (k > 0 && p.data() != t.data() && std::memcmp(p.data(), t.data(), size_t(k)) != 0) return Nothing;
  if (k == 0) return t;
  if (k == n) return empty;
  return slice(t, k, n - k);
}

Maybe<ShortText> stripSuffix(const ShortText& s, const ShortText& t) {
  Int k = s.size(), n = t.size();
  if (n < k) return Nothing;
  if (k > 0 && std::memcmp(s.data(), t.data() + (n - k), size_t(k)) != 0) return Nothing;
  // The two whole-text cases return without copying: nothing is left, or nothing was removed.
  if (k == n) return empty;
  if (k == 0) return t;
  return slice(t, 0, n - k);
}

// Reads forward and writes backward from the end of the array, keeping the bytes inside each
// sequence in order: 61 C3 A9 ("aé") becomes C3 A9 61. A decoded step re-encodes to no more bytes
// than it consumed, so end cannot drop below the start.
ShortText reverse(const ShortText& t) {
  const Int n = t.size();
  const Word8* p = t.data();
  if (atMostOneCodePoint(t)) return t;
  Int step;
  MBA m = newMBA(n);
  Word8* end = m.unMBA + n;
  Word8 tmp[4];
  for (Int o = 0; o < n; o += step) {
    Word32 c = detail::decodeAt(p, n, o, step);
    Int k = Int(detail::encodeAt(tmp, c) - tmp);
    end -= k;
    std::memcpy(end, tmp, size_t(k));
  }
  // Bytes that are not UTF-8 may re-encode shorter: keep what was written.
  Int written = Int(m.unMBA + n - end);
  // freeze takes bytes from the front, so a shorter result is moved down. The ranges can overlap,
  // as when 4 of 6 bytes move from offset 2 to 0, which rules out memcpy.
  if (written < n) std::memmove(m.unMBA, end, size_t(written));
  return freeze(m, written);
}

ShortText replicate(Int n, const ShortText& t) {
  if (n <= 0 || t.size() == 0) return empty;
  Int total;
  // Once the product fits, each offset i * size below is smaller than total and cannot overflow
  // either.
  if (__builtin_mul_overflow(n, t.size(), &total)) error("replicate: size overflow");
  MBA m = newMBA(total);
  for (Int i = 0; i < n; ++i) std::memcpy(m.unMBA + i * t.size(), t.data(), size_t(t.size()));
  return freeze(m, total);
}

ShortText intersperse(Char c, const ShortText& t) {
  const Int n = t.size();
  const Word8* p = t.data();
  if (atMostOneCodePoint(t)) return t;
  Int step;
  Word32 ch = detail::replaceSurrogate(c);
  Int k = detail::cpLength(ch);
  // The count of the walk's own steps (the code points, for UTF-8).
  Int steps = 0;
  // On bytes that are not UTF-8, counting non-continuation bytes as length does could give fewer
  // than the walk takes, and the array would be too small.
  for (Int o = 0; o < n; o += step, ++steps) detail::decodeAt(p, n, o, step);
  // At least two steps were taken, since shorter texts returned above. For "aé" and "-" this is 3
  // + 1 * (2 - 1) = 4 bytes.
  MBA m = newMBA(n + k * (steps - 1));
  Word8* w = m.unMBA;
  for (Int o = 0; o < n; o += step) {
    Word32 d = detail::decodeAt(p, n, o, step);
    if (o > 0) w = detail::encodeAt(w, ch);
    w = detail::encodeAt(w, d);
  }
  Int len = Int(w - m.unMBA);
  return freeze(m, len);
}

ShortText intercalate(const ShortText& sep, const List<ShortText>& ts) {
  if (ts.null()) return empty;
  // Looks no further than the second cell; a single text is returned itself, without a copy.
  if (ts.tail().null()) return ts.head();
  return joinAll(ts, sep.size() == 0 ? nullptr : &sep);
}

// ---- element access and construction ---------------------------------------------

Maybe<std::pair<Char, Lazy<ShortText>>> uncons(const ShortText& t) {
  const Int n = t.size();
  if (n == 0) return Nothing;
  Int step;
  Char c = Char(detail::decodeAt(t.data(), n, 0, step));
  if (step >= n) return std::pair<Char, Lazy<ShortText>>(c, Lazy<ShortText>::ready(empty));
  return std::pair<Char, Lazy<ShortText>>(c, Lazy<ShortText>::delay([t, step] { return slice(t, step, t.size() - step); }));
}

Maybe<std::pair<Lazy<ShortText>, Char>> unsnoc(const ShortText& t) {
  const Int n = t.size();
  if (n == 0) return Nothing;
  Int step;
  // The last character is decoded at once and step is its width: for "aé" it is 2, so the
  // remaining text is the first 3 - 2 = 1 byte.
  Char c = Char(detail::decodeBefore(t.data(), n, step));
  if (step >= n) return std::pair<Lazy<ShortText>, Char>(Lazy<ShortText>::ready(empty), c);
  return std::pair<Lazy<ShortText>, Char>(Lazy<ShortText>::delay([t, step] { return slice(t, 0, t.size() - step); }), c);
}

Maybe<Char> indexMaybe(const ShortText& t, Int i) {
  // Must come before the conversion to Word64, which would turn -1 into the largest index. The
  // range test below catches the all-bits-set answer for a position past the end.
  if (i < 0) return Nothing;
  Word64 c = compactstring_index_cp(t.data(), Word64(t.size()), Word64(i));
  if (c >= 0x110000) return Nothing;
  return Char(c);
}

Maybe<Char> indexEndMaybe(const ShortText& t, Int i) {
  if (i < 0) return Nothing;
  Word64 c = compactstring_index_cp_rev(t.data(), Word64(t.size()), Word64(i));
  if (c >= 0x110000) return Nothing;
  return Char(c);
}

ShortText singletonRaw(Char c) {
  Word8 tmp[4];
  Int k = Int(detail::encodeAt(tmp, c) - tmp);
  MBA m = newMBA(k);
  std::memcpy(m.unMBA, tmp, size_t(k));
  return freeze(m, k);
}

ShortText singleton(Char c) { return singletonRaw(detail::replaceSurrogate(c)); }

ShortText cons(Char c, const ShortText& t) {
  Char r = detail::replaceSurrogate(c);
  if (t.size() == 0) return singletonRaw(r);
  Word8 tmp[4];
  Int k = Int(detail::encodeAt(tmp, r) - tmp);
  return join2(tmp, k, t.data(), t.size());
}

ShortText snoc(const ShortText& t, Char c) {
  Char r = detail::replaceSurrogate(c);
  if (t.size() == 0) return singletonRaw(r);
  Word8 tmp[4];
  Int k = Int(detail::encodeAt(tmp, r) - tmp);
  return join2(t.data(), t.size(), tmp, k);
}

ShortText fromString(std::u32string_view cs) {
  if (cs.empty()) return empty;
  if (cs.size() == 1) return singleton(cs[0]);
  // Surrogates are replaced in a copy before encoding, because the encoder raises an error for
  // them; U+D800 ends up as U+FFFD, the bytes EF BF BD.
  std::u32string replaced(cs);
  for (Char& c : replaced) c = detail::replaceSurrogate(c);
  return fromShortByteStringUnsafe(encodeStringShort(utf8(), std::u32string_view(replaced)));
}

ShortText fromString(const List<Char>& cs) {
  if (cs.null()) return empty;
  if (cs.tail().null()) return singleton(cs.head());
  std::u32string v;
  for (Char c : cs) v.push_back(detail::replaceSurrogate(c));
  return fromShortByteStringUnsafe(encodeStringShort(utf8(), std::u32string_view(v)));
}

ShortText fromStringUtf8(std::string_view s) { return fromString(std::u32string_view(strata::toChars(s))); }

// ---- descriptions ------------------------------------------------------------------

const DataType& shortTextDataType() {
  static const DataType dt = mkDataType("Data.Compactstring", {ConstrDecl{"fromString", {}, Fixity::Prefix}});
  return dt;
}

const Constr& packConstr() {
  // Calling shortTextDataType here builds the data type first if it does not exist yet, so the
  // order of first use does not matter.
  static const Constr c = mkConstr(shortTextDataType(), "fromString", {}, Fixity::Prefix);
  return c;
}

}  // namespace strata::compactstring

namespace strata {

using compactstring::ShortText;

void Show<ShortText>::showsPrec(Int, const ShortText& t, String& out) {
  std::u32string cs = encoding::peekCStringLen(encoding::utf8(), t.data(), t.size());
  out.push_back('"');
  showLitString(cs, out);
  out.push_back('"');
}

ReadPrec<ShortText> Read<ShortText>::readPrec() {
  return readprec::fmap(
      [](const String& s) {
        // Encodes directly, without the surrogate replacement of fromString, so a surrogate in the
        // literal reaches the encoder.
        return compactstring::fromShortByteStringUnsafe(
            compactstring::encodeStringShort(encoding::utf8(), std::u32string_view(strata::toChars(s))));
      },
      Read<String>::readPrec());
}

ShortText Semigroup<ShortText>::sappend(const ShortText& a, const ShortText& b) {
  return compactstring::join2(a.data(), a.size(), b.data(), b.size());
}

ShortText Semigroup<ShortText>::sconcat(const NonEmpty<ShortText>& ts) {
  return compactstring::joinAll(cons(ts.head(), ts.tail()), nullptr);
}

ShortText Monoid<ShortText>::mconcat(const List<ShortText>& ts) { return compactstring::joinAll(ts, nullptr); }

String Data<ShortText>::chars(const ShortText& t) { return String(reinterpret_cast<const char*>(t.data()), size_t(t.size())); }

}  // namespace strata

namespace strata::binary {

// The length is read here rather than through the short byte string's get,
// which refuses a negative length: a text reads it as the empty text.
Get<ShortText> Binary<ShortText>::get() {
  // The outer parser is built once, on the first call; the inner ones depend on the length read
  // and are made per value.
  static const Get<ShortText> g = bindG(Binary<Int64>::get(), [](Int64 n) -> Get<ShortText> {
    static const Get<ShortText> none = pureG(compactstring::empty);
    if (n <= 0) return none;
    // n counts bytes, not code points: "aé" is stored with length 3. Validation runs on the bytes
    // read, before they are copied into a text.
    return bindG(getByteString(Int(n)), [](ByteString b) -> Get<ShortText> {
      if (compactstring_is_valid_utf8(b.data(), Word64(b.length())) != 0)
        return fail<ShortText>("Binary.get(ShortText): Invalid UTF-8 stream");
      return pureG(compactstring::fromShortByteStringUnsafe(bytestring::ShortByteString::toShort(b)));
    });
  });
  return g;
}

}  // namespace strata::binary

namespace strata::printf {

String PrintfArg<ShortText>::formatArg(const ShortText& t, const FieldFormat& ff) {
  std::u32string cs;
  // Decoded first so that formatString receives characters: "é" arrives as one, not as two bytes.
  for (Char c : compactstring::toString(t)) cs.push_back(c);
  return formatString(cs, ff);
}

}  // namespace strata::printf

namespace strata::syntax {

Exp Lift<ShortText>::lift(const ShortText& t) {
  // The lifted expression holds the characters and rebuilds the text by calling fromString when it
  // is evaluated.
  Exp var = varE(Name::global("fromString", "compactstring", "Data.Compactstring.Internal"));
  std::u32string cs;
  for (Char c : compactstring::toString(t)) cs.push_back(c);
  Exp lit = litE(stringL(std::move(cs)));
  return appE(std::move(var), std::move(lit));
}

}  // namespace strata::syntax

namespace strata {
TypeRep Typeable<compactstring::ShortText>::typeRep() {
  static const TypeRep r(typeable::TyCon("compactstring", "Data.Compactstring.Internal", "ShortText"));
  return r;
}
}  // namespace strata
