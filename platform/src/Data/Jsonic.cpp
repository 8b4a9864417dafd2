/*
 * Holds JSON values and writes them as text. A value is a tagged union whose kind tells which
 * payload is alive, with objects and arrays sharing immutable vectors, so copying one does not
 * copy its elements. Conversions turn native numbers and strings into values, and the encoders
 * turn text, numbers and literals into builders. Strings are escaped either in one pass, when the
 * output buffer surely has room, or by a node that can stop and resume between buffers.
 */
#include "strata/Data/Jsonic.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <cmath>

namespace strata::jsonic {

namespace {
// One shared empty vector serves default-constructed objects, which keeps m_ non-null without an
// allocation for each.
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

// Leaves the members sorted by key and unique, as lookup requires. For equal keys the later wins:
// a:1, b:2, a:3 becomes a:3, b:2.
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

// Binary search over the sorted members. The pointer returned refers into the shared vector and is
// valid while some owner of that vector remains; null means the key is absent.
const Value* Object::lookup(const Text& key) const {
  auto it = std::lower_bound(m_->begin(), m_->end(), key, [](const Member& m, const Text& k) { return m.first < k; });
  return it != m_->end() && it->first == key ? &it->second : nullptr;
}

Array::Array() : xs_(noElements()) {}
Array::~Array() { releaseShared(std::move(xs_)); }
Array::Array(std::vector<Value> xs) : xs_(std::make_shared<const std::vector<Value>>(std::move(xs))) {}

// Union storage starts without a live payload, so it must be constructed in place; assigning would
// act on an object that does not exist.
Value::Value(Object o) : kind_(Kind::Object) { ::new (&u_.o) Object(std::move(o)); }
Value::Value(Array a) : kind_(Kind::Array) { ::new (&u_.a) Array(std::move(a)); }
Value::Value(Text s) : kind_(Kind::String) { ::new (&u_.s) Text(std::move(s)); }
Value::Value(Scientific x) : kind_(Kind::Number) { ::new (&u_.x) Scientific(std::move(x)); }

Value::Value(const Value& o) : kind_(o.kind_) {
  switch (kind_) {
    case Kind::Object: ::new (&u_.o) Object(o.u_.o); break;
    case Kind::Array: ::new (&u_.a) Array(o.u_.a); break;
    case Kind::String: ::new (&u_.s) Text(o.u_.s); break;
    case Kind::Number: ::new (&u_.x) Scientific(o.u_.x); break;
    case Kind::Bool: u_.b = o.u_.b; break;
    case Kind::Null: break;
  }
}

// Requires that this value holds no live payload, as nothing is destroyed here. The kind is set
// last, so if a payload's move throws during assignment the value stays Null. The source keeps its
// kind and its moved-from payload, which its own destructor ends.
void Value::moveFrom(Value&& o) noexcept(kNothrowMove) {
  switch (o.kind_) {
    case Kind::Object: ::new (&u_.o) Object(std::move(o.u_.o)); break;
    case Kind::Array: ::new (&u_.a) Array(std::move(o.u_.a)); break;
    case Kind::String: ::new (&u_.s) Text(std::move(o.u_.s)); break;
    case Kind::Number: ::new (&u_.x) Scientific(std::move(o.u_.x)); break;
    case Kind::Bool: u_.b = o.u_.b; break;
    case Kind::Null: break;
  }
  kind_ = o.kind_;
}

Value::Value(Value&& o) noexcept(kNothrowMove) : kind_(Kind::Null) { moveFrom(std::move(o)); }

void Value::destroy() noexcept {
  switch (kind_) {
    case Kind::Object: u_.o.~Object(); break;
    case Kind::Array: u_.a.~Array(); break;
    case Kind::String: u_.s.~Text(); break;
    case Kind::Number: u_.x.~Scientific(); break;
    case Kind::Bool:
    case Kind::Null: break;
  }
  // Marking the value Null makes a second destroy harmless and prepares it for moveFrom.
  kind_ = Kind::Null;
}

Value& Value::operator=(const Value& o) {
  // Copies into a temporary first, so a copy that throws leaves this value unchanged, and o may be
  // part of it.
  if (this != &o) *this = Value(o);
  return *this;
}

Value& Value::operator=(Value&& o) noexcept(kNothrowMove) {
  if (this == &o) return *this;
  // o may live inside this value (an element of its array): keep this
  // payload alive until o's has moved out.
  Value old(std::move(*this));
  // Ends the moved-from payload left behind by the line above.
  destroy();
  moveFrom(std::move(o));
  return *this;
}

Value::~Value() { destroy(); }

Value Object_(std::vector<Member> ms) { return Value(Object::fromList(std::move(ms))); }
Value Array_(std::vector<Value> xs) { return Value(Array(std::move(xs))); }
Value String_(Text s) { return Value(std::move(s)); }
Value Number(Scientific x) { return Value(std::move(x)); }

Value int64ToJSON(Int64 x) { return Number(Scientific(Integer(x), 0)); }
Value word64ToJSON(Word64 x) { return Number(Scientific(Integer(x), 0)); }
Value ToJSON<Integer>::toJSON(const Integer& x) { return Number(Scientific(x, 0)); }
Value ToJSON<Scientific>::toJSON(const Scientific& x) { return Number(x); }
Value ToJSON<Text>::toJSON(const Text& s) { return String_(s); }
Value ToJSON<String>::toJSON(const String& s) { return String_(Text::pack(s)); }

// JSON has no notation for NaN or infinities, so they become null.
Value doubleToJSON(Double d) { return std::isfinite(d) ? Number(fromFloatDigits(d)) : Null; }
Value ToJSON<Float>::toJSON(Float f) {
  if (!std::isfinite(f)) return Null;
  // The float's own shortest digits, not those of its widened double.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  // For 0.1f the text is "0.1", which reads back as the double 0.1; widening directly would print
  // 0.10000000149011612. The String supplies the terminator that to_chars omits.
  return doubleToJSON(std::strtod(String(buf, r.ptr).c_str(), nullptr));
}

// Writes two or six bytes and returns the advanced cursor; the caller must have made room.
Word8* escapeByte(Word8* cur, Word8 c) {
  static const char hex[] = "0123456789abcdef";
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
  return cur;
}

namespace {
using bytestring::BuilderNode;
using bytestring::BuildExec;

// The escaped bytes of p[from, to), which holds whole characters; at most
// six bytes per byte.
Word8* escapeRun(Word8* cur, const Word8* p, Int from, Int to) {
  for (Int i = from; i < to; ++i) {
    const Word8 c = p[i];
    // Bytes of multi-byte characters are at least 0x80 and so pass through unchanged.
    if (c >= 0x20 && c != '"' && c != '\\') *cur++ = c;
    else cur = escapeByte(cur, c);
  }
  return cur;
}

// Writes the quoted text across buffers, cutting only between characters.
// state: 0 before the opening quote, then 1 + the next byte's offset.
class QuoteNode final : public BuilderNode {
 public:
  explicit QuoteNode(Text t) : t_(std::move(t)) {}
  // Resumable: when space runs out it queues itself with the position reached and asks for a
  // larger buffer.
  Action exec(BuildExec& ex, Word64 state) const override {
    const Word8* p = t_.units();
    const Int len = t_.lengthWord8();
    // Whole text in one go, possible just at the start and when the worst case fits.
    if (state == 0 && ex.end - ex.cur >= quotedBound(t_)) {
      ex.cur = writeQuoted(ex.cur, t_);
      return Action::Continue;
    }
    Word8* cur = ex.cur;
    Int i = static_cast<Int>(state);
    // Publishes the local cursor before leaving, or the bytes written so far would be lost.
    auto pause = [&](Int at) {
      ex.cur = cur;
      ex.pushSelf(Word64(at));
      ex.needMin = 24;  // room for a four-byte character escaped byte by byte
      return Action::NeedSpace;
    };
    if (i == 0) {
      if (ex.end - cur < 1) return pause(0);
      *cur++ = '"';
      i = 1;
    }
    while (i - 1 < len) {
      // As many whole characters as surely fit.
      Int take = std::min<Int>((ex.end - cur) / 6, len - (i - 1));
      // Backs up while the cut would fall on a UTF-8 continuation byte. With 20 bytes free, take
      // is 3; if a two-byte character starts at offset 2, the cut moves back from 3 to 2.
      Int to = i - 1 + take;
      while (to < len && to > i - 1 && (p[to] & 0xC0) == 0x80) --to;
      // Not even one character surely fits. The 24 bytes requested make take at least 4 on
      // resumption, unless the text ends sooner, so a whole character goes through.
      if (to == i - 1) return pause(i);
      cur = escapeRun(cur, p, i - 1, to);
      i = to + 1;
    }
    // A pause here stores len + 1, so on return both the opening quote and the loop are skipped.
    if (ex.end - cur < 1) return pause(i);
    *cur++ = '"';
    ex.cur = cur;
    return Action::Continue;
  }

 private:
  Text t_;
};
}  // namespace

// Does no bounds checking: out needs room for up to six bytes per byte of text plus the two
// quotes.
Word8* writeQuoted(Word8* out, const Text& s) {
  *out++ = '"';
  out = escapeRun(out, s.units(), 0, s.lengthWord8());
  *out++ = '"';
  return out;
}

text::lazy::Builder encodeString(const Text& s) {
  return text::lazy::Builder::unsafeFromBytes(bytestring::Builder(makeShared<const QuoteNode>(s)));
}

// Chooses the shortest suitable route: small integers directly, other whole numbers within
// maxFixedDigits in plain digits, and the rest through the general formatter, with an exponent
// when the fixed form would be too long.
String numberText(const Scientific& x) {
  if (x.coefficient().isSmall() && x.base10Exponent() == 0) return std::to_string(x.coefficient().smallValue());
  auto [d, p] = toDecimalDigits(x);
  const Int n = static_cast<Int>(d.size());
  if (d == "0") return "0";
  // The decimal point falls at or after the last digit, so the number is whole: digits "12" with p
  // = 4 are padded to "1200".
  if (p >= n && p <= maxFixedDigits) {
    String s = x.coefficient() < Integer(0) ? "-" : "";
    s += d;
    s.append(static_cast<std::size_t>(p - n), '0');
    return s;
  }
  if (fixedDigitCount(x) > maxFixedDigits) return formatScientific(FPFormat::Exponent, x);
  return formatScientific(FPFormat::Generic, x);
}

text::lazy::Builder encodeNumber(const Scientific& x) { return text::lazy::fromString(numberText(x)); }

text::lazy::Builder encodeBool(Bool b) {
  static const text::lazy::Builder t = text::lazy::fromString("true"), f = text::lazy::fromString("false");
  return b ? t : f;
}
text::lazy::Builder encodeNull() {
  static const text::lazy::Builder n = text::lazy::fromString("null");
  return n;
}

}  // namespace strata::jsonic
