#include "strata/Data/Binary/Class/Text.hpp"

namespace strata::binary {

namespace {

// The first byte's share of the value, and how many bytes follow it.
inline Word32 leadBits(Word8 w, int& extra) {
  if (w < 0xE0) {
    extra = 1;
    return w ^ 0xC0u;
  }
  if (w < 0xF0) {
    extra = 2;
    return w ^ 0xE0u;
  }
  extra = 3;
  return w ^ 0xF0u;
}

Get<Char> continueChar(Word32 acc, int left) {
  if (left == 0) {
    if (acc > 0x10FFFF) return fail<Char>(invalidCodePoint);
    return pureG(Char(acc));
  }
  return bindG(getWord8(), [acc, left](Word8 x) { return continueChar((acc << 6) | (x ^ 0x80u), left - 1); });
}

// Byte by byte, each through the one-byte read, so a short input fails at the
// byte that is missing.
Get<Char> slowChar() {
  static const Get<Char> g = bindG(getWord8(), [](Word8 w) -> Get<Char> {
    if (w < 0x80) return pureG(Char(w));
    int extra = 0;
    Word32 acc = leadBits(w, extra);
    return continueChar(acc, extra);
  });
  return g;
}

// Decodes the character at p when all its bytes are within [p, end) and its
// value is valid; gives the byte count, or 0.
inline int decodeAt(const Word8* p, const Word8* end, Char& out) {
  Word8 w = *p;
  if (w < 0x80) {
    out = w;
    return 1;
  }
  int extra = 0;
  Word32 acc = leadBits(w, extra);
  if (end - p <= extra) return 0;
  for (int i = 1; i <= extra; ++i) acc = (acc << 6) | (p[i] ^ 0x80u);
  if (acc > 0x10FFFF) return 0;
  out = Char(acc);
  return extra + 1;
}

// The length of the well-formed sequence at p (avail > 0 bytes, the first
// not ASCII), as the platform's decoder reads it, or 0.
inline int wellFormedAt(const Word8* p, size_t avail) {
  const Word8 b0 = p[0];
  auto cont = [&](size_t i) { return (p[i] & 0xC0) == 0x80; };
  if (b0 >= 0xC2 && b0 <= 0xDF) return avail >= 2 && cont(1) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (avail < 3 || !cont(1) || !cont(2) || (b0 == 0xE0 && p[1] < 0xA0)) return 0;
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (avail < 4 || !cont(1) || !cont(2) || !cont(3)) return 0;
    if ((b0 == 0xF0 && p[1] < 0x90) || (b0 == 0xF4 && p[1] > 0x8F)) return 0;
    return 4;
  }
  return 0;
}

inline bool asciiWord(const Word8* p) {
  Word64 w;
  std::memcpy(&w, p, 8);
  return (w & 0x8080808080808080ULL) == 0;
}

struct CharNode final : GetNode<Char> {
  bool fast(Input& in, Slot<Char>& out) const override {
    if (in.cur == in.end) return false;
    Char c;
    int n = decodeAt(in.cur, in.end, c);
    if (n == 0) return false;
    out.emplace(c);
    in.cur += n;
    return true;
  }
  void fastMany(Input& in, std::vector<Char>& acc, size_t n) const override { fastInto(in, acc, n); }
  void fastMany(Input& in, PartVector<Char>& acc, size_t n) const override { fastInto(in, acc, n); }
  template <class V>
  void fastInto(Input& in, V& acc, size_t n) const {
    const Word8* cur = in.cur;
    const Word8* end = in.end;
    while (acc.size() < n && cur != end) {
      Char c;
      int k = decodeAt(cur, end, c);
      if (k == 0) break;
      acc.push_back(c);
      cur += k;
    }
    in.cur = cur;
  }
  StepCore step(Input& in, void* out) const override {
    if (fast(in, slotOf<Char>(out))) return StepCore::done();
    return StepCore::jump(slowChar().owner());
  }
};

}  // namespace

Get<Char> getChar() {
  static const Get<Char> g = binary::makeGet<CharNode>();
  return g;
}

namespace text {

Int wellFormedLength(const Word8* p, size_t n) {
  size_t i = 0;
  Int count = 0;
  while (i < n) {
    if (i + 8 <= n && asciiWord(p + i)) {
      i += 8;
      count += 8;
      continue;
    }
    if (p[i] < 0x80) {
      ++i;
    } else {
      int k = wellFormedAt(p + i, n - i);
      if (k == 0) return -1;
      i += size_t(k);
    }
    ++count;
  }
  return count;
}

const Word8* scanChars(const Word8* p, const Word8* end, Int64 n) {
  // All ASCII, the common case: n bytes checked a word at a time (the last
  // word may overlap the one before, or reach past n when the chunk has it).
  if (n > 0 && n <= end - p) {
    Word64 high = 0;
    Int64 i = 0;
    for (; i + 8 <= n; i += 8) {
      Word64 w;
      std::memcpy(&w, p + i, 8);
      high |= w;
    }
    if (i < n) {
      Word64 w;
      if (n >= 8) {
        std::memcpy(&w, p + n - 8, 8);
      } else if (end - p >= 8) {
        std::memcpy(&w, p, 8);
        w &= (Word64(1) << (8 * n)) - 1;
      } else {
        w = 0;
        std::memcpy(&w, p, size_t(n));
      }
      high |= w;
    }
    if ((high & 0x8080808080808080ULL) == 0) return p + n;
  }
  // Each character takes at least a byte, so n never runs past end here.
  while (n > 0) {
    if (n >= 8 && end - p >= 8 && asciiWord(p)) {
      p += 8;
      n -= 8;
      continue;
    }
    if (p == end) return nullptr;
    if (*p < 0x80) {
      ++p;
    } else {
      int k = wellFormedAt(p, size_t(end - p));
      if (k == 0) return nullptr;
      p += k;
    }
    --n;
  }
  return p;
}

}  // namespace text

Word8* Binary<String>::store(Word8* p, const String& s) {
  const auto* src = reinterpret_cast<const Word8*>(s.data());
  Int count = text::wellFormedLength(src, s.size());
  if (count >= 0) {
    listwrite::storeBE64(p, Word64(count));
    std::memcpy(p + 8, src, s.size());
    return p + 8 + s.size();
  }
  // Stray bytes: written as the characters they read as.
  String fixed = fromChars(toChars(s));
  listwrite::storeBE64(p, Word64(charLength(s)));
  std::memcpy(p + 8, fixed.data(), fixed.size());
  return p + 8 + fixed.size();
}

Put Binary<String>::put(const String& s) {
  if (auto b = listwrite::storedBuilder(s)) return Put(std::move(*b));
  Int n = charLength(s);
  // A string of well-formed code points is already the bytes to write; one
  // with stray bytes is written as the characters it reads as.
  bool canonical = text::wellFormedLength(reinterpret_cast<const Word8*>(s.data()), s.size()) >= 0;
  auto keep = std::make_shared<const String>(canonical ? s : fromChars(toChars(s)));
  ByteString bytes(keep, reinterpret_cast<const Word8*>(keep->data()), Int(keep->size()));
  return Put(bytestring::append(builder::putInt64be(n), builder::fromByteString(bytes)));
}

Get<String> getStringChars(Int64 n) {
  return fmapG([](std::vector<Char> cs) { return fromChars(std::u32string_view(cs.data(), cs.size())); },
               getManyVector(n, getChar()));
}

namespace {

// A count and well-formed characters within the chunk are the String's bytes
// already: one scan and one copy. Anything else (a sequence the lenient
// character reader takes differently, a chunk border, a failure) goes the
// character-by-character way, which fails where it always did.
struct StringNode final : GetNode<String> {
  bool fast(Input& in, Slot<String>& out) const override {
    String s;
    if (!text::readStringAt(in.cur, in.end, s)) return false;
    out.emplace(std::move(s));
    return true;
  }
  StepCore step(Input& in, void* out) const override {
    if (fast(in, slotOf<String>(out))) return StepCore::done();
    static const Get<String> slow = bindG(getCount(), [](Int64 n) { return getStringChars(n); });
    return StepCore::jump(slow.owner());
  }
};

}  // namespace

Get<String> Binary<String>::get() {
  static const Get<String> g = binary::makeGet<StringNode>();
  return g;
}

}  // namespace strata::binary
