#include "strata/Data/Text.hpp"

#include <algorithm>
#include <cstring>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "strata/Data/Text/Lazy.hpp"
#include "strata/Data/Text/Validate.hpp"
#include "strata/PageBlocks.hpp"

namespace strata::text {
namespace {

constexpr Word64 kHigh = 0x8080808080808080ULL;
inline Word64 load64(const Word8* p) {
  Word64 w;
  std::memcpy(&w, p, 8);
  return w;
}

inline bool wellFormed(const Word8* p, Int n) { return isValidUtf8(p, std::size_t(n)); }
// One bit per byte (bit 0) for the continuation bytes (top bits 10) of w.
inline Word64 contBits(Word64 w) { return (w & ~(w << 1) & kHigh) >> 7; }

// A text of n > 0 bytes in a new array, which fill(out) writes.
template <class Fill>
Text freshText(Int n, Fill fill) {
  Word8* out;
  std::shared_ptr<const void> st = platform::detail::bytestring::newStorage(n, out);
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

namespace {

// One character (a surrogate or a code above U+10FFFF as U+FFFD).
inline Word8* encodeOne(Char c, Word8* out) {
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
  return out;
}

#if defined(__SSE2__)
// Sixteen ASCII characters at p as sixteen bytes at out; false, writing
// nothing, when any is not ASCII.
inline bool asciiBlock(const Char* p, Word8* out) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4));
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12));
  const __m128i high = _mm_and_si128(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)), _mm_set1_epi32(~0x7F));
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(high, _mm_setzero_si128())) != 0xFFFF) return false;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
  return true;
}
#endif

// The UTF-8 of the n characters at p, at out (room for four bytes a
// character); returns the end. ASCII goes sixteen characters a step; past a
// block that is not all ASCII the next 64 go one by one, so mixed text pays
// one test per 64 characters.
Word8* encodeChars(const Char* p, size_t n, Word8* out) {
  size_t i = 0;
#if defined(__SSE2__)
  while (n - i >= 16) {
    if (asciiBlock(p + i, out)) {
      i += 16;
      out += 16;
      continue;
    }
    for (const size_t e = std::min(n, i + 64); i < e; ++i) out = encodeOne(p[i], out);
  }
#endif
  for (; i < n; ++i) out = encodeOne(p[i], out);
  return out;
}

}  // namespace

// Written once, into room for the worst case (four bytes a character), then
// copied into the text's own array: a pass to measure first cost more than
// the copy. Long texts are written in place into a page mapping, whose pages
// past the end are never touched.
Text Text::fromChars(std::u32string_view cs) {
  const size_t n = cs.size();
  if (n == 0) return Text();
  if (4 * n >= strata::platform::detail::pageBlockMin) {
    Word8* out;
    std::shared_ptr<const void> st = platform::detail::bytestring::newStorage(Int(4 * n), out);
    const Int total = Int(encodeChars(cs.data(), n, out) - out);
    return Text::unsafeFromUtf8(std::move(st), out, total);
  }
  constexpr size_t kOnStack = 1024;
  Word8 onStack[4 * kOnStack];
  std::unique_ptr<Word8[]> onHeap(n <= kOnStack ? nullptr : new Word8[4 * n]);
  Word8* const scratch = onHeap ? onHeap.get() : onStack;
  const Int total = Int(encodeChars(cs.data(), n, scratch) - scratch);
  return freshText(total, [&](Word8* out) { std::memcpy(out, scratch, size_t(total)); });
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

Text::Text(List<Strict> chunks) : chunks_(filter([](const Strict& c) { return !c.null(); }, std::move(chunks))) {}
Text::Text(NonEmptyChunks, std::vector<Strict>&& chunks) : chunks_(std::move(chunks)) {}
Text Text::fromStrict(const Strict& s) { return s.null() ? Text() : Text(List<Strict>{s}); }
std::vector<Text::Strict> Text::toChunks() const { return chunks_.toVector(); }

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
// inside a run is an index, not a list step. It borrows the cells of the
// text it walks (which holds them), so it takes no count on the list.
class ChunkCursor {
 public:
  explicit ChunkCursor(const List<Text::Strict>& cs) : at_(strata::platform::detail::ListCore::pos(cs)) { load(); }
  const Text::Strict* next() {
    if (c_ == end_) {
      if (!c_) return nullptr;
      at_ = strata::platform::detail::listAfterRun(at_);
      load();
      if (!c_) return nullptr;
    }
    return c_++;
  }

 private:
  void load() {
    std::span<const Text::Strict> r = strata::platform::detail::listRun(at_);
    c_ = r.empty() ? nullptr : r.data();
    end_ = c_ ? c_ + r.size() : nullptr;
  }
  strata::platform::detail::ListPos<Text::Strict> at_;
  const Text::Strict* c_;
  const Text::Strict* end_;
};
}  // namespace

Text::Strict Text::toStrict() const {
  // One walk by runs of chunks, noting the first few runs, then the copy
  // from the notes and from the rest of the list past them. The notes stay
  // valid: this text holds the list's head, every node the one after it,
  // and the walk borrows them without counts.
  using strata::platform::detail::listAfterRun;
  using strata::platform::detail::listRun;
  const Strict* runAt[8];  // left unset (a zeroed array of spans cost more than the walk)
  std::size_t runSize[8];
  std::size_t noted = 0, count = 0;
  strata::platform::detail::ListPos<Strict> rest{};  // the first run not noted
  Int total = 0;
  for (auto p = strata::platform::detail::ListCore::pos(chunks_); p.elem; p = listAfterRun(p)) {
    const std::span<const Strict> r = listRun(p);
    for (const Strict& c : r) total += c.lengthWord8();
    if (noted < std::size(runAt)) {
      runAt[noted] = r.data();
      runSize[noted++] = r.size();
    } else if (!rest.elem) {
      rest = p;
    }
    count += r.size();
  }
  if (count == 0) return Strict();
  if (count == 1) return *runAt[0];
  return freshText(total, [&](Word8* out) {
    auto copy = [&out](std::span<const Strict> r) {
      for (const Strict& c : r) {
        std::memcpy(out, c.units(), size_t(c.lengthWord8()));
        out += c.lengthWord8();
      }
    };
    for (std::size_t k = 0; k < noted; ++k) copy(std::span<const Strict>(runAt[k], runSize[k]));
    for (auto p = rest; p.elem; p = listAfterRun(p)) copy(listRun(p));
  });
}

String Text::unpack() const {
  String all;
  ChunkCursor cur(chunks_);
  while (const Strict* c = cur.next()) all.append(c->view());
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
