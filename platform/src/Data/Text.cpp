#include "strata/Data/Text.hpp"

#include <algorithm>
#include <cstring>
#include <span>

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

constexpr Word64 kHigh = 0x8080808080808080ULL;
inline Word64 load64(const Word8* p) {
  Word64 w;
  std::memcpy(&w, p, 8);
  return w;
}

// ASCII runs go 16 bytes at a time.
bool wellFormed(const Word8* p, Int n) {
  for (Int i = 0; i < n;) {
    if (n - i >= 16 && !((load64(p + i) | load64(p + i + 8)) & kHigh)) {
      i += 16;
      continue;
    }
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    Int k = wellFormedAt(p + i, n - i);
    if (k == 0) return false;
    i += k;
  }
  return true;
}

// One bit per byte (bit 0) for the continuation bytes (top bits 10) of w.
inline Word64 contBits(Word64 w) { return (w & ~(w << 1) & kHigh) >> 7; }

// A text of n > 0 bytes in a new array, which fill(out) writes.
template <class Fill>
Text freshText(Int n, Fill fill) {
  Word8* out;
  std::shared_ptr<const void> st = bytestring::detail::newStorage(n, out);
  fill(out);
  return Text::unsafeFromUtf8(std::move(st), out, n);
}

Text fromFreshBytes(const void* p, Int n) {
  if (n <= 0) return Text();
  return freshText(n, [&](Word8* out) { std::memcpy(out, p, size_t(n)); });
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
  return Text(std::move(storage), data, 0, length, length);
}

Text Text::pack(std::string_view utf8) {
  auto p = reinterpret_cast<const Word8*>(utf8.data());
  Int n = Int(utf8.size());
  if (wellFormed(p, n)) return fromFreshBytes(p, n);
  String r = repaired(utf8);
  return fromFreshBytes(r.data(), Int(r.size()));
}

// Measured first, then written once into the text's own array.
Text Text::fromChars(std::u32string_view cs) {
  Int total = 0;
  // Branch-free, so the count runs several characters a step (a surrogate
  // and a code above U+10FFFF become U+FFFD: three bytes, as they count).
  for (Char c : cs) total += 1 + Int(c >= 0x80) + Int(c >= 0x800) + Int(c >= 0x10000 && c <= 0x10FFFF);
  if (total == 0) return Text();
  // out is a local the writes need not reload.
  return freshText(total, [&](Word8* out) {
    for (Char c : cs) {
      if (c < 0x80) {
        *out++ = Word8(c);
      } else if (c < 0x800) {
        *out++ = Word8(0xC0 | (c >> 6));
        *out++ = Word8(0x80 | (c & 0x3F));
      } else {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = replacementChar;
        if (c < 0x10000) {
          *out++ = Word8(0xE0 | (c >> 12));
        } else {
          *out++ = Word8(0xF0 | (c >> 18));
          *out++ = Word8(0x80 | ((c >> 12) & 0x3F));
        }
        *out++ = Word8(0x80 | ((c >> 6) & 0x3F));
        *out++ = Word8(0x80 | (c & 0x3F));
      }
    }
  });
}

// A Text is well-formed, so each lead byte tells its sequence's length.
std::u32string Text::toChars() const {
  std::u32string out(size_t(len_), U'\0');
  const Word8* p = units();
  char32_t* w = out.data();
  for (Int i = 0; i < len_;) {
    Word8 b = p[i];
    if (b < 0x80) {
      *w++ = b;
      ++i;
    } else if (b < 0xE0) {
      *w++ = char32_t(((b & 0x1F) << 6) | (p[i + 1] & 0x3F));
      i += 2;
    } else if (b < 0xF0) {
      *w++ = char32_t(((b & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
      i += 3;
    } else {
      *w++ = char32_t(((b & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F));
      i += 4;
    }
  }
  out.resize(size_t(w - out.data()));
  return out;
}

// The bytes that are not continuation bytes, eight at a time.
Int Text::length() const {
  const Word8* p = units();
  Word64 conts = 0;
  Int i = 0;
  for (; len_ - i >= 32; i += 32)
    conts += ((contBits(load64(p + i)) + contBits(load64(p + i + 8)) + contBits(load64(p + i + 16)) +
               contBits(load64(p + i + 24))) * 0x0101010101010101ULL) >> 56;
  for (; len_ - i >= 8; i += 8) conts += (contBits(load64(p + i)) * 0x0101010101010101ULL) >> 56;
  for (; i < len_; ++i) conts += (p[i] & 0xC0) == 0x80;
  return len_ - Int(conts);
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

// One walk to the cut for both halves.
std::pair<Text, Text> Text::splitAt(Int n) const {
  if (n <= 0) return {Text(), *this};
  Int k = skipChars(units(), len_, n);
  return {slice(0, k), slice(k, len_ - k)};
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
  return freshText(a.lengthWord8() + b.lengthWord8(), [&](Word8* out) {
    std::memcpy(out, a.units(), size_t(a.lengthWord8()));
    std::memcpy(out + a.lengthWord8(), b.units(), size_t(b.lengthWord8()));
  });
}

namespace lazy {

Text Text::fromChunks(const std::vector<Strict>& chunks) {
  std::vector<Strict> kept;
  for (const Strict& c : chunks)
    if (!c.null()) kept.push_back(c);
  return Text(NonEmptyChunks{}, std::move(kept));
}

Text Text::pack(std::string_view utf8, Int chunkChars) {
  Strict all = Strict::pack(utf8);
  if (chunkChars <= 0) return fromStrict(all);
  // Each cut found by one walk from the previous one, every chunk a slice of
  // the one array.
  std::vector<Strict> chunks;
  chunks.reserve(size_t(all.lengthWord8() / chunkChars + 1));
  while (!all.null()) {
    auto [a, b] = all.splitAt(chunkChars);
    chunks.push_back(std::move(a));
    all = std::move(b);
  }
  return Text(NonEmptyChunks{}, std::move(chunks));
}

namespace {
// The chunks one after another, a packed run of them at a time: a step
// inside a run is an index, not a list step.
class ChunkCursor {
 public:
  explicit ChunkCursor(const List<Text::Strict>& cs) : it_(cs.begin()) { load(); }
  const Text::Strict* next() {
    if (i_ == run_.size()) {
      if (it_ == ListIterator<Text::Strict>()) return nullptr;
      it_.skip(run_.size());
      load();
      if (run_.empty()) return nullptr;
    }
    return &run_[i_++];
  }

 private:
  void load() {
    run_ = it_ == ListIterator<Text::Strict>() ? std::span<const Text::Strict>() : it_.run();
    i_ = 0;
  }
  ListIterator<Text::Strict> it_;
  std::span<const Text::Strict> run_;
  std::size_t i_ = 0;
};
}  // namespace

Text::Strict Text::toStrict() const {
  // One walk: the chunks are noted as they are met and copied from the
  // notes. They stay where they are, as this text holds the list's head and
  // every cell holds the one after it; starting a walk costs more than a
  // 1 KiB copy.
  Int total = 0;
  std::size_t count = 0;
  const Strict* few[16];
  std::vector<const Strict*> many;
  ChunkCursor cur(chunks_);
  while (const Strict* c = cur.next()) {
    total += c->lengthWord8();
    if (count < std::size(few)) {
      few[count] = c;
    } else {
      if (many.empty()) many.assign(few, few + count);
      many.push_back(c);
    }
    ++count;
  }
  if (count == 0) return Strict();
  if (count == 1) return *few[0];
  const Strict* const* at = many.empty() ? few : many.data();
  return freshText(total, [&](Word8* out) {
    for (std::size_t i = 0; i < count; ++i) {
      std::memcpy(out, at[i]->units(), size_t(at[i]->lengthWord8()));
      out += at[i]->lengthWord8();
    }
  });
}

String Text::unpack() const {
  String all;
  for (const Strict& c : chunks_) all.append(c.view());
  return all;
}

Int Text::length() const {
  Int n = 0;
  ChunkCursor cur(chunks_);
  while (const Strict* c = cur.next()) n += c->length();
  return n;
}

namespace {
// The byte order of the two texts, chunk boundaries wherever they fall,
// without joining them; stops at the first difference.
std::strong_ordering compareChunks(const Text& a, const Text& b) {
  ChunkCursor ia(a.chunks()), ib(b.chunks());
  std::string_view x, y;
  for (;;) {
    if (x.empty())
      if (const Text::Strict* c = ia.next()) x = c->view();
    if (y.empty())
      if (const Text::Strict* c = ib.next()) y = c->view();
    if (x.empty() || y.empty()) {
      if (!x.empty()) return std::strong_ordering::greater;
      if (!y.empty()) return std::strong_ordering::less;
      return std::strong_ordering::equal;
    }
    std::size_t k = std::min(x.size(), y.size());
    if (int c = std::memcmp(x.data(), y.data(), k); c != 0)
      return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    x.remove_prefix(k);
    y.remove_prefix(k);
  }
}
}  // namespace

bool operator==(const Text& a, const Text& b) { return compareChunks(a, b) == 0; }
std::strong_ordering operator<=>(const Text& a, const Text& b) { return compareChunks(a, b); }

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
