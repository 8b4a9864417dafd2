#include "strata/Data/Jsonic.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <cmath>

namespace strata::jsonic {

namespace {
const std::shared_ptr<const std::vector<Member>>& noMembers() {
  static const auto m = std::make_shared<const std::vector<Member>>();
  return m;
}
const std::shared_ptr<const std::vector<Value>>& noElements() {
  static const auto m = std::make_shared<const std::vector<Value>>();
  return m;
}
}  // namespace

Object::Object() : m_(noMembers()) {}
Object::~Object() { releaseShared(std::move(m_)); }

Object Object::fromList(std::vector<Member> ms) {
  // Stable, so the last of equal keys is the last of its run.
  std::stable_sort(ms.begin(), ms.end(), [](const Member& a, const Member& b) { return a.first < b.first; });
  std::vector<Member> out;
  out.reserve(ms.size());
  for (auto& m : ms) {
    if (!out.empty() && out.back().first == m.first)
      out.back() = std::move(m);
    else
      out.push_back(std::move(m));
  }
  return Object(std::make_shared<const std::vector<Member>>(std::move(out)));
}

const Value* Object::lookup(const Text& key) const {
  auto it = std::lower_bound(m_->begin(), m_->end(), key, [](const Member& m, const Text& k) { return m.first < k; });
  return it != m_->end() && it->first == key ? &it->second : nullptr;
}

Array::Array() : xs_(noElements()) {}
Array::~Array() { releaseShared(std::move(xs_)); }
Array::Array(std::vector<Value> xs) : xs_(std::make_shared<const std::vector<Value>>(std::move(xs))) {}

Value doubleToJSON(Double d) { return std::isfinite(d) ? Number(fromFloatDigits(d)) : Null; }
Value ToJSON<Float>::toJSON(Float f) {
  if (!std::isfinite(f)) return Null;
  // The float's own shortest digits, not those of its widened double.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  return doubleToJSON(std::strtod(String(buf, r.ptr).c_str(), nullptr));
}

namespace {
using bytestring::BuilderNode;
using bytestring::BuildExec;

// Writes the quoted, escaped text; each character is one write of at most
// six bytes, so chunks hold whole characters.
class QuoteNode final : public BuilderNode {
 public:
  explicit QuoteNode(Text t) : t_(std::move(t)) {}
  Action exec(BuildExec& ex, Word64 state) const override {
    const Word8* p = t_.units();
    const Int len = t_.lengthWord8();
    Int i = static_cast<Int>(state);  // 0: the opening quote is still to come
    Word8* cur = ex.cur;
    auto need = [&](Int n, Int at) {
      if (ex.end - cur >= n) return false;
      ex.cur = cur;
      ex.pushSelf(Word64(at));
      ex.needMin = 8;
      return true;
    };
    if (i == 0) {
      if (need(1, 0)) return Action::NeedSpace;
      *cur++ = '"';
      i = 1;
    }
    static const char hex[] = "0123456789abcdef";
    for (; i <= len; ++i) {
      const Word8 c = p[i - 1];
      if (c >= 0x20 && c != '"' && c != '\\') {
        // A whole UTF-8 sequence at its lead byte.
        Int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        n = std::min(n, len - (i - 1));
        if (need(n, i)) return Action::NeedSpace;
        std::memcpy(cur, p + i - 1, std::size_t(n));
        cur += n;
        i += n - 1;
        continue;
      }
      if (need(6, i)) return Action::NeedSpace;
      *cur++ = '\\';
      switch (c) {
        case '"': *cur++ = '"'; break;
        case '\\': *cur++ = '\\'; break;
        case '\b': *cur++ = 'b'; break;
        case '\f': *cur++ = 'f'; break;
        case '\n': *cur++ = 'n'; break;
        case '\r': *cur++ = 'r'; break;
        case '\t': *cur++ = 't'; break;
        default:
          *cur++ = 'u';
          *cur++ = '0';
          *cur++ = '0';
          *cur++ = Word8(hex[c >> 4]);
          *cur++ = Word8(hex[c & 15]);
      }
    }
    if (need(1, len + 1)) return Action::NeedSpace;
    *cur++ = '"';
    ex.cur = cur;
    return Action::Continue;
  }

 private:
  Text t_;
};
}  // namespace

text::lazy::Builder encodeString(const Text& s) {
  return text::lazy::Builder::unsafeFromBytes(bytestring::Builder(makeShared<const QuoteNode>(s)));
}

text::lazy::Builder encodeNumber(const Scientific& x) {
  auto [d, p] = toDecimalDigits(x);
  const Int n = static_cast<Int>(d.size());
  if (d == "0") return text::lazy::fromString("0");
  if (p >= n && p <= maxFixedDigits) {
    String s = x.coefficient() < Integer(0) ? "-" : "";
    s += d;
    s.append(static_cast<std::size_t>(p - n), '0');
    return text::lazy::fromString(s);
  }
  if (fixedDigitCount(x) > maxFixedDigits) return text::lazy::fromString(formatScientific(FPFormat::Exponent, x));
  return text::lazy::fromString(formatScientific(FPFormat::Generic, x));
}

text::lazy::Builder encodeBool(Bool b) {
  static const text::lazy::Builder t = text::lazy::fromString("true"), f = text::lazy::fromString("false");
  return b ? t : f;
}
text::lazy::Builder encodeNull() {
  static const text::lazy::Builder n = text::lazy::fromString("null");
  return n;
}

}  // namespace strata::jsonic
