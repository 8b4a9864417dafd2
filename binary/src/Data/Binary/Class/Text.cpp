#include "Data/Binary/Class/Text.hpp"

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

struct CharNode final : GetNode<Char> {
  bool fast(Input& in, std::optional<Char>& out) const override {
    if (in.cur == in.end) return false;
    Char c;
    int n = decodeAt(in.cur, in.end, c);
    if (n == 0) return false;
    out.emplace(c);
    in.cur += n;
    return true;
  }
  void fastMany(Input& in, std::vector<Char>& acc, size_t n) const override {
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
  Step<Char> run(Input& in) const override {
    std::optional<Char> c;
    if (fast(in, c)) return Step<Char>::done(*c);
    return Step<Char>::jump(slowChar().node());
  }
};

}  // namespace

Get<Char> getChar() {
  static const Get<Char> g(std::make_shared<CharNode>());
  return g;
}

Put Binary<String>::put(const String& s) {
  Int n = charLength(s);
  // A string of well-formed code points is already the bytes to write; one
  // with stray bytes is written as the characters it reads as.
  bool canonical = true;
  for (std::size_t i = 0; i < s.size() && canonical;) {
    std::size_t at = i;
    Char c = decodeChar(s, i);
    if (c == replacementChar && !(i - at == 3 && s.compare(at, 3, "\xEF\xBF\xBD") == 0)) canonical = false;
  }
  auto keep = std::make_shared<const String>(canonical ? s : fromChars(toChars(s)));
  ByteString bytes(keep, reinterpret_cast<const Word8*>(keep->data()), Int(keep->size()));
  return Put(bytestring::append(builder::putInt64be(n), builder::fromByteString(bytes)));
}

Get<String> getStringChars(Int64 n) {
  return fmapG([](std::vector<Char> cs) { return fromChars(std::u32string_view(cs.data(), cs.size())); },
               getManyVector(n, getChar()));
}

Get<String> Binary<String>::get() {
  static const Get<String> g = bindG(getCount(), [](Int64 n) { return getStringChars(n); });
  return g;
}

}  // namespace strata::binary
