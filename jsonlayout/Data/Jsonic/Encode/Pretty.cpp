/*
 * Lays out a JSON value as indented text, produced step by step as the builder runs. The Config is
 * first turned into one PState, which all nodes of the output share and none changes. buildValue
 * writes scalars and empty containers directly and wraps other containers in a CompoundNode, whose
 * steps call buildValue again one level deeper. Nodes push their pieces in reverse, since what is
 * pushed last runs first. Waiting work thus sits on the stack of BuildExec and not in nested C++
 * calls.
 */
#include "Data/Jsonic/Encode/Pretty.hpp"

#include <algorithm>
#include <limits>
#include <map>

namespace strata::jsonlayout {

namespace {
TextBuilder lit(std::string_view s) { return text::lazy::fromString(s); }

// The literal texts, made once.
struct Literals {
  TextBuilder lbrace = lit("{"), rbrace = lit("}"), lbracket = lit("["), rbracket = lit("]"), comma = lit(","),
              colon = lit(":"), colonSpace = lit(": "), newline = lit("\n"), tab = lit("\t"), space = lit(" "),
              none;
  // Members are initialised in the order of declaration, so this line must stay below the brackets
  // it joins.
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
  // Subtracted as Integers because the literal is unsigned: a minus sign on it would wrap around
  // to 8446744073709551616.
  static const Scientific x = fromRational(Rational(Integer(0) - Integer(10000000000000000000ULL)));
  return x;
}
}  // namespace

// The comparison calls all keys equal, which under a stable sort leaves members in the order of
// toAscList.
const Config defConfig(Spaces(4), KeyCompare([](Text, Text) { return EQ; }), Generic, false);

PState initialState(const Config& c) {
  const Literals& l = lits();
  const bool tab = c.confIndent.kind() == Indent::Kind::Tab;
  const Int n = tab ? 1 : c.confIndent.spaces();
  TextBuilder indent = tab ? l.tab : n < 1 ? l.none : lit(String(static_cast<std::size_t>(n), ' '));
  // Only exactly 0 spaces gives the one-line form with a bare colon. A negative count also has an
  // empty indent but keeps the line breaks and the space after the colon.
  const bool compact = !tab && n == 0;
  KeyCompare cmp = c.confCompare;
  auto sort = [cmp](std::vector<Member> ms) {
    // Stable, so keys that compare EQ keep their order. The comparison must be a consistent
    // ordering, as std::stable_sort requires.
    std::stable_sort(ms.begin(), ms.end(), [&cmp](const Member& a, const Member& b) { return cmp(a.first, b.first) == LT; });
    return ms;
  };
  return PState{0, indent, compact ? l.none : l.newline, l.comma, compact ? l.colon : l.colonSpace, c.confNumFormat,
                std::move(sort)};
}

// Listed keys come first, in list order; unlisted ones share the largest Int and tie. With ks =
// {id, name}, name (1) is LT zip (largest Int), while zip and age are EQ.
Ordering keyOrder(const std::vector<Text>& ks, const Text& a, const Text& b) {
  auto pos = [&ks](const Text& k) {
    auto it = std::find(ks.begin(), ks.end(), k);
    return it == ks.end() ? std::numeric_limits<Int>::max() : static_cast<Int>(it - ks.begin());
  };
  return compare(pos(a), pos(b));
}

KeyCompare keyOrder(const std::vector<Text>& ks) {
  // Owned by the returned closure, so the comparison does not depend on ks staying alive.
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

TextBuilder buildValue(const std::shared_ptr<const PState>& st, Int level, const Value& v);

// Marks raw bytes as text, so a node passed here must emit valid UTF-8. The nodes below only
// forward the bytes of text builders.
TextBuilder node(std::shared_ptr<const BuilderNode> n) {
  return TextBuilder::unsafeFromBytes(bytestring::Builder(std::move(n)));
}

// pIndent, level times.
class IndentNode final : public BuilderNode {
 public:
  IndentNode(std::shared_ptr<const PState> st, Int level) : st_(std::move(st)), level_(level) {}
  Action exec(BuildExec& ex, Word64 state) const override {
    // For level 3 the states are 0, 3, 2, giving left = 3, 2, 1: three units are written, and the
    // last step does not push itself again.
    const Word64 left = state == 0 ? Word64(level_) : state - 1;  // state: 1 + levels still to write
    if (left == 0) return Action::Continue;
    if (left > 1) ex.pushSelf(left);
    ex.child(st_->pIndent.bytes());
    return Action::Continue;
  }

 private:
  std::shared_ptr<const PState> st_;
  Int level_;
};
TextBuilder buildIndent(const std::shared_ptr<const PState>& st, Int level) {
  // Without an indent unit, deep nesting would otherwise cost one empty step per level.
  if (level < 1 || st->pIndent.bytes().isEmpty()) return {};
  return node(makeShared<const IndentNode>(st, level));
}

// The items of an object or array, one per step: before each the separator,
// the line break and the indentation; after the last the closing line.
class CompoundNode final : public BuilderNode {
 public:
  CompoundNode(std::shared_ptr<const PState> st, Int level, const Value& v) : st_(std::move(st)), level_(level), v_(v) {
    if (v.kind() == Value::Kind::Object) {
      // Sorted on the first look: the sort needs every member of this object.
      auto st2 = st_;
      // The closure runs after the constructor has returned, so it holds its own copies of the
      // state and the value.
      members_ = Lazy<std::vector<Member>>::delay([st2, v] { return st2->pSort(v.object().toAscList()); });
    }
  }
  Action exec(BuildExec& ex, Word64 state) const override {
    const bool obj = v_.kind() == Value::Kind::Object;
    const Literals& l = lits();
    const Word64 n = obj ? members_->size() : Word64(v_.array().size());
    const Word64 i = state;
    // State is the index of the next item, and n means close. The container must not be empty:
    // with n = 0 the closing bracket would come without an opening one.
    if (i == n) {
      ex.push((obj ? l.rbrace : l.rbracket).bytes());
      ex.push(buildIndent(st_, level_).bytes());
      ex.child(st_->pNewline.bytes());
      return Action::Continue;
    }
    // Pushed first so that it resumes after the whole item. For [1,2] the steps write the bracket
    // and 1, then the comma and 2, then the closing line.
    ex.pushSelf(i + 1);
    if (obj) {
      const Member& m = (*members_)[i];
      ex.push(buildValue(st_, level_ + 1, m.second).bytes());
      ex.child(st_->pKeyValSep.bytes());
      ex.push(jsonic::encodeString(m.first).bytes());
    } else {
      ex.push(buildValue(st_, level_ + 1, v_.array().elements()[i]).bytes());
    }
    ex.push(buildIndent(st_, level_ + 1).bytes());
    ex.child(st_->pNewline.bytes());
    if (i == 0)
      ex.push((obj ? l.lbrace : l.lbracket).bytes());
    else
      ex.child(st_->pItemSep.bytes());
    return Action::Continue;
  }

 private:
  std::shared_ptr<const PState> st_;
  Int level_;
  Value v_;
  Lazy<std::vector<Member>> members_ = Lazy<std::vector<Member>>::ready();
};

TextBuilder buildNumber(const PState& st, const Scientific& x) {
  auto exponent = [&x] { return lit(formatScientific(FPFormat::Exponent, x)); };
  switch (st.pNumFormat.kind()) {
    case NumberFormat::Kind::Generic:
      // Both bounds are strict, so exactly 10^19 still goes to encodeNumber.
      if (x > tenTo19() || x < minusTenTo19()) return exponent();
      return jsonic::encodeNumber(x);
    case NumberFormat::Kind::Scientific:
      return exponent();
    case NumberFormat::Kind::Decimal:
      // A fixed form of more digits than the bound (1e1000000000 has a
      // billion) is written in the exponent form instead.
      if (fixedDigitCount(x) > jsonic::maxFixedDigits) return exponent();
      return lit(formatScientific(FPFormat::Fixed, x));
    case NumberFormat::Kind::Custom:
      break;
  }
  // The custom text enters the output as it is, so that function must itself yield valid JSON.
  return st.pNumFormat.custom()(x);
}

TextBuilder buildValue(const std::shared_ptr<const PState>& st, Int level, const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Object:
      if (v.object().size() == 0) return lits().emptyObject;
      return node(makeShared<const CompoundNode>(st, level, v));
    case Value::Kind::Array:
      if (v.array().size() == 0) return lits().emptyArray;
      return node(makeShared<const CompoundNode>(st, level, v));
    case Value::Kind::String:
      return jsonic::encodeString(v.string());
    case Value::Kind::Number:
      return buildNumber(*st, v.number());
    case Value::Kind::Bool:
      return jsonic::encodeBool(v.boolean());
    case Value::Kind::Null:
      break;
  }
  return jsonic::encodeNull();
}
}  // namespace

TextBuilder encodeValueToTextBuilder(const Config& c, const Value& v) {
  // Shared ownership, because the builder may run after this function has returned.
  auto st = std::make_shared<const PState>(initialState(c));
  TextBuilder b = buildValue(st, 0, v);
  // Uses the literal newline, not pNewline, so the trailing break appears even in the one-line
  // form.
  return c.confTrailingNewline ? b + lits().newline : b;
}

bytestring::lazy::ByteString encodeValue(const Config& c, const Value& v) {
  return text::lazy::encodeUtf8(text::lazy::toLazyText(encodeValueToTextBuilder(c, v)));
}

}  // namespace strata::jsonlayout
