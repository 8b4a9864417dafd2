/*
 * Builds lazy text on top of the byte builder: texts become nodes that copy UTF-8 into output
 * buffers, and toLazyText wraps the finished byte chunks as text without validating them. That
 * relies on TextCopyNode never splitting a character between two buffers.
 */
#include <cstring>

#include "strata/Data/Text/Lazy/Builder.hpp"

namespace strata::text::lazy {

namespace {
using bytestring::BuilderNode;
using bytestring::BuildExec;

// Copies a text across buffers, cutting only between characters.
class TextCopyNode final : public BuilderNode {
 public:
  explicit TextCopyNode(text::Text t) : t_(std::move(t)) {}
  Action exec(BuildExec& ex, Word64 state) const override {
    const Word8* p = t_.units();
    Int off = static_cast<Int>(state);
    const Int len = t_.lengthWord8();
    while (off < len) {
      Int n = std::min<Int>(ex.end - ex.cur, len - off);
      // When the rest fits there is no cut to adjust, and p[len] would lie past the text.
      if (off + n < len)
        while (n > 0 && (p[off + n] & 0xC0) == 0x80) --n;
      if (n <= 0) {
        // The offset pushed comes back as state; 4 bytes, the longest UTF-8 character, guarantee
        // progress on the next run.
        ex.pushSelf(Word64(off));
        ex.needMin = 4;
        return Action::NeedSpace;
      }
      std::memcpy(ex.cur, p + off, std::size_t(n));
      ex.cur += n;
      off += n;
    }
    return Action::Continue;
  }

 private:
  text::Text t_;
};

List<text::Text> textChunks(bytestring::lazy::ByteString s) {
  // Each byte chunk is pulled only when the list is forced that far.
  return List<text::Text>::lazy([s = std::move(s)]() -> List<text::Text> {
    auto u = s.unconsChunk();
    if (!u) return {};
    const bytestring::ByteString& c = u->first;
    return cons(text::Text::unsafeFromUtf8(c.storage(), c.data(), c.length()), textChunks(u->second));
  });
}
}  // namespace

Builder fromText(const text::Text& t) {
  if (t.null()) return {};
  return Builder::unsafeFromBytes(bytestring::Builder(makeShared<const TextCopyNode>(t)));
}
Builder fromString(std::string_view s) { return fromText(text::Text::pack(s)); }
Builder fromLazyText(const Text& t) {
  Builder b;
  // Visits every chunk now, so a text without end never yields a builder.
  for (const text::Text& c : t.chunks()) b = append(b, fromText(c));
  return b;
}
Builder singleton(Char c) {
  String s;
  encodeChar(c, s);
  return fromString(s);
}
Builder append(const Builder& a, const Builder& b) {
  return Builder::unsafeFromBytes(bytestring::append(a.bytes(), b.bytes()));
}
Builder flush() { return Builder::unsafeFromBytes(bytestring::flush()); }

Text toLazyText(const Builder& b) { return Text(textChunks(bytestring::toLazyByteString(b.bytes()))); }

}  // namespace strata::text::lazy
