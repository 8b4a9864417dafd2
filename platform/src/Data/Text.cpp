#include "strata/Data/Text.hpp"

#include <cstring>

#include "strata/Data/Text/Lazy.hpp"

namespace strata::text {
namespace {

// Length of the well-formed sequence at p (surrogates excluded), 0 if none.
Int wellFormedAt(const Word8* p, Int avail) {
  Word8 b = p[0];
  if (b < 0x80) return 1;
  auto cont = [&](Int i) { return i < avail && (p[i] & 0xC0) == 0x80; };
  if (b >= 0xC2 && b <= 0xDF) return cont(1) ? 2 : 0;
  if (b >= 0xE0 && b <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    if (b == 0xE0 && p[1] < 0xA0) return 0;  // overlong
    if (b == 0xED && p[1] >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    if (b == 0xF0 && p[1] < 0x90) return 0;
    if (b == 0xF4 && p[1] >= 0x90) return 0;
    return 4;
  }
  return 0;
}

bool wellFormed(const Word8* p, Int n) {
  for (Int i = 0; i < n;) {
    Int k = wellFormedAt(p + i, n - i);
    if (k == 0) return false;
    i += k;
  }
  return true;
}

Text fromFreshBytes(const void* p, Int n) {
  bytestring::ByteString b = bytestring::ByteString::copy(p, n);
  return Text::unsafeFromUtf8(b.storage(), b.data(), b.length());
}

// The ill-formed sequences (and surrogates) of s replaced by U+FFFD.
String repaired(std::string_view s) {
  String out;
  out.reserve(s.size());
  std::size_t pos = 0;
  while (pos < s.size()) {
    Char c = decodeChar(s, pos);
    if (c >= 0xD800 && c <= 0xDFFF) c = replacementChar;
    encodeChar(c, out);
  }
  return out;
}

// The byte offset just past the first n characters of a well-formed run.
Int skipChars(const Word8* p, Int len, Int n) {
  Int i = 0;
  for (; n > 0 && i < len; --n) {
    Word8 b = p[i];
    i += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  }
  return i < len ? i : len;
}

}  // namespace

Text Text::unsafeFromUtf8(std::shared_ptr<const void> storage, const Word8* data, Int length) {
  if (length <= 0) return Text();
  return Text(std::move(storage), data, 0, length);
}

Text Text::pack(std::string_view utf8) {
  auto p = reinterpret_cast<const Word8*>(utf8.data());
  Int n = Int(utf8.size());
  if (wellFormed(p, n)) return fromFreshBytes(p, n);
  String r = repaired(utf8);
  return fromFreshBytes(r.data(), Int(r.size()));
}

Text Text::fromChars(std::u32string_view cs) {
  String out;
  out.reserve(cs.size());
  for (Char c : cs) encodeChar(c >= 0xD800 && c <= 0xDFFF ? replacementChar : c, out);
  return fromFreshBytes(out.data(), Int(out.size()));
}

Int Text::length() const {
  Int n = 0;
  const Word8* p = units();
  for (Int i = 0; i < len_; ++i) n += (p[i] & 0xC0) != 0x80;
  return n;
}

Text Text::take(Int n) const {
  if (n <= 0) return Text();
  return slice(0, skipChars(units(), len_, n));
}

Text Text::drop(Int n) const {
  if (n <= 0) return *this;
  Int k = skipChars(units(), len_, n);
  return slice(k, len_ - k);
}

bytestring::ByteString encodeUtf8(const Text& t) {
  return bytestring::ByteString(t.storage(), t.units(), t.lengthWord8());
}

Text decodeUtf8Lenient(const bytestring::ByteString& b) {
  if (wellFormed(b.data(), b.length())) return Text::unsafeFromUtf8(b.storage(), b.data(), b.length());
  String r = repaired(b.view());
  return fromFreshBytes(r.data(), Int(r.size()));
}

Text append(const Text& a, const Text& b) {
  if (a.null()) return b;
  if (b.null()) return a;
  Word8* out;
  bytestring::ByteString s = bytestring::ByteString::create(a.lengthWord8() + b.lengthWord8(), out);
  std::memcpy(out, a.units(), size_t(a.lengthWord8()));
  std::memcpy(out + a.lengthWord8(), b.units(), size_t(b.lengthWord8()));
  return Text::unsafeFromUtf8(s.storage(), s.data(), s.length());
}

namespace lazy {

Text Text::fromChunks(const std::vector<Strict>& chunks) {
  std::vector<Strict> kept;
  for (const Strict& c : chunks)
    if (!c.null()) kept.push_back(c);
  return Text(List<Strict>(std::move(kept)));
}

Text Text::pack(std::string_view utf8, Int chunkChars) {
  Strict all = Strict::pack(utf8);
  if (chunkChars <= 0) return fromStrict(all);
  std::vector<Strict> chunks;
  while (!all.null()) {
    auto [a, b] = all.splitAt(chunkChars);
    chunks.push_back(a);
    all = b;
  }
  return Text(List<Strict>(std::move(chunks)));
}

Text::Strict Text::toStrict() const {
  String all = unpack();
  return fromFreshBytes(all.data(), Int(all.size()));
}

String Text::unpack() const {
  String all;
  for (const Strict& c : chunks_) all.append(c.view());
  return all;
}

Int Text::length() const {
  Int n = 0;
  for (const Strict& c : chunks_) n += c.length();
  return n;
}

bool operator==(const Text& a, const Text& b) { return a.unpack() == b.unpack(); }
std::strong_ordering operator<=>(const Text& a, const Text& b) { return a.unpack() <=> b.unpack(); }

namespace {
// Chunk by chunk, as the bytes are consumed: the text may be produced on demand.
bytestring::lazy::ByteString encodeChunks(List<Text::Strict> cs) {
  return bytestring::lazy::ByteString::defer([cs = std::move(cs)]() {
    if (cs.null()) return bytestring::lazy::ByteString();
    return bytestring::lazy::ByteString(text::encodeUtf8(cs.head()), encodeChunks(cs.tail()));
  });
}
}  // namespace

bytestring::lazy::ByteString encodeUtf8(const Text& t) { return encodeChunks(t.chunks()); }

}  // namespace lazy
}  // namespace strata::text
