#include "strata/Data/Binary/Builder.hpp"

namespace strata::binary::builder {

namespace {

using bytestring::BuildExec;
using bytestring::BuilderNode;

// A lazy string: chunks up to copyLimit copied into the buffer in one loop,
// longer ones placed as chunks of their own, as fromByteString does with
// each. The rest is looked at only after the chunk before it has been
// placed; a full buffer costs one node holding the unwritten part.
class LazyNode final : public BuilderNode {
 public:
  LazyNode(bytestring::ByteString head, bytestring::lazy::ByteString rest)
      : head_(std::move(head)), rest_(std::move(rest)) {}
  Action exec(BuildExec& ex, Word64) const override {
    bytestring::ByteString c = head_;
    bytestring::lazy::ByteString rest = rest_;
    for (;;) {
      if (c.null()) {
        auto u = rest.unconsChunk();
        if (!u) return Action::Continue;
        c = std::move(u->first);
        rest = std::move(u->second);
        if (c.length() > copyLimit) {
          if (!rest.null()) ex.push(Builder(std::make_shared<LazyNode>(bytestring::ByteString(), std::move(rest))));
          ex.insertChunk = std::move(c);
          return Action::Insert;
        }
      }
      Int len = c.length(), free = ex.end - ex.cur;
      if (len <= free) {
        std::memcpy(ex.cur, c.data(), size_t(len));
        ex.cur += len;
        c = bytestring::ByteString();
        continue;
      }
      if (free > 0) std::memcpy(ex.cur, c.data(), size_t(free));
      ex.cur = ex.end;
      ex.push(Builder(std::make_shared<LazyNode>(c.drop(free), std::move(rest))));
      ex.needMin = 1;
      return Action::NeedSpace;
    }
  }

 private:
  bytestring::ByteString head_;
  bytestring::lazy::ByteString rest_;
};

// The characters of a UTF-8 string; the state is the byte offset reached.
class Utf8StringNode final : public BuilderNode {
 public:
  explicit Utf8StringNode(String s) : s_(std::move(s)) {}
  Action exec(BuildExec& ex, Word64 state) const override {
    size_t i = size_t(state), n = s_.size();
    const auto* src = reinterpret_cast<const Word8*>(s_.data());
    Word8* cur = ex.cur;
    while (i < n) {
      if (ex.end - cur < 4) {
        ex.cur = cur;
        ex.pushSelf(i);
        ex.needMin = 4;
        return Action::NeedSpace;
      }
      Word8 lead = src[i];
      size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      len = std::min(len, n - i);
      std::memcpy(cur, src + i, len);
      cur += len;
      i += len;
    }
    ex.cur = cur;
    return Action::Continue;
  }

 private:
  String s_;
};

}  // namespace

Builder fromByteString(const bytestring::ByteString& s) {
  if (s.null()) return Builder();
  if (s.length() > copyLimit) return bytestring::insertChunk(s);
  return bytestring::wrappedBytesCopyStep(s);
}

Builder fromLazyByteString(const bytestring::lazy::ByteString& s) {
  return Builder(std::make_shared<LazyNode>(bytestring::ByteString(), s));
}

Builder fromShortByteString(const bytestring::ShortByteString& s) { return bytestring::shortBytesCopyStep(s); }

Builder putStringUtf8(const String& s) {
  if (s.empty()) return Builder();
  return Builder(std::make_shared<Utf8StringNode>(s));
}

Builder putStringUtf8(const std::u32string& s) {
  return bytestring::primMapListBounded(4, [](Word8* p, Char c) { return encodeCharUtf8(p, c); }, s);
}

}  // namespace strata::binary::builder
