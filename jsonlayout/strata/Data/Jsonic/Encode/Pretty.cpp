#include "strata/Data/Jsonic/Encode/Pretty.hpp"

#include "strata/Data/Typeable.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace strata::jsonlayout {

namespace {
TextBuilder lit(std::string_view s) { return text::lazy::fromString(s); }

// The literal texts, made once.
struct Literals {
  TextBuilder lbrace = lit("{"), rbrace = lit("}"), lbracket = lit("["), rbracket = lit("]"), comma = lit(","),
              colon = lit(":"), colonSpace = lit(": "), newline = lit("\n"), tab = lit("\t"), space = lit(" "),
              none;
  TextBuilder emptyObject = lbrace + rbrace, emptyArray = lbracket + rbracket;
};
const Literals& lits() {
  static const Literals l;
  return l;
}

const Scientific& tenTo19() {
  static const Scientific x = fromRational(Rational(Integer(10000000000000000000ULL)));
  return x;
}
const Scientific& minusTenTo19() {
  static const Scientific x = fromRational(Rational(Integer(0) - Integer(10000000000000000000ULL)));
  return x;
}
}  // namespace

const Config defConfig(Spaces(4), KeyCompare([](Text, Text) { return EQ; }), Generic, false);

namespace {
// The indentation unit, line break and key-value separator of a
// configuration, decided separately as the table of starting states has it.
struct Seps {
  String indent, newline, keyValSep;
};
Seps sepsOf(const Indent& i) {
  if (i.kind() == Indent::Kind::Tab) return {"\t", "\n", ": "};
  const Int n = i.spaces();
  return {n < 1 ? "" : String(static_cast<std::size_t>(n), ' '), n == 0 ? "" : "\n", n == 0 ? ":" : ": "};
}
}  // namespace

PState initialState(const Config& c) {
  const Seps s = sepsOf(c.confIndent);
  KeyCompare cmp = c.confCompare;
  auto sort = [cmp](std::vector<Member> ms) {
    std::stable_sort(ms.begin(), ms.end(), [&cmp](const Member& a, const Member& b) { return cmp(a.first, b.first) == LT; });
    return ms;
  };
  return PState{0, lit(s.indent), lit(s.newline), lits().comma, lit(s.keyValSep), c.confNumFormat, std::move(sort)};
}

Ordering keyOrder(const std::vector<Text>& ks, const Text& a, const Text& b) {
  auto pos = [&ks](const Text& k) {
    auto it = std::find(ks.begin(), ks.end(), k);
    return it == ks.end() ? std::numeric_limits<Int>::max() : static_cast<Int>(it - ks.begin());
  };
  return compare(pos(a), pos(b));
}

KeyCompare keyOrder(const std::vector<Text>& ks) {
  auto index = std::make_shared<std::map<Text, Int>>();
  for (std::size_t i = 0; i < ks.size(); ++i) index->emplace(ks[i], static_cast<Int>(i));  // first one stays
  return KeyCompare([index](Text a, Text b) {
    auto pos = [&index](const Text& k) {
      auto it = index->find(k);
      return it == index->end() ? std::numeric_limits<Int>::max() : it->second;
    };
    return compare(pos(a), pos(b));
  });
}

namespace {
using bytestring::BuilderNode;
using bytestring::BuildExec;

// Levels whose line starts (the line break and the indentation) are kept
// written out, so that each is one copy.
constexpr Int kLineStarts = 32;

// One run: the state, and its separators as plain bytes for the writers
// that place items straight into the buffer.
struct Run {
  PState st;
  String indent, newline, itemSep, keyValSep;
  // An all-EQ comparison (defConfig's) leaves every object as it is.
  bool keepOrder;
  // newline, then indent kLineStarts times.
  String lineStarts;
};

TextBuilder buildValue(const std::shared_ptr<const Run>& run, Int level, const Value& v);

TextBuilder node(std::shared_ptr<const BuilderNode> n) {
  return TextBuilder::unsafeFromBytes(bytestring::Builder(std::move(n)));
}

// pIndent, level times.
class IndentNode final : public BuilderNode {
 public:
  IndentNode(std::shared_ptr<const Run> run, Int level) : run_(std::move(run)), level_(level) {}
  Action exec(BuildExec& ex, Word64 state) const override {
    const Word64 left = state == 0 ? Word64(level_) : state - 1;  // state: 1 + levels still to write
    if (left == 0) return Action::Continue;
    if (left > 1) ex.pushSelf(left);
    ex.child(run_->st.pIndent.bytes());
    return Action::Continue;
  }

 private:
  std::shared_ptr<const Run> run_;
  Int level_;
};
TextBuilder buildIndent(const std::shared_ptr<const Run>& run, Int level) {
  if (level < 1 || run->indent.empty()) return {};
  return node(makeShared<const IndentNode>(run, level));
}

// The text of a number under the run's format; Nothing for Custom.
Maybe<String> numberString(const PState& st, const Scientific& x) {
  auto exponent = [&x] { return formatScientific(FPFormat::Exponent, x); };
  switch (st.pNumFormat.kind()) {
    case NumberFormat::Kind::Generic:
      if (x.coefficient().isSmall() && x.base10Exponent() == 0) return jsonic::numberText(x);  // |x| < 2^63
      if (x > tenTo19() || x < minusTenTo19()) return exponent();
      return jsonic::numberText(x);
    case NumberFormat::Kind::Scientific:
      return exponent();
    case NumberFormat::Kind::Decimal:
      // A fixed form of more digits than the bound (1e1000000000 has a
      // billion) is written in the exponent form instead.
      if (fixedDigitCount(x) > jsonic::maxFixedDigits) return exponent();
      return formatScientific(FPFormat::Fixed, x);
    case NumberFormat::Kind::Custom:
      break;
  }
  return Nothing;
}

TextBuilder buildNumber(const PState& st, const Scientific& x) {
  if (Maybe<String> s = numberString(st, x)) return lit(*s);
  return st.pNumFormat.custom()(x);
}

// Items larger than this go through builders rather than one direct write.
constexpr Int kDirectMax = 4096;

// A short run of bytes by a few word copies (a call of memcpy costs more
// than the separators it copies).
inline Word8* putRun(Word8* cur, const char* s, std::size_t n) {
  if (n <= 16) {
    if (n >= 8) {
      std::uint64_t a, b;
      std::memcpy(&a, s, 8);
      std::memcpy(&b, s + n - 8, 8);
      std::memcpy(cur, &a, 8);
      std::memcpy(cur + n - 8, &b, 8);
    } else if (n >= 4) {
      std::uint32_t a, b;
      std::memcpy(&a, s, 4);
      std::memcpy(&b, s + n - 4, 4);
      std::memcpy(cur, &a, 4);
      std::memcpy(cur + n - 4, &b, 4);
    } else {
      for (std::size_t j = 0; j < n; ++j) cur[j] = Word8(s[j]);
    }
    return cur + n;
  }
  std::memcpy(cur, s, n);
  return cur + n;
}
Word8* putChars(Word8* cur, std::string_view s) { return putRun(cur, s.data(), s.size()); }
Word8* put(Word8* cur, const String& s) { return putChars(cur, s); }
Word8* putIndent(Word8* cur, const String& unit, Int level) {
  if (unit.empty()) return cur;  // deep nesting without indentation costs nothing per level
  for (Int j = 0; j < level; ++j) cur = put(cur, unit);
  return cur;
}
// The line break and the indentation of `level`.
Word8* putLineStart(Word8* cur, const Run& r, Int level) {
  if (level <= kLineStarts)
    return putRun(cur, r.lineStarts.data(), r.newline.size() + r.indent.size() * std::size_t(level));
  cur = put(cur, r.newline);
  return putIndent(cur, r.indent, level);
}

// The escapes of JSON (jsonic::escapeByte): a quote, a backslash and the
// bytes below 0x20; every other byte is itself. Sixteen bytes are looked at
// a time where the machine has the vectors, then eight.
using jsonic::escapeByte;
inline bool plainByte(Word8 c) { return c >= 0x20 && c != '"' && c != '\\'; }
// True when none of the eight bytes of w needs an escape.
inline bool plainWord(std::uint64_t w) {
  constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  auto zeroByte = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
  const std::uint64_t below = (w - 0x20 * ones) & ~w & highs;  // some byte < 0x20
  return (below | zeroByte(w ^ ('"' * ones)) | zeroByte(w ^ ('\\' * ones))) == 0;
}
// The quoted text; room for jsonic::quotedBound(s) bytes.
Word8* writeQuoted(Word8* cur, const Text& s) {
  const Word8* p = s.units();
  const Int len = s.lengthWord8();
  Int i = 0;
  *cur++ = '"';
#if defined(__SSE2__)
  const __m128i lowest = _mm_set1_epi8(0x20), quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
  while (i + 16 <= len) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i ok = _mm_cmpeq_epi8(_mm_max_epu8(v, lowest), v);  // v >= 0x20
    const __m128i bad = _mm_or_si128(_mm_andnot_si128(ok, _mm_set1_epi8(-1)),
                                     _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)));
    const int mask = _mm_movemask_epi8(bad);
    if (mask == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cur), v);
      cur += 16;
      i += 16;
      continue;
    }
    const int clean = __builtin_ctz(unsigned(mask));
    std::memcpy(cur, p + i, std::size_t(clean));
    cur = escapeByte(cur + clean, p[i + clean]);
    i += clean + 1;
  }
#endif
  while (i + 8 <= len) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (plainWord(w)) {
      std::memcpy(cur, &w, 8);
      cur += 8;
      i += 8;
      continue;
    }
    for (const Int end = i + 8; i < end; ++i) {
      const Word8 c = p[i];
      if (plainByte(c)) *cur++ = c;
      else cur = escapeByte(cur, c);
    }
  }
  for (; i < len; ++i) {
    const Word8 c = p[i];
    if (plainByte(c)) *cur++ = c;
    else cur = escapeByte(cur, c);
  }
  *cur++ = '"';
  return cur;
}

// The items of an object or array. Each step writes an item's separator,
// line break, indentation, key and scalar value straight into the buffer
// when they fit; a nested container, a custom number or a very long text is
// pushed as a builder, to run on the builder's stack before this resumes.
class CompoundNode final : public BuilderNode {
 public:
  CompoundNode(std::shared_ptr<const Run> run, Int level, const Value& v) : run_(std::move(run)), level_(level), v_(v) {
    if (v.kind() == Value::Kind::Object && !run_->keepOrder) {
      // Sorted on the first look: the sort needs every member of this object.
      auto r = run_;
      sorted_ = Lazy<std::vector<Member>>::delay([r, v] { return r->st.pSort(v.object().toAscList()); });
    }
  }

  Action exec(BuildExec& ex, Word64 state) const override {
    const Run& r = *run_;
    const bool obj = v_.kind() == Value::Kind::Object;
    const std::vector<Member>* ms = obj ? (r.keepOrder ? &v_.object().toAscList() : &sorted_->force()) : nullptr;
    const std::vector<Value>* xs = obj ? nullptr : &v_.array().elements();
    const Word64 n = obj ? ms->size() : xs->size();
    const Int indentBytes = static_cast<Int>(r.indent.size());
    Word8* cur = ex.cur;
    for (Word64 i = state;; ++i) {
      if (i == n) {
        const Int need = Int(r.newline.size()) + indentBytes * level_ + 1;
        if (need > kDirectMax) {
          ex.cur = cur;
          ex.push((obj ? lits().rbrace : lits().rbracket).bytes());
          ex.push(buildIndent(run_, level_).bytes());
          ex.child(r.st.pNewline.bytes());
          return Action::Continue;
        }
        if (ex.end - cur < need) return pause(ex, cur, i, need);
        cur = putLineStart(cur, r, level_);
        *cur++ = obj ? '}' : ']';
        ex.cur = cur;
        return Action::Continue;
      }
      const Value& x = obj ? (*ms)[i].second : (*xs)[i];
      const Text* key = obj ? &(*ms)[i].first : nullptr;
      const Int pre = (i == 0 ? 1 : Int(r.itemSep.size())) + Int(r.newline.size()) + indentBytes * (level_ + 1) +
                      (key ? jsonic::quotedBound(*key) + Int(r.keyValSep.size()) : 0);
      // The scalar's text, or its bound for a string; -1 for a builder.
      Maybe<String> num;
      Int bound = -1;
      // A machine integer under Generic: its digits straight into the buffer.
      const bool smallInt = x.kind() == Value::Kind::Number && r.st.pNumFormat.kind() == NumberFormat::Kind::Generic &&
                            x.number().coefficient().isSmall() && x.number().base10Exponent() == 0;
      if (smallInt) bound = 20;
      else switch (x.kind()) {
        case Value::Kind::String:
          bound = jsonic::quotedBound(x.string());
          break;
        case Value::Kind::Number:
          num = numberString(r.st, x.number());
          if (num) bound = Int(num->size());
          break;
        case Value::Kind::Bool:
          bound = 5;
          break;
        case Value::Kind::Null:
          bound = 4;
          break;
        case Value::Kind::Object:
          bound = x.object().size() == 0 ? 2 : -1;
          break;
        case Value::Kind::Array:
          bound = x.array().size() == 0 ? 2 : -1;
          break;
      }
      const Int direct = bound < 0 ? pre : pre + bound;
      if (direct > kDirectMax) return pushItem(ex, cur, i, obj, key, x);
      if (ex.end - cur < direct) return pause(ex, cur, i, direct);
      // The prefix.
      if (i == 0)
        *cur++ = obj ? '{' : '[';
      else
        cur = put(cur, r.itemSep);
      cur = putLineStart(cur, r, level_ + 1);
      if (key) {
        cur = writeQuoted(cur, *key);
        cur = put(cur, r.keyValSep);
      }
      if (bound < 0) {
        // A nested container: it runs next, then this resumes.
        ex.cur = cur;
        ex.pushSelf(i + 1);
        ex.push(buildValue(run_, level_ + 1, x).bytes());
        return Action::Continue;
      }
      switch (x.kind()) {
        case Value::Kind::String:
          cur = writeQuoted(cur, x.string());
          break;
        case Value::Kind::Number:
          if (smallInt)
            cur = reinterpret_cast<Word8*>(std::to_chars(reinterpret_cast<char*>(cur), reinterpret_cast<char*>(cur) + 20,
                                                         x.number().coefficient().smallValue()).ptr);
          else
            cur = put(cur, *num);
          break;
        case Value::Kind::Bool:
          cur = putChars(cur, x.boolean() ? std::string_view("true") : std::string_view("false"));
          break;
        case Value::Kind::Null:
          cur = putChars(cur, "null");
          break;
        default:
          *cur++ = x.kind() == Value::Kind::Object ? '{' : '[';
          *cur++ = x.kind() == Value::Kind::Object ? '}' : ']';
      }
    }
  }

 private:
  static Action pause(BuildExec& ex, Word8* cur, Word64 i, Int need) {
    ex.cur = cur;
    ex.pushSelf(i);
    ex.needMin = need;
    return Action::NeedSpace;
  }
  // Item i as a chain of builders, for items too large to place at once.
  Action pushItem(BuildExec& ex, Word8* cur, Word64 i, bool obj, const Text* key, const Value& x) const {
    const Run& r = *run_;
    ex.cur = cur;
    ex.pushSelf(i + 1);
    ex.push(buildValue(run_, level_ + 1, x).bytes());
    if (key) {
      ex.child(r.st.pKeyValSep.bytes());
      ex.push(jsonic::encodeString(*key).bytes());
    }
    ex.push(buildIndent(run_, level_ + 1).bytes());
    ex.child(r.st.pNewline.bytes());
    if (i == 0)
      ex.push((obj ? lits().lbrace : lits().lbracket).bytes());
    else
      ex.child(r.st.pItemSep.bytes());
    return Action::Continue;
  }

  std::shared_ptr<const Run> run_;
  Int level_;
  Value v_;
  Maybe<Lazy<std::vector<Member>>> sorted_;
};

TextBuilder buildValue(const std::shared_ptr<const Run>& run, Int level, const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Object:
      if (v.object().size() == 0) return lits().emptyObject;
      return node(makeShared<const CompoundNode>(run, level, v));
    case Value::Kind::Array:
      if (v.array().size() == 0) return lits().emptyArray;
      return node(makeShared<const CompoundNode>(run, level, v));
    case Value::Kind::String:
      return jsonic::encodeString(v.string());
    case Value::Kind::Number:
      return buildNumber(run->st, v.number());
    case Value::Kind::Bool:
      return jsonic::encodeBool(v.boolean());
    case Value::Kind::Null:
      break;
  }
  return jsonic::encodeNull();
}
}  // namespace

TextBuilder encodeValueToTextBuilder(const Config& c, const Value& v) {
  const Seps s = sepsOf(c.confIndent);
  String starts = s.newline;
  for (Int j = 0; j < kLineStarts; ++j) starts += s.indent;
  auto run = std::make_shared<const Run>(Run{initialState(c), s.indent, s.newline, ",", s.keyValSep,
                                             c.confCompare.sameAs(defConfig.confCompare), std::move(starts)});
  TextBuilder b = buildValue(run, 0, v);
  return c.confTrailingNewline ? b + lits().newline : b;
}

bytestring::lazy::ByteString encodeValue(const Config& c, const Value& v) {
  return text::lazy::encodeUtf8(text::lazy::toLazyText(encodeValueToTextBuilder(c, v)));
}

}  // namespace strata::jsonlayout

namespace strata {
namespace {
TypeRep prettyType(const char* name) { return TypeRep(typeable::TyCon{"jsonlayout", "Data.Jsonic.Encode.Pretty", name}); }
}  // namespace
TypeRep Typeable<jsonlayout::Indent>::typeRep() {
  static const TypeRep r = prettyType("Indent");
  return r;
}
TypeRep Typeable<jsonlayout::NumberFormat>::typeRep() {
  static const TypeRep r = prettyType("NumberFormat");
  return r;
}
TypeRep Typeable<jsonlayout::Config>::typeRep() {
  static const TypeRep r = prettyType("Config");
  return r;
}
TypeRep Typeable<jsonlayout::PState>::typeRep() {
  static const TypeRep r = prettyType("PState");
  return r;
}
}  // namespace strata
