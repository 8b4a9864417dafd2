#include "strata/Data/Time/Format/Parse/Class.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <iterator>
#include <unordered_map>
#include <utility>

#include "strata/Data/Char.hpp"
#include "private/Data/Time/Format/Cache.hpp"
#include "strata/Kiln/ParserMachine.hpp"

namespace strata::time {

namespace {

using kiln::readp::deliver;
using kiln::readp::FrameBase;
using kiln::readp::frameOf;
using kiln::readp::HeldFrame;
using kiln::readp::Machine;
using kiln::readp::Node;
using kiln::readp::NodeBase;
using kiln::readp::SkipNode;
using kiln::readp::Task;
using kiln::readp::Frame;

// ---- scanning the input -----------------------------------------------------

using detail::parse::asciiDigit;

std::size_t spanDigits(std::string_view s, std::size_t i) {
  while (i < s.size() && asciiDigit(s[i])) ++i;
  return i;
}

std::size_t spanSpaces(std::string_view s, std::size_t i) {
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      if (b != ' ' && static_cast<unsigned>(b) - '\t' > 4u) break;
      ++i;
      continue;
    }
    Char c;
    int len = kiln::readp::decodeUtf8(s, i, c);
    if (!isSpace(c)) break;
    i += static_cast<std::size_t>(len);
  }
  return i;
}

// Whether s opens with white space, without spanning it: its first
// character lies in its first four bytes.
bool leadsWithSpace(std::string_view s) { return spanSpaces(s.substr(0, 4), 0) > 0; }

// Unchecked slices: the scanners only ask for ones inside the input.
inline std::string_view slice(std::string_view s, std::size_t from, std::size_t len) {
  return {s.data() + from, len};
}
inline std::string_view tail(std::string_view s, std::size_t from) { return {s.data() + from, s.size() - from}; }

// A reading's text as two pieces, each a slice of the input or of a name;
// pieces that are adjacent in the input (nearly always) make one slice, which
// a matcher can borrow without copying.
struct TextParts {
  std::string_view a, b;
  bool oneSlice() const { return a.empty() || a.data() + a.size() == b.data(); }
  std::string_view slice() const { return a.empty() ? b : std::string_view(a.data(), a.size() + b.size()); }
};

String toString(const TextParts& t) {
  String s;
  s.reserve(t.a.size() + t.b.size());
  s.append(t.a);
  s.append(t.b);
  return s;
}

// One reading of a letter: its text and the input bytes it takes.
struct Reading {
  String text;
  Int bytes = 0;
};

// The readings of one step, most often one or two: kept inline.
class ReadingList {
 public:
  void push_back(Reading&& r) {
    if (n_ < inline_) {
      inl_[n_] = std::move(r);
    } else {
      more_.push_back(std::move(r));
    }
    ++n_;
  }
  template <class MakeText>
  void add(Int bytes, MakeText&& make) {
    push_back({toString(make()), bytes});
  }
  std::size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  Reading& operator[](std::size_t i) { return i < inline_ ? inl_[i] : more_[i - inline_]; }

 private:
  static constexpr std::size_t inline_ = 3;
  std::array<Reading, inline_> inl_;
  std::vector<Reading> more_;
  std::size_t n_ = 0;
};

Task emitReadings(Machine& m, FrameBase* k, ReadingList& rs, std::size_t from);

// The readings left after a zero-length one, emitted once its continuation
// has run at this position: the order of the alternatives that made them.
struct PendingReadings : FrameBase {
  ReadingList rs;
  std::size_t from;
  FrameBase* k;
  PendingReadings(ReadingList&& r, std::size_t f, FrameBase* kk) : rs(std::move(r)), from(f), k(kk) {}
};
struct EmitNode final : NodeBase {
  Task step(Machine& m, FrameBase* k, Int, Int) const override {
    auto* p = static_cast<PendingReadings*>(k);
    return emitReadings(m, p->k, p->rs, p->from);
  }
};
const EmitNode emitNode{};

// Readings at non-decreasing ends, released by one task that waits for each
// end in turn. It stands where the readings' own waiting tasks would stand
// side by side in the queue, and moves on to the next reading only after
// everything the previous one started at this position, as they would.
struct ChainedReadings : FrameBase {
  ReadingList rs;
  std::size_t idx;
  Int start;
  FrameBase* k;
  ChainedReadings(ReadingList&& r, std::size_t i, Int s, FrameBase* kk) : rs(std::move(r)), idx(i), start(s), k(kk) {}
};
struct ChainNode final : NodeBase {
  Task step(Machine& m, FrameBase* f, Int, Int) const override {
    auto* c = static_cast<ChainedReadings*>(f);
    if (m.pos < c->start + c->rs[c->idx].bytes) {
      m.suspend(this, f, 0, 0);
      return {};
    }
    String t = std::move(c->rs[c->idx].text);
    if (++c->idx < c->rs.size()) m.cur.push_back({this, f, 0, 0});
    return deliver(m, frameOf<String>(c->k), std::move(t));
  }
};
const ChainNode chainNode{};

// A reading that takes input behaves as if it consumed its characters one at
// a time: it waits in the queue, in order, until the input reaches its end.
Task emitReadings(Machine& m, FrameBase* k, ReadingList& rs, std::size_t from) {
  if (rs.size() - from > 1 && rs[from].bytes > 0) {
    bool ordered = true;
    for (std::size_t i = from + 1; i < rs.size() && ordered; ++i) ordered = rs[i - 1].bytes <= rs[i].bytes;
    if (ordered) {
      m.suspend(&chainNode, m.arena.make<ChainedReadings>(std::move(rs), from, m.pos, k), 0, 0);
      return {};
    }
  }
  for (std::size_t i = from; i < rs.size(); ++i) {
    if (rs[i].bytes > 0) {
      auto* h = m.arena.make<HeldFrame<String>>(std::move(rs[i].text), frameOf<String>(k));
      m.suspend(&SkipNode<String>::instance, h, m.pos + rs[i].bytes, 0);
      continue;
    }
    String t = std::move(rs[i].text);
    if (i + 1 < rs.size()) m.cur.push_back({&emitNode, m.arena.make<PendingReadings>(std::move(rs), i + 1, k), 0, 0});
    return deliver(m, frameOf<String>(k), std::move(t));
  }
  return {};
}

// A sink takes each reading as its byte count and a maker of its text, so
// that a pass that only counts parses builds no text.
template <class Sink>
void scanDigitRun(Sink& rs, std::string_view s, std::size_t off, PaddingSide side,
                  ParseNumericPadding pad, bool allowEmpty, Int n, std::string_view prefix) {
  const std::size_t least = allowEmpty ? 0 : 1;
  switch (pad) {
    case ParseNumericPadding::ZeroPadding: {
      auto want = static_cast<std::size_t>(n);
      if (spanDigits(s, off) - off < want) return;
      rs.add(static_cast<Int>(off + want), [&] { return TextParts{prefix, slice(s, off, want)}; });
      return;
    }
    case ParseNumericPadding::SpacePadding:
      if (side == PaddingSide::PrePadding) {
        std::size_t from = spanSpaces(s, off);
        std::size_t to = spanDigits(s, from);
        for (std::size_t j = from + least; j <= to; ++j)
          rs.add(static_cast<Int>(j), [&] { return TextParts{prefix, slice(s, from, j - from)}; });
      } else {
        std::size_t to = spanDigits(s, off);
        for (std::size_t j = off + least; j <= to; ++j) {
          std::size_t end = j == to ? spanSpaces(s, j) : j;
          rs.add(static_cast<Int>(end), [&] { return TextParts{prefix, slice(s, off, j - off)}; });
        }
      }
      return;
    case ParseNumericPadding::NoPadding: {
      std::size_t to = spanDigits(s, off);
      for (std::size_t j = off + least; j <= to; ++j)
        rs.add(static_cast<Int>(j), [&] { return TextParts{prefix, slice(s, off, j - off)}; });
      return;
    }
  }
}

// The readings of scanDigitRun whose value lies in w. The value only grows
// with each digit, so the run is read no further than the window allows.
template <class Sink>
void scanWindowedDigits(Sink& rs, std::string_view s, PaddingSide side, ParseNumericPadding pad, Int n,
                        detail::parse::DigitWindow w) {
  auto digit = [&](std::size_t j) { return j < s.size() && asciiDigit(s[j]); };
  if (pad == ParseNumericPadding::ZeroPadding) {
    auto want = static_cast<std::size_t>(n);
    Int v = 0;
    for (std::size_t j = 0; j < want; ++j) {
      if (!digit(j)) return;
      v = std::min(v * 10 + (s[j] - '0'), w.hi + 1);
    }
    if (v >= w.lo && v <= w.hi) rs.add(static_cast<Int>(want), [&] { return TextParts{{}, slice(s, 0, want)}; });
    return;
  }
  const bool pre = pad == ParseNumericPadding::SpacePadding && side == PaddingSide::PrePadding;
  const bool post = pad == ParseNumericPadding::SpacePadding && side == PaddingSide::PostPadding;
  const std::size_t from = pre ? spanSpaces(s, 0) : 0;
  Int v = 0;
  for (std::size_t j = from; digit(j);) {
    v = v * 10 + (s[j++] - '0');
    if (v > w.hi) return;
    if (v < w.lo) continue;
    std::size_t end = post && !digit(j) ? spanSpaces(s, j) : j;
    rs.add(static_cast<Int>(end), [&] { return TextParts{{}, slice(s, from, j - from)}; });
  }
}

// The input bytes w takes when it matches ignoring case (w given as the
// upper-case mappings of its characters), or -1.
Int foldedMatch(std::string_view s, const std::u32string& upper) {
  std::size_t i = 0;
  for (Char u : upper) {
    if (i >= s.size()) return -1;
    Char c;
    int len = kiln::readp::decodeUtf8(s, i, c);
    if (toUpper(c) != u) return -1;
    i += static_cast<std::size_t>(len);
  }
  return static_cast<Int>(i);
}

std::u32string upperOf(std::string_view w) {
  std::u32string u;
  std::size_t i = 0;
  while (i < w.size()) {
    Char c;
    int len = kiln::readp::decodeUtf8(w, i, c);
    u.push_back(toUpper(c));
    i += static_cast<std::size_t>(len);
  }
  return u;
}

// The offset "+HHMM" / "+HH:MM" from off: its text (the sign and the hours,
// the minutes), and the end, or 0.
std::size_t scanOffset(std::string_view s, std::size_t off, TextParts& text) {
  if (off >= s.size() || (s[off] != '+' && s[off] != '-')) return 0;
  std::size_t i = off + 1;
  if (spanDigits(s, i) - i < 2) return 0;
  i += 2;
  if (i < s.size() && s[i] == ':') ++i;
  if (spanDigits(s, i) - i < 2) return 0;
  std::size_t mm = i;
  if (s[mm] > '5') return 0;  // minutes 60..99 name no offset
  text = {slice(s, off, 3), slice(s, mm, 2)};
  return i + 2;
}

std::size_t spanLetters(std::string_view s, std::size_t i) {
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      if (static_cast<unsigned>(b | 0x20) - 'a' >= 26u) break;
      ++i;
      continue;
    }
    Char c;
    int len = kiln::readp::decodeUtf8(s, i, c);
    if (!isLetter(c)) break;
    i += static_cast<std::size_t>(len);
  }
  return i;
}

enum class LetterKind {
  Digits,        // digitRun
  MinusDigits,   // minusAllowed over digitRun (PrePadding)
  SignedDigits,  // signedDigitRun
  OneDigit,      // one of the characters lo..hi
  Names,         // anyLocaleName
  Offset,        // offsetText
  Zone,          // letters, else offsetText
  Epoch,         // "-" and digits, else digits (greedy)
  DotFraction,   // "." and digitRun (PostPadding, may be empty), else nothing
  Decimal,       // decimalNumberText
};

struct LetterShape {
  LetterKind kind = LetterKind::Digits;
  ParseNumericPadding pad = ParseNumericPadding::ZeroPadding;
  PaddingSide side = PaddingSide::PrePadding;
  bool allowEmpty = false;
  Int n = 2;
  char lo = '0', hi = '9';
};

// What the format element after a letter needs at the letter's end: a
// reading that leaves anything else is dropped at once by the matcher.
struct Follow {
  enum class Kind : unsigned char { Any, Lit, Percent, Space };
  Kind kind = Kind::Any;
  Char c = 0;  // Lit: the upper-case mapping
  bool accepts(std::string_view s, std::size_t pos) const {
    if (kind == Kind::Any) return true;
    if (pos >= s.size()) return false;
    Char ch;
    kiln::readp::decodeUtf8(s, pos, ch);
    switch (kind) {
      case Kind::Lit: return toUpper(ch) == c;
      case Kind::Percent: return ch == U'%';
      default: return isSpace(ch);
    }
  }
};

// A letter's reader as one step over the input: the readings are computed
// at once from the rest of the input and released in the order the
// character-by-character parser would give them. Inside a format the
// matcher's copy may leave out readings that cannot go on: those the next
// element refuses, and digit texts outside the builder's window.
struct LetterNode final : Node<String> {
  LetterShape shape;
  std::vector<String> names;
  std::vector<std::u32string> upper;
  Maybe<detail::parse::DigitWindow> window;
  Follow follow;

  explicit LetterNode(LetterShape sp) : shape(sp) {}
  LetterNode(LetterShape sp, std::vector<String> ns) : shape(sp), names(std::move(ns)) {
    upper.reserve(names.size());
    for (const String& w : names) upper.push_back(upperOf(w));
  }
  LetterNode(const LetterNode& base, Maybe<detail::parse::DigitWindow> w, Follow f)
      : shape(base.shape), names(base.names), upper(base.upper), window(w), follow(f) {}

  template <class Sink>
  void scan(std::string_view s, Sink& rs) const {
    switch (shape.kind) {
      case LetterKind::Digits:
        if (window) {
          scanWindowedDigits(rs, s, shape.side, shape.pad, shape.n, *window);
        } else {
          scanDigitRun(rs, s, 0, shape.side, shape.pad, shape.allowEmpty, shape.n, {});
        }
        return;
      case LetterKind::MinusDigits:
        if (!s.empty() && s[0] == '-') {
          scanDigitRun(rs, s, 1, PaddingSide::PrePadding, shape.pad, false, shape.n, slice(s, 0, 1));
          if (!rs.empty()) return;
        }
        scanDigitRun(rs, s, 0, PaddingSide::PrePadding, shape.pad, false, shape.n, {});
        return;
      case LetterKind::SignedDigits:
        if (!s.empty() && s[0] == '-')
          scanDigitRun(rs, s, 1, PaddingSide::PrePadding, shape.pad, false, shape.n, slice(s, 0, 1));
        scanDigitRun(rs, s, 0, PaddingSide::PrePadding, shape.pad, false, shape.n, {});
        return;
      case LetterKind::OneDigit:
        if (!s.empty() && s[0] >= shape.lo && s[0] <= shape.hi)
          rs.add(1, [&] { return TextParts{{}, slice(s, 0, 1)}; });
        return;
      case LetterKind::Names:
        for (std::size_t j = 0; j < names.size(); ++j) {
          Int b = foldedMatch(s, upper[j]);
          if (b >= 0) rs.add(b, [&] { return TextParts{{}, names[j]}; });
        }
        return;
      case LetterKind::Zone:
        if (std::size_t e = spanLetters(s, 0); e > 0) {
          rs.add(static_cast<Int>(e), [&] { return TextParts{{}, slice(s, 0, e)}; });
          return;
        }
        [[fallthrough]];
      case LetterKind::Offset: {
        TextParts t;
        if (std::size_t e = scanOffset(s, 0, t); e > 0) rs.add(static_cast<Int>(e), [&] { return t; });
        return;
      }
      case LetterKind::Epoch: {
        std::size_t off = !s.empty() && s[0] == '-' ? 1 : 0;
        std::size_t e = spanDigits(s, off);
        if (e == off && off == 1) off = 0, e = 0;  // "-" without digits: the plain form fails too
        if (e > off) rs.add(static_cast<Int>(e), [&] { return TextParts{{}, slice(s, 0, e)}; });
        return;
      }
      case LetterKind::DotFraction:
        if (!s.empty() && s[0] == '.') {
          scanDigitRun(rs, s, 1, PaddingSide::PostPadding, shape.pad, true, shape.n, {});
          if (!rs.empty()) return;
        }
        rs.add(0, [] { return TextParts{}; });
        return;
      case LetterKind::Decimal: {
        std::size_t off = !s.empty() && s[0] == '-' ? 1 : 0;
        std::string_view sign = slice(s, 0, off);
        std::size_t from = spanSpaces(s, off);
        std::size_t to = spanDigits(s, from);
        if (to == from) return;
        // The fraction follows the digits, so every text is the sign and one slice.
        auto upTo = [&](std::size_t j) { return TextParts{sign, slice(s, from, j - from)}; };
        for (std::size_t j = from + 1; j < to; ++j) rs.add(static_cast<Int>(j), [&] { return upTo(j); });
        if (to < s.size() && s[to] == '.') {
          std::size_t fe = spanDigits(s, to + 1);
          for (std::size_t j = to + 1; j <= fe; ++j) rs.add(static_cast<Int>(j), [&] { return upTo(j); });
        }
        rs.add(static_cast<Int>(to), [&] { return upTo(to); });
        return;
      }
    }
  }

  // Keeps the readings the next element accepts; empty() tells whether the
  // scan offered any, as the left-biased choices inside scan need.
  struct FollowSink {
    const Follow& follow;
    std::string_view s;
    ReadingList rs;
    bool seen = false;
    template <class MakeText>
    void add(Int bytes, MakeText&& make) {
      seen = true;
      if (follow.accepts(s, static_cast<std::size_t>(bytes))) rs.add(bytes, make);
    }
    bool empty() const { return !seen; }
  };

  Task step(Machine& m, FrameBase* k, Int, Int) const override {
    if (follow.kind == Follow::Kind::Any) {
      ReadingList rs;
      scan(m.rest(), rs);
      if (rs.empty()) return {};
      return emitReadings(m, k, rs, 0);
    }
    FollowSink sink{follow, m.rest(), {}};
    scan(m.rest(), sink);
    if (sink.rs.empty()) return {};
    return emitReadings(m, k, sink.rs, 0);
  }
};

readp::ReadP<String> letterParser(LetterShape shape) {
  return readp::ReadP<String>(std::make_shared<const LetterNode>(shape));
}
readp::ReadP<String> namesParser(std::vector<String> names) {
  LetterShape shape;
  shape.kind = LetterKind::Names;
  return readp::ReadP<String>(std::make_shared<const LetterNode>(shape, std::move(names)));
}

const readp::ReadP<String>& failParser() {
  static const readp::ReadP<String> p;
  return p;
}

// ---- the letter tables ---------------------------------------------------------

constexpr int padIndex(const Maybe<ParseNumericPadding>& p) { return p ? static_cast<int>(*p) + 1 : 0; }

ParseNumericPadding padOr(int index, ParseNumericPadding dflt) {
  return index == 0 ? dflt : static_cast<ParseNumericPadding>(index - 1);
}

// Readers of the letters that do not depend on the locale, by letter and
// padding index (none, "-", "_", "0").
using PadRow = std::array<readp::ReadP<String>, 4>;
using LetterTable = std::array<Maybe<PadRow>, 128>;

LetterTable buildTimeTable() {
  LetterTable t;
  auto numeric = [&t](char c, LetterKind kind, ParseNumericPadding dflt, Int n,
                      PaddingSide side = PaddingSide::PrePadding, bool allowEmpty = false) {
    PadRow row;
    for (int i = 0; i < 4; ++i) {
      LetterShape s;
      s.kind = kind;
      s.pad = padOr(i, dflt);
      s.n = n;
      s.side = side;
      s.allowEmpty = allowEmpty;
      row[static_cast<std::size_t>(i)] = letterParser(s);
    }
    t[static_cast<std::size_t>(c)] = row;
  };
  auto fixed = [&t](char c, LetterShape s) {
    auto p = letterParser(s);
    t[static_cast<std::size_t>(c)] = PadRow{p, p, p, p};
  };
  using P = ParseNumericPadding;
  for (char c : {'C', 'f'}) numeric(c, LetterKind::MinusDigits, P::SpacePadding, 2);
  for (char c : {'Y', 'G'}) numeric(c, LetterKind::MinusDigits, P::SpacePadding, 4);
  for (char c : {'y', 'g', 'm', 'd', 'V', 'U', 'W', 'H', 'I', 'M', 'S'})
    numeric(c, LetterKind::Digits, P::ZeroPadding, 2);
  for (char c : {'e', 'k', 'l'}) numeric(c, LetterKind::Digits, P::SpacePadding, 2);
  numeric('j', LetterKind::Digits, P::ZeroPadding, 3);
  numeric('q', LetterKind::Digits, P::ZeroPadding, 12, PaddingSide::PostPadding, true);
  numeric('Q', LetterKind::DotFraction, P::NoPadding, 12);
  LetterShape s;
  s.kind = LetterKind::OneDigit;
  s.lo = '1', s.hi = '7';
  fixed('u', s);
  s.lo = '0', s.hi = '6';
  fixed('w', s);
  fixed('z', LetterShape{LetterKind::Offset});
  fixed('Z', LetterShape{LetterKind::Zone});
  fixed('s', LetterShape{LetterKind::Epoch});
  return t;
}

LetterTable buildDurationTable() {
  LetterTable t;
  auto row = [&t](char c, LetterKind kind, Int n) {
    PadRow r;
    for (int i = 0; i < 4; ++i) {
      LetterShape s;
      s.kind = kind;
      s.pad = padOr(i, ParseNumericPadding::NoPadding);
      s.n = n;
      r[static_cast<std::size_t>(i)] = letterParser(s);
    }
    t[static_cast<std::size_t>(c)] = r;
  };
  for (char c : {'y', 'b', 'w', 'd', 'D', 'h', 'm'}) row(c, LetterKind::SignedDigits, 1);
  for (char c : {'B', 'H', 'M'}) row(c, LetterKind::SignedDigits, 2);
  for (char c : {'s', 'S'}) row(c, LetterKind::Decimal, 0);
  return t;
}

std::vector<String> firsts(const std::vector<std::pair<String, String>>& v) {
  std::vector<String> r;
  for (const auto& p : v) r.push_back(p.first);
  return r;
}
std::vector<String> seconds(const std::vector<std::pair<String, String>>& v) {
  std::vector<String> r;
  for (const auto& p : v) r.push_back(p.second);
  return r;
}

// The name letters' readers for locale l.
readp::ReadP<String> nameLetter(const TimeLocale& l, Char c) {
  switch (c) {
    case U'B': return namesParser(firsts(l.months));
    case U'b': return namesParser(seconds(l.months));
    case U'A': return namesParser(firsts(l.wDays));
    case U'a': return namesParser(seconds(l.wDays));
    case U'P':
    case U'p': return namesParser({l.amPm.first, l.amPm.second});
    default: return failParser();
  }
}

bool isNameLetter(Char c) {
  return c == U'B' || c == U'b' || c == U'A' || c == U'a' || c == U'P' || c == U'p';
}

// The default locale is a process-wide constant, so its name readers are
// built once.
const readp::ReadP<String>& defaultNameLetter(Char c) {
  struct Names {
    readp::ReadP<String> B, b, A, a, p;
  };
  static const Names ns = [] {
    const TimeLocale& l = defaultTimeLocale();
    return Names{nameLetter(l, U'B'), nameLetter(l, U'b'), nameLetter(l, U'A'), nameLetter(l, U'a'),
                 nameLetter(l, U'p')};
  }();
  switch (c) {
    case U'B': return ns.B;
    case U'b': return ns.b;
    case U'A': return ns.A;
    case U'a': return ns.a;
    default: return ns.p;
  }
}

}  // namespace

// ---- public readers ----------------------------------------------------------

readp::ReadP<Char> caseFoldedChar(Char x) {
  struct Folded {
    Char up;
    bool operator()(Char c) const { return toUpper(c) == up; }
  };
  return readp::satisfy(Folded{toUpper(x)});
}

readp::ReadP<String> caseFoldedWord(String w) { return namesParser({std::move(w)}); }

readp::ReadP<String> digitRun(PaddingSide side, ParseNumericPadding pad, bool allowEmpty, Int n) {
  LetterShape s;
  s.kind = LetterKind::Digits;
  s.side = side;
  s.pad = pad;
  s.allowEmpty = allowEmpty;
  s.n = n < 0 ? 0 : n;
  return letterParser(s);
}

readp::ReadP<String> signedDigitRun(ParseNumericPadding pad, Int n) {
  LetterShape s;
  s.kind = LetterKind::SignedDigits;
  s.pad = pad;
  s.n = n < 0 ? 0 : n;
  return letterParser(s);
}

readp::ReadP<String> minusAllowed(const readp::ReadP<String>& p) {
  auto minus = readp::liftA2([](const Char&, String&& t) { return "-" + t; }, readp::char_(U'-'), p);
  return readp::leftBiased(minus, p);
}

readp::ReadP<String> anyLocaleName(std::vector<String> names) { return namesParser(std::move(names)); }

readp::ReadP<String> offsetText() {
  static const readp::ReadP<String> p = letterParser(LetterShape{LetterKind::Offset});
  return p;
}

readp::ReadP<String> decimalNumberText() {
  static const readp::ReadP<String> p = letterParser(LetterShape{LetterKind::Decimal});
  return p;
}

// ---- the letter tables ---------------------------------------------------------

Maybe<String> timeSubstituteTimeSpecifier(const TimeLocale& l, Char c) {
  switch (c) {
    case U'c': return l.dateTimeFmt;
    case U'D': return String("%m/%d/%y");
    case U'F': return String("%Y-%m-%d");
    case U'h': return String("%b");
    case U'r': return l.time12Fmt;
    case U'R': return String("%H:%M");
    case U'T': return String("%H:%M:%S");
    case U'x': return l.dateFmt;
    case U'X': return l.timeFmt;
    default: return Nothing;
  }
}

readp::ReadP<String> timeParseTimeSpecifier(const TimeLocale& l, Maybe<ParseNumericPadding> pad, Char c) {
  if (isNameLetter(c)) return &l == &defaultTimeLocale() ? defaultNameLetter(c) : nameLetter(l, c);
  static const LetterTable table = buildTimeTable();
  if (c >= 128 || !table[c]) return failParser();
  return (*table[c])[static_cast<std::size_t>(padIndex(pad))];
}

readp::ReadP<String> durationParseTimeSpecifier(const TimeLocale&, Maybe<ParseNumericPadding> pad, Char c) {
  static const LetterTable table = buildDurationTable();
  if (c >= 128 || !table[c]) return failParser();
  return (*table[c])[static_cast<std::size_t>(padIndex(pad))];
}

// ---- the matcher -------------------------------------------------------------

namespace detail::parse {
namespace {

// The format after composite letters are replaced, as a flat program.
struct Elem {
  enum class Kind : unsigned char { Lit, Percent, Space, Letter };
  Kind kind;
  bool skipAfter;  // Space: skip all further white space (no format space follows)
  Char c;          // Lit: the upper-case mapping; Letter: the letter
  std::size_t parser;
  LetterShape shape{};  // Letter: its reader's, when one of this module's
};

struct PairCell {
  Char letter;
  String text;
  const PairCell* prev;
  PairCell(Char l, String&& t, const PairCell* p) : letter(l), text(std::move(t)), prev(p) {}
};

// The pairs of one branch so far, shared by the branches that continue it.
struct MatchState : FrameBase {
  Frame<SpecifierPairs>* out;
  const PairCell* last;
  Int count;
  MatchState(Frame<SpecifierPairs>* o, const PairCell* l, Int n) : out(o), last(l), count(n) {}
};

// A program element in the walk's plainest terms (see planOf): a literal
// byte, a letter of so many digits, or a letter that reads the whole run of
// digits it starts at.
struct PlainStep {
  enum class Kind : unsigned char { Byte, Fixed, Run };
  Kind kind;
  unsigned char width;  // Fixed
  char byte;            // Byte: the upper-case byte ('%' for a "%%")
  Char letter;
};

struct Program {
  std::vector<Elem> elems;
  // The elements as plain steps, when every one is one (and the letters fit
  // the pairs a walk holds): empty otherwise.
  std::vector<PlainStep> plain;
  // The same steps in blocks (see blocksOf).
  PlainPlan blocks;
  std::vector<readp::ReadP<String>> parsers;
  // The letter readers of this module behind the parsers (nullptr for one
  // of another kind); when all are, a whole-input match can run directly.
  std::vector<const LetterNode*> letters;
  std::vector<readp::ReadP<String>> keep;  // the readers behind letters that parsers no longer hold
  bool direct = true;
  bool scanned = true;        // every letter's reader, narrowed or not, is a LetterNode
  int branching = 0;          // letters that may read in more than one way
  int unbounded = 0;          // of those, the ones that read every length of a run
  // Whether the machine's parses come from the lattice: see FormatNode.
  bool enumerated() const { return scanned && (unbounded >= 3 || branching >= 7); }
  bool borrowsNames = false;  // a text may be a name held by a letter reader
};

// Walks the program; a task's a is the element, b is 1 while a format space
// has matched its first input character.
struct Walker final : NodeBase {
  const Program* prog = nullptr;

  struct SpecK final : Frame<String> {
    const Walker* w;
    MatchState* s;
    Int i;
    SpecK(const Walker* ww, MatchState* ss, Int ii) : w(ww), s(ss), i(ii) {}
    Task apply(Machine& m, String&& t) override {
      auto* c = m.arena.make<PairCell>(w->prog->elems[static_cast<std::size_t>(i)].c, std::move(t), s->last);
      return {w, m.arena.make<MatchState>(s->out, c, s->count + 1), i + 1, 0};
    }
  };

  Task step(Machine& m, FrameBase* k, Int i, Int b) const override {
    auto* s = static_cast<MatchState*>(k);
    const auto& elems = prog->elems;
    for (;;) {
      if (i == static_cast<Int>(elems.size())) {
        SpecifierPairs ps(static_cast<std::size_t>(s->count));
        std::size_t j = ps.size();
        for (const PairCell* c = s->last; c; c = c->prev) ps[--j] = {c->letter, c->text};
        return deliver(m, s->out, std::move(ps));
      }
      const Elem& e = elems[static_cast<std::size_t>(i)];
      switch (e.kind) {
        case Elem::Kind::Lit:
          if (m.chLen != 0 && toUpper(m.ch) == e.c) m.suspend(this, k, i + 1, 0);
          return {};
        case Elem::Kind::Percent:
          if (m.chLen != 0 && m.ch == U'%') m.suspend(this, k, i + 1, 0);
          return {};
        case Elem::Kind::Space:
          if (b == 0) {
            if (m.chLen != 0 && isSpace(m.ch)) m.suspend(this, k, i, 1);
            return {};
          }
          if (e.skipAfter && m.chLen != 0 && isSpace(m.ch)) {
            m.suspend(this, k, i, 1);
            return {};
          }
          ++i;
          b = 0;
          continue;
        case Elem::Kind::Letter:
          return {prog->parsers[e.parser].node(), m.arena.make<SpecK>(this, s, i), 0, 0};
      }
    }
  }
};

struct FormatNode final : Node<SpecifierPairs> {
  Program prog;
  Walker walker;
  explicit FormatNode(Program p) : prog(std::move(p)) { walker.prog = &prog; }
  FormatNode(const FormatNode&) = delete;
  // The walker follows each parse on its own, a number that multiplies with
  // every letter that branches: quadratic in the input with two letters that
  // read every length of a run, a factor of 2^k with k bounded ones, beyond
  // that the lattice (below) gives the parses of a program of this
  // module's letters.
  Task step(Machine& m, FrameBase* k, Int, Int) const override;
};

// The format characters as one stream: an expansion is read in place of its
// letter and then the text after the letter, so a "%" at the end of an
// expansion takes its letter from what follows.
class FormatStream {
 public:
  explicit FormatStream(std::string_view top) { frames_.push_back({top, 0, 0}); }
  bool peek(Char& c) {
    while (!frames_.empty() && frames_.back().i >= frames_.back().s.size()) frames_.pop_back();
    if (frames_.empty()) return false;
    Frame& f = frames_.back();
    len_ = kiln::readp::decodeUtf8(f.s, f.i, c);
    return true;
  }
  // The next character and the nesting depth of the text it stands in.
  bool next(Char& c, int& depth) {
    if (!peek(c)) return false;
    depth = frames_.back().depth;
    frames_.back().i += static_cast<std::size_t>(len_);
    return true;
  }
  void expand(String s, int depth) {
    texts_.push_back(std::move(s));
    frames_.push_back({texts_.back(), 0, depth});
  }

 private:
  struct Frame {
    std::string_view s;
    std::size_t i;
    int depth;
  };
  std::vector<Frame> frames_;
  std::deque<String> texts_;
  int len_ = 0;
};

// Whether a letter's reader reads every length of a run, where no window
// of its builder bounds it.
bool readsEveryLength(const LetterNode& l) {
  switch (l.shape.kind) {
    case LetterKind::Digits: return l.shape.pad != ParseNumericPadding::ZeroPadding && !l.window;
    case LetterKind::MinusDigits:
    case LetterKind::SignedDigits: return l.shape.pad != ParseNumericPadding::ZeroPadding;
    case LetterKind::DotFraction:
    case LetterKind::Decimal: return true;
    default: return false;
  }
}
// Whether it may give more than one reading somewhere.
bool mayBranch(const LetterNode& l) {
  if (l.shape.kind == LetterKind::Names) return l.names.size() > 1;
  return readsEveryLength(l) || (l.window && l.shape.pad != ParseNumericPadding::ZeroPadding);
}

// Expansions are bounded in depth; this bounds their total size as well
// (a locale whose formats multiply each other). The bound is on what the
// expansions add: the format's own text, however long, is always compiled.
constexpr std::size_t maxExpansionSize = std::size_t(1) << 16;

// The program of a format, or Nothing when no input can match it.
Maybe<Program> compile(const LetterSource& src, const TimeLocale& l, std::string_view format) {
  Program prog;
  FormatStream in(format);
  Char c;
  int depth = 0;
  std::size_t expansions = 0;
  const std::size_t maxProgramSize = format.size() + maxExpansionSize;
  while (in.next(c, depth)) {
    if (prog.elems.size() > maxProgramSize || expansions > maxExpansionSize) return Nothing;
    if (c != U'%') {
      if (isSpace(c)) {
        Char d;
        bool spaceFollows = in.peek(d) && isSpace(d);
        prog.elems.push_back({Elem::Kind::Space, !spaceFollows, c, 0});
      } else {
        prog.elems.push_back({Elem::Kind::Lit, false, toUpper(c), 0});
      }
      continue;
    }
    if (!in.next(c, depth)) break;
    Maybe<ParseNumericPadding> pad;
    bool modifier = true;
    switch (c) {
      case U'-': pad = ParseNumericPadding::NoPadding; break;
      case U'_': pad = ParseNumericPadding::SpacePadding; break;
      case U'0': pad = ParseNumericPadding::ZeroPadding; break;
      case U'E': break;
      default: modifier = false;
    }
    if (modifier) {
      if (!in.next(c, depth)) break;
      if (pad && c == U'E' && !in.next(c, depth)) break;
    }
    if (c == U'%') {
      prog.elems.push_back({Elem::Kind::Percent, false, c, 0});
      continue;
    }
    if (Maybe<String> sub = src.substitute(l, c)) {
      if (depth + 1 >= maxFormatNesting) return Nothing;
      ++expansions;
      in.expand(std::move(*sub), depth + 1);
      continue;
    }
    prog.elems.push_back({Elem::Kind::Letter, false, c, prog.parsers.size()});
    prog.parsers.push_back(src.parse(l, pad, c));
    // An unknown letter matches nothing, so neither does the format: found
    // now, rather than at the end of every branch that reaches it.
    if (prog.parsers.back().node() == failParser().node()) return Nothing;
    prog.letters.push_back(dynamic_cast<const LetterNode*>(prog.parsers.back().node()));
    if (const LetterNode* letter = prog.letters.back(); !letter) {
      prog.direct = false;
      prog.scanned = false;
    } else {
      prog.elems.back().shape = letter->shape;
      if (letter->shape.kind == LetterKind::Names) prog.borrowsNames = true;
    }
  }
  return prog;
}

Follow followOf(const std::vector<Elem>& elems, std::size_t i) {
  if (i >= elems.size()) return {};
  const Elem& e = elems[i];
  switch (e.kind) {
    case Elem::Kind::Lit: return {Follow::Kind::Lit, e.c};
    case Elem::Kind::Percent: return {Follow::Kind::Percent, 0};
    case Elem::Kind::Space: return {Follow::Kind::Space, 0};
    case Elem::Kind::Letter: break;
  }
  return {};
}

// Readers that, at a digit, read every length of the run of digits there
// (from one, or from none), and nothing else.
bool everyRunLength(const LetterShape& s) {
  switch (s.kind) {
    case LetterKind::Digits:
      return s.pad == ParseNumericPadding::NoPadding ||
             (s.pad == ParseNumericPadding::SpacePadding && s.side == PaddingSide::PrePadding);
    case LetterKind::MinusDigits:
    case LetterKind::SignedDigits: return s.pad != ParseNumericPadding::ZeroPadding;
    default: return false;
  }
}
// Whether element i might start at a digit (or the input end at one).
bool acceptsDigit(const std::vector<Elem>& elems, std::size_t i) {
  if (i == elems.size()) return false;
  const Elem& e = elems[i];
  return e.kind == Elem::Kind::Letter || (e.kind == Elem::Kind::Lit && e.c - U'0' < 10u);
}

// The plain steps of a program: literals of one byte, letters of a fixed
// number of digits, and letters reading every length of a run of digits
// that the next element cannot continue with a digit; empty when any
// element is another. A walk over them reads where the walk over the
// elements reads along its own short ways.
std::vector<PlainStep> planOf(const Program& prog) {
  std::vector<PlainStep> out;
  std::size_t letters = 0;
  for (std::size_t i = 0; i < prog.elems.size(); ++i) {
    const Elem& e = prog.elems[i];
    switch (e.kind) {
      case Elem::Kind::Lit:
        if (e.c >= 0x80) return {};
        out.push_back({PlainStep::Kind::Byte, 0, static_cast<char>(e.c), 0});
        continue;
      case Elem::Kind::Percent: out.push_back({PlainStep::Kind::Byte, 0, '%', 0}); continue;
      case Elem::Kind::Space: return {};
      case Elem::Kind::Letter: break;
    }
    if (!prog.letters[e.parser] || ++letters > PairViews::capacity) return {};
    const LetterShape& shape = e.shape;
    if (shape.kind == LetterKind::Digits && shape.pad == ParseNumericPadding::ZeroPadding && shape.n > 0 &&
        shape.n < 256) {
      out.push_back({PlainStep::Kind::Fixed, static_cast<unsigned char>(shape.n), 0, e.c});
    } else if (everyRunLength(shape) && !acceptsDigit(prog.elems, i + 1)) {
      out.push_back({PlainStep::Kind::Run, 0, 0, e.c});
    } else {
      return {};
    }
  }
  return out;
}

// The blocks of a program's plain steps: between two runs, the literal
// bytes and fixed fields in input order, covered by words at every eighth
// byte and one that ends with the block (overlapping the one before); a
// block of fewer than eight bytes is one word of its bytes.
void blocksOf(Program& prog) {
  const std::vector<PlainStep>& steps = prog.plain;
  PlainPlan& plan = prog.blocks;
  for (std::size_t i = 0; i < steps.size();) {
    if (steps[i].kind == PlainStep::Kind::Run) {
      plan.ops.push_back({true, steps[i].letter, 0, 0, 0, 0, 0});
      ++i;
      continue;
    }
    PlainOp op{false, 0, 0, static_cast<std::uint32_t>(plan.words.size()), 0,
               static_cast<std::uint32_t>(plan.fields.size()), 0};
    String bytes;              // the literal bytes, with a place for each digit
    std::vector<bool> digit;  // which places are digits
    for (; i < steps.size() && steps[i].kind != PlainStep::Kind::Run; ++i) {
      const PlainStep& st = steps[i];
      if (st.kind == PlainStep::Kind::Byte) {
        bytes += st.byte;
        digit.push_back(false);
        continue;
      }
      plan.fields.push_back({static_cast<std::uint32_t>(bytes.size()), st.width, st.letter});
      bytes.append(st.width, '0');
      digit.insert(digit.end(), st.width, true);
    }
    const std::size_t w = bytes.size();
    auto word = [&](std::size_t at) {
      PlainWord pw{static_cast<std::uint32_t>(at), 0, 0, 0, 0};
      for (std::size_t k = 0; k < 8 && at + k < w; ++k) {
        const auto b = static_cast<unsigned char>(bytes[at + k]);
        const unsigned shift = static_cast<unsigned>(8 * k);
        if (digit[at + k]) {
          pw.digits |= std::uint64_t(0x80) << shift;
          continue;
        }
        pw.litMask |= std::uint64_t(0xFF) << shift;
        pw.lit |= std::uint64_t(b) << shift;
        if (static_cast<unsigned>(b - 'A') < 26u) pw.fold |= std::uint64_t(0x20) << shift;
      }
      plan.words.push_back(pw);
    };
    for (std::size_t at = 0; at + 8 < w; at += 8) word(at);
    word(w >= 8 ? w - 8 : 0);
    op.width = static_cast<std::uint32_t>(w);
    op.words = static_cast<std::uint32_t>(plan.words.size()) - op.word;
    op.fields = static_cast<std::uint32_t>(plan.fields.size()) - op.field;
    plan.ops.push_back(op);
  }
}

// The machine's letter readers, each told what follows it and, with
// windows, what its builder accepts. The direct matchers keep the plain
// readers: they count every reading of the matcher.
void narrowReaders(Program& prog, DigitWindows windows) {
  for (std::size_t i = 0; i < prog.elems.size(); ++i) {
    const Elem& e = prog.elems[i];
    if (e.kind != Elem::Kind::Letter) continue;
    const LetterNode* base = prog.letters[e.parser];
    if (!base) continue;
    Follow f = followOf(prog.elems, i + 1);
    Maybe<DigitWindow> w;
    if (windows && base->shape.kind == LetterKind::Digits) w = windows(e.c);
    if (f.kind == Follow::Kind::Any && !w) continue;
    prog.keep.push_back(std::exchange(prog.parsers[e.parser],
                                      readp::ReadP<String>(std::make_shared<const LetterNode>(*base, w, f))));
  }
  if (windows) prog.direct = false;
  if (prog.direct) prog.plain = planOf(prog);
  blocksOf(prog);
  for (const readp::ReadP<String>& p : prog.parsers) {
    const auto* l = dynamic_cast<const LetterNode*>(p.node());
    if (!l || !mayBranch(*l)) continue;
    ++prog.branching;
    if (readsEveryLength(*l)) ++prog.unbounded;
  }
}

}  // namespace

namespace {
readp::ReadP<SpecifierPairs> buildParser(const LetterSource& src, DigitWindows windows, const TimeLocale& l,
                                         std::string_view format) {
  Maybe<Program> prog = compile(src, l, format);
  if (!prog) return readp::pfail<SpecifierPairs>();
  narrowReaders(*prog, windows);
  return readp::ReadP<SpecifierPairs>(std::make_shared<const FormatNode>(std::move(*prog)));
}
// Byte counts of a letter's readings, for counting parses.
class LengthSink {
 public:
  template <class MakeText>
  void add(Int bytes, MakeText&&) {
    if (n_ < inl_.size()) {
      inl_[n_] = bytes;
    } else {
      more_.push_back(bytes);
    }
    ++n_;
  }
  std::size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  Int operator[](std::size_t i) const { return i < inl_.size() ? inl_[i] : more_[i - inl_.size()]; }

 private:
  std::array<Int, 8> inl_;
  std::vector<Int> more_;
  std::size_t n_ = 0;
};

// The text of the reading numbered want, made alone.
struct PickSink {
  std::size_t want;
  std::size_t n = 0;
  String text;
  Int bytes = 0;
  template <class MakeText>
  void add(Int b, MakeText&& make) {
    if (n++ == want) text = toString(make()), bytes = b;
  }
  bool empty() const { return n == 0; }
};

constexpr std::size_t npos = std::size_t(-1);

std::size_t advanceOverChar(const Elem& e, std::string_view in, std::size_t pos) {
  Char ch;
  std::size_t next = pos + static_cast<std::size_t>(kiln::readp::decodeUtf8(in, pos, ch));
  switch (e.kind) {
    case Elem::Kind::Lit: return toUpper(ch) == e.c ? next : npos;
    case Elem::Kind::Percent: return ch == U'%' ? next : npos;
    case Elem::Kind::Space:
      if (!isSpace(ch)) return npos;
      return e.skipAfter ? spanSpaces(in, next) : next;
    case Elem::Kind::Letter: break;
  }
  return npos;
}

// Where a literal or format space leaves the input, or npos.
[[gnu::always_inline]] inline std::size_t advanceOver(const Elem& e, std::string_view in, std::size_t pos) {
  if (pos >= in.size()) return npos;
  Char ch = static_cast<unsigned char>(in[pos]);
  if (ch >= 0x80) return advanceOverChar(e, in, pos);
  switch (e.kind) {
    case Elem::Kind::Lit: return (ch - U'a' < 26u ? ch - 32 : ch) == e.c ? pos + 1 : npos;  // toUpper of ASCII
    case Elem::Kind::Percent: return ch == U'%' ? pos + 1 : npos;
    case Elem::Kind::Space:
      if (ch != U' ' && ch - U'\t' > 4u) return npos;
      return e.skipAfter ? spanSpaces(in, pos + 1) : pos + 1;
    case Elem::Kind::Letter: break;
  }
  return npos;
}

// The first try at a whole-input match: the program walked once, each letter
// taking the one of its readings that the element after it accepts. When
// that is never more than one the parse is unique or there is none, and
// nothing is counted; else the walk gives up and the counting match runs.
class Walk {
 public:
  enum class Result { One, None, Unsure };

  Walk(const Program& p, std::string_view in, bool acceptWS) : p_(p), in_(in), acceptWS_(acceptWS) {}

  Result run(PairViews& out) {
    if (!p_.plain.empty() && !(acceptWS_ && leadsWithSpace(in_))) {
      // Written in place: out holds nothing yet, and the letters fit.
      std::size_t k = 0;
      switch (plain(out.room(), k)) {
        case Result::One: out.filled(k); return Result::One;
        case Result::None: return Result::None;
        case Result::Unsure: break;
      }
    }
    // Leading white space with acceptWS: the left-biased choice of skipping
    // it, taken when the program reads at all after it (a walk that gets
    // through every element, complete or not), else the text as it is.
    if (std::size_t after = acceptWS_ ? spanSpaces(in_, 0) : 0; after > 0) {
      switch (from(after, out)) {
        case Step::One: return Result::One;
        case Step::Through: return Result::None;
        case Step::Unsure: return Result::Unsure;
        case Step::None: break;
      }
      out.clear();
    }
    switch (from(0, out)) {
      case Step::One: return Result::One;
      case Step::Unsure: return Result::Unsure;
      default: return Result::None;
    }
  }

  // The walk over a program's plain steps from the input's start, its pairs
  // written to pairs (k of them on One): One or None as from(0) gives, or
  // Unsure where from(0) would take a longer way (a letter not at a digit,
  // a byte beyond ASCII). The blocks read every input that reads through;
  // the steps one at a time decide the others.
  Result plain(PairView* pairs, std::size_t& k) const {
    if (blocksFrom(pairs, k)) return Result::One;
    switch (plainFrom(pairs, k)) {
      case Step::One: return Result::One;
      case Step::None: return Result::None;
      default: return Result::Unsure;
    }
  }

 private:
  // None: no parse at all; Through: parses end where the text goes on.
  enum class Step { One, None, Through, Unsure };

  Step from(std::size_t start, PairViews& out) {
    // Kept in locals: the stores into out would make them be read again.
    const Elem* const elems = p_.elems.data();
    const LetterNode* const* const letters = p_.letters.data();
    const std::size_t n = p_.elems.size(), size = in_.size();
    const char* const d = in_.data();
    std::size_t pos = start;
    for (std::size_t i = 0; i < n; ++i) {
      const Elem& e = elems[i];
      if (e.kind != Elem::Kind::Letter) {
        pos = advanceOver(e, in_, pos);
        if (pos == npos) return Step::None;
        continue;
      }
      const LetterShape& shape = e.shape;
      if (shape.kind == LetterKind::Digits && shape.pad == ParseNumericPadding::ZeroPadding) {
        // Exactly so many digits, the one reading; the next element checks its end.
        auto width = static_cast<std::size_t>(shape.n);
        if (size - pos < width) return Step::None;
        for (std::size_t j = pos; j < pos + width; ++j)
          if (!asciiDigit(d[j])) return Step::None;
        if (out.full()) return Step::Unsure;
        out.push(e.c, {d + pos, width});
        pos += width;
        continue;
      }
      if (pos < size && asciiDigit(d[pos]) && everyRunLength(shape) && !acceptsDigit(i + 1)) {
        // Every length of the digits here is a reading, and all but the
        // whole run leave a digit that the next element refuses.
        std::size_t end = spanDigits(in_, pos);
        if (out.full()) return Step::Unsure;
        out.push(e.c, {d + pos, end - pos});
        pos = end;
        continue;
      }
      const LetterNode& letter = *letters[e.parser];
      Viable v{*this, i + 1, pos};
      letter.scan(tail(in_, pos), v);
      if (v.viable == 0) {
        // A reading the next element refuses is no parse; at the last
        // element every reading ends a parse, complete or not.
        return i + 1 == n && !v.empty() ? Step::Through : Step::None;
      }
      if (v.viable > 1 || out.full()) return Step::Unsure;
      out.push(e.c, v.text.oneSlice() ? v.text.slice() : out.keep(toString(v.text)));
      pos += static_cast<std::size_t>(v.bytes);
    }
    return complete(pos) ? Step::One : Step::Through;
  }

  // The blocks from the input's start: true, with the pairs written to
  // pairs (k of them), when the input reads through every one to its end.
  bool blocksFrom(PairView* pairs, std::size_t& k) const {
    std::size_t n = 0;
    const std::size_t end = walkPlain(p_.blocks, in_, [&](Char letter, std::string_view text) {
      std::construct_at(pairs + n++, PairView{letter, text});
      return true;
    });
    if (end == std::string_view::npos || !complete(end)) return false;
    k = n;
    return true;
  }

  Step plainFrom(PairView* pairs, std::size_t& count) const {
    const char* const d = in_.data();
    const std::size_t size = in_.size();
    std::size_t pos = 0, k = 0;
    for (const PlainStep& st : p_.plain) {
      switch (st.kind) {
        case PlainStep::Kind::Byte: {
          if (pos == size) return Step::None;
          unsigned b = static_cast<unsigned char>(d[pos]);
          if (b >= 0x80) return Step::Unsure;
          if ((b - 'a' < 26u ? b - 32u : b) != static_cast<unsigned char>(st.byte)) return Step::None;
          ++pos;
          continue;
        }
        case PlainStep::Kind::Fixed: {
          const std::size_t width = st.width;
          if (width == 2) {
            // The common width, both digits at once.
            if (size - pos < 2 || !asciiDigit(d[pos]) || !asciiDigit(d[pos + 1])) return Step::None;
            std::construct_at(pairs + k++, PairView{st.letter, {d + pos, 2}});
            pos += 2;
            continue;
          }
          if (size - pos < width) return Step::None;
          for (std::size_t j = pos; j < pos + width; ++j)
            if (!asciiDigit(d[j])) return Step::None;
          std::construct_at(pairs + k++, PairView{st.letter, {d + pos, width}});
          pos += width;
          continue;
        }
        case PlainStep::Kind::Run: {
          if (pos == size || !asciiDigit(d[pos])) return Step::Unsure;
          std::size_t end = pos + 1;
          while (end < size && asciiDigit(d[end])) ++end;
          std::construct_at(pairs + k++, PairView{st.letter, {d + pos, end - pos}});
          pos = end;
          continue;
        }
      }
    }
    if (!complete(pos)) return Step::None;
    count = k;
    return Step::One;
  }

  // Of a letter's readings, how many the next element accepts (counted up
  // to 2), and the first of them.
  struct Viable {
    Viable(const Walk& ww, std::size_t n, std::size_t p) : w(ww), next(n), pos(p) {}
    const Walk& w;
    std::size_t next;
    std::size_t pos;
    int viable = 0;
    std::size_t seen = 0;
    Int bytes = 0;
    TextParts text;
    template <class MakeText>
    void add(Int b, MakeText&& make) {
      ++seen;
      if (viable > 1 || !w.accepts(next, pos + static_cast<std::size_t>(b))) return;
      if (viable++ == 0) bytes = b, text = make();
    }
    bool empty() const { return seen == 0; }
  };

  bool acceptsDigit(std::size_t i) const { return parse::acceptsDigit(p_.elems, i); }

  // Whether element i can start at pos, as far as one step shows; a letter
  // is not looked into.
  bool accepts(std::size_t i, std::size_t pos) const {
    if (i == p_.elems.size()) return complete(pos);
    const Elem& e = p_.elems[i];
    return e.kind == Elem::Kind::Letter || advanceOver(e, in_, pos) != npos;
  }
  bool complete(std::size_t pos) const {
    return acceptWS_ ? spanSpaces(in_, pos) == in_.size() : pos == in_.size();
  }

  const Program& p_;
  std::string_view in_;
  bool acceptWS_;
};

// The whole-input match of a program without the parser machine: the number
// of parses (0, 1 or "2", meaning two or more) from each element and input
// position is computed once, so every input takes time polynomial in its
// length, and the one parse's pairs are then read off. The parses are the
// same as the machine's, since both follow the same readers.
class DirectMatch {
 public:
  // anyEnd: a parse may end anywhere (the probe of the leading-space choice).
  // memo holds a cell per element and position, or is null: then only the
  // cells visited are kept. It recurses once per element, so it serves
  // small programs only; the lattice takes the others.
  DirectMatch(const Program& p, std::string_view in, bool anyEnd, bool acceptWS, std::uint8_t* memo)
      : p_(p), in_(in), anyEnd_(anyEnd), acceptWS_(acceptWS), memo_(memo) {
    if (memo_) std::fill(memo_, memo_ + (p.elems.size() + 1) * (in.size() + 1), std::uint8_t(0xFF));
  }

  int count(std::size_t i, std::size_t pos) {
    if (i == p_.elems.size()) return complete(pos) ? 1 : 0;
    std::uint8_t& memo = cell(i, pos);
    if (memo != 0xFF) return memo < 3 ? memo : 1;
    int c = 0;
    std::size_t via = 0;
    const Elem& e = p_.elems[i];
    if (e.kind == Elem::Kind::Letter) {
      LengthSink ls;
      p_.letters[e.parser]->scan(tail(in_, pos), ls);
      for (std::size_t j = 0; j < ls.size() && c < 2; ++j) {
        int d = count(i + 1, pos + static_cast<std::size_t>(ls[j]));
        if (d > 0 && c == 0) via = j;
        c += d;
      }
    } else if (std::size_t next = advance(e, pos); next != npos) {
      c = count(i + 1, next);
    }
    // One parse through a letter's reading j is kept as 3 + j, so that the
    // pairs are read off without scanning for the reading again.
    if (c == 1 && e.kind == Elem::Kind::Letter && via < 250) {
      memo = static_cast<std::uint8_t>(3 + via);
    } else {
      memo = static_cast<std::uint8_t>(c < 2 ? c : 2);
    }
    return c < 2 ? c : 2;
  }

  // The pairs of the one parse from (0, pos); count(0, pos) must be 1.
  void pairs(std::size_t pos, SpecifierPairs& out) {
    for (std::size_t i = 0; i < p_.elems.size(); ++i) {
      const Elem& e = p_.elems[i];
      if (e.kind != Elem::Kind::Letter) {
        pos = advance(e, pos);
        continue;
      }
      const LetterNode* letter = p_.letters[e.parser];
      if (std::uint8_t memo = cell(i, pos); memo >= 3 && memo != 0xFF) {
        PickSink pick{static_cast<std::size_t>(memo - 3), 0, String(), 0};
        letter->scan(tail(in_, pos), pick);
        out.emplace_back(e.c, std::move(pick.text));
        pos += static_cast<std::size_t>(pick.bytes);
        continue;
      }
      LengthSink ls;
      letter->scan(tail(in_, pos), ls);
      for (std::size_t j = 0; j < ls.size(); ++j) {
        std::size_t next = pos + static_cast<std::size_t>(ls[j]);
        if (count(i + 1, next) == 0) continue;
        PickSink pick{j, 0, String(), 0};
        letter->scan(tail(in_, pos), pick);
        out.emplace_back(e.c, std::move(pick.text));
        pos = next;
        break;
      }
    }
  }

 private:
  std::size_t advance(const Elem& e, std::size_t pos) const { return advanceOver(e, in_, pos); }
  bool complete(std::size_t pos) const {
    if (anyEnd_) return true;
    return acceptWS_ ? spanSpaces(in_, pos) == in_.size() : pos == in_.size();
  }

  const Program& p_;
  std::string_view in_;
  bool anyEnd_, acceptWS_;
  std::uint8_t& cell(std::size_t i, std::size_t pos) {
    std::size_t at = i * (in_.size() + 1) + pos;
    if (memo_) return memo_[at];
    return visited_.try_emplace(at, std::uint8_t(0xFF)).first->second;  // nodes stay put
  }

  std::uint8_t* memo_;
  std::unordered_map<std::size_t, std::uint8_t> visited_;
};


// ---- the lattice of a program over an input -------------------------------------
//
// A parse of a program is a path through the cells (element, position): a
// literal or a format space leads to one next cell, a letter to one per
// reading. The lattice holds, element by element, the positions that parses
// from the start reach and how many reach each (0, 1, or 2 for "two or more"),
// built by a loop over the elements, so any format over any input takes
// polynomial time and no step recurses. The parser machine follows each
// parse on its own instead, which an ambiguous format (a run of "%-d" over a
// run of digits) makes exponential.

// A letter's consecutive readings of lo, lo + 1, ..., hi bytes, in that order.
struct Span {
  std::size_t lo, hi;
  std::size_t size() const { return hi - lo + 1; }
};

// Where the runs of digits, white space and letters that start at a
// position end, each run scanned once: the letter readers that read every
// length of a run are then one step per position. A table covers only the
// input looked at so far.
class RunTables {
 public:
  explicit RunTables(std::string_view in) : in_(in) {}
  std::size_t digits(std::size_t p) {
    return runEnd(digits_, p, [&](std::size_t i) { return asciiDigit(in_[i]) ? i + 1 : 0; });
  }
  std::size_t spaces(std::size_t p) {
    return runEnd(spaces_, p, [&](std::size_t i) { return classAt(i, [](Char c) { return isSpace(c); }); });
  }
  std::size_t letters(std::size_t p) {
    return runEnd(letters_, p, [&](std::size_t i) { return classAt(i, [](Char c) { return isLetter(c); }); });
  }

 private:
  // The end of the character at i when it is of the class, else 0.
  template <class Is>
  std::size_t classAt(std::size_t i, Is is) const {
    Char c;
    int len = kiln::readp::decodeUtf8(in_, i, c);
    return is(c) ? i + static_cast<std::size_t>(len) : 0;
  }
  // t[q] is the end of the run from q plus 1, or 0 while not known; after(i)
  // is the end of a member character at i, or 0.
  template <class After>
  std::size_t runEnd(std::vector<std::size_t>& t, std::size_t p, After after) {
    if (p < t.size() && t[p] != 0) return t[p] - 1;
    chain_.clear();
    std::size_t i = p, end;
    for (;;) {
      if (i < t.size() && t[i] != 0) {
        end = t[i] - 1;  // a run known already
        break;
      }
      std::size_t a = i < in_.size() ? after(i) : 0;
      if (a == 0) {
        end = i;
        break;
      }
      chain_.push_back(i);
      i = a;
    }
    if (t.size() <= i) t.resize(i + 1, 0);
    for (std::size_t q : chain_) t[q] = end + 1;
    t[p] = end + 1;
    return end;
  }
  std::string_view in_;
  std::vector<std::size_t> digits_, spaces_, letters_, chain_;
};

// Collects a reader's byte counts as spans, joining consecutive ones.
struct SpanSink {
  std::vector<Span>& out;
  std::size_t first;
  template <class MakeText>
  void add(Int bytes, MakeText&&) {
    auto b = static_cast<std::size_t>(bytes);
    if (out.size() > first && out.back().hi + 1 == b) {
      out.back().hi = b;
    } else {
      out.push_back({b, b});
    }
  }
  bool empty() const { return out.size() == first; }
};

// scanDigitRun's readings from p as spans: the same cases, a step each.
void digitRunSpans(RunTables& t, std::size_t p, std::size_t off, PaddingSide side, ParseNumericPadding pad,
                   bool allowEmpty, Int n, std::vector<Span>& out) {
  const std::size_t least = allowEmpty ? 0 : 1;
  const std::size_t at = p + off;
  const std::size_t first = out.size();
  auto push = [&](std::size_t lo, std::size_t hi) {
    if (lo <= hi) out.push_back({lo - p, hi - p});
  };
  switch (pad) {
    case ParseNumericPadding::ZeroPadding: {
      auto want = static_cast<std::size_t>(n);
      if (t.digits(at) - at >= want) push(at + want, at + want);
      return;
    }
    case ParseNumericPadding::SpacePadding:
      if (side == PaddingSide::PrePadding) {
        std::size_t from = t.spaces(at);
        push(from + least, t.digits(from));
      } else {
        std::size_t to = t.digits(at);
        if (to < at + least) return;
        if (to > at + least) push(at + least, to - 1);
        std::size_t end = t.spaces(to);
        if (out.size() > first && out.back().hi + p + 1 == end)
          out.back().hi = end - p;
        else
          push(end, end);
      }
      return;
    case ParseNumericPadding::NoPadding: push(at + least, t.digits(at)); return;
  }
}

// The readings of letter at p as spans, in its order: LetterNode::scan's,
// a step each for the readers of runs, the scan itself for the others.
void readingSpans(const LetterNode& letter, std::string_view in, std::size_t p, RunTables& t, std::vector<Span>& out) {
  out.clear();
  const LetterShape& sh = letter.shape;
  const bool minus = p < in.size() && in[p] == '-';
  if (!(letter.window && sh.kind == LetterKind::Digits)) {
    switch (sh.kind) {
      case LetterKind::Digits: return digitRunSpans(t, p, 0, sh.side, sh.pad, sh.allowEmpty, sh.n, out);
      case LetterKind::MinusDigits:
        if (minus) {
          digitRunSpans(t, p, 1, PaddingSide::PrePadding, sh.pad, false, sh.n, out);
          if (!out.empty()) return;
        }
        return digitRunSpans(t, p, 0, PaddingSide::PrePadding, sh.pad, false, sh.n, out);
      case LetterKind::SignedDigits:
        if (minus) digitRunSpans(t, p, 1, PaddingSide::PrePadding, sh.pad, false, sh.n, out);
        return digitRunSpans(t, p, 0, PaddingSide::PrePadding, sh.pad, false, sh.n, out);
      case LetterKind::Epoch: {
        std::size_t off = minus ? 1 : 0;
        std::size_t e = t.digits(p + off);
        if (e == p + off && off == 1) return;  // "-" without digits: the plain form fails too
        if (e > p + off) out.push_back({e - p, e - p});
        return;
      }
      case LetterKind::Zone:
        if (std::size_t e = t.letters(p); e > p) {
          out.push_back({e - p, e - p});
          return;
        }
        break;
      case LetterKind::DotFraction:
        if (p < in.size() && in[p] == '.') {
          digitRunSpans(t, p, 1, PaddingSide::PostPadding, sh.pad, true, sh.n, out);
          if (!out.empty()) return;
        }
        out.push_back({0, 0});
        return;
      case LetterKind::Decimal: {
        std::size_t off = minus ? 1 : 0;
        std::size_t from = t.spaces(p + off);
        std::size_t to = t.digits(from);
        if (to == from) return;
        if (from + 1 < to) out.push_back({from + 1 - p, to - 1 - p});
        if (to < in.size() && in[to] == '.') out.push_back({to + 1 - p, t.digits(to + 1) - p});
        out.push_back({to - p, to - p});
        return;
      }
      default: break;
    }
  }
  SpanSink sink{out, 0};
  letter.scan(tail(in, p), sink);
}

struct Layer {
  std::size_t lo = 1, hi = 0;  // the positions held (none while lo > hi)
  std::vector<std::uint8_t> n;  // the parses reaching each, up to 2
  std::uint8_t at(std::size_t p) const { return p < lo || p > hi ? 0 : n[p - lo]; }
};

class Lattice {
 public:
  // The readers are the program's letters (every reading counts) or, for
  // the machine's parses, its parsers (narrowed to the builder's windows).
  enum class Readers { Letters, Parsers };

  Lattice(const Program& prog, std::string_view in, std::size_t start, Readers readers)
      : prog_(prog), in_(in), readers_(readers), runs_(in) {
    const std::size_t n = prog.elems.size();
    layers_.resize(n + 1);
    layers_[0] = {start, start, {1}};
    std::vector<Span> spans;
    struct Move {
      std::uint8_t count;
      std::size_t lo, hi;  // the positions reached
    };
    std::vector<Move> moves;
    std::vector<Int> diff;
    for (std::size_t i = 0; i < n; ++i) {
      const Layer& from = layers_[i];
      const Elem& e = prog.elems[i];
      moves.clear();
      for (std::size_t p = from.lo; p <= from.hi; ++p) {
        std::uint8_t c = from.at(p);
        if (c == 0) continue;
        if (e.kind != Elem::Kind::Letter) {
          if (std::size_t q = advanceOver(e, in_, p); q != npos) moves.push_back({c, q, q});
          continue;
        }
        readingSpans(letterAt(i), in_, p, runs_, spans);
        for (const Span& sp : spans) moves.push_back({c, p + sp.lo, p + sp.hi});
      }
      if (moves.empty()) break;
      Layer& to = layers_[i + 1];
      to.lo = npos, to.hi = 0;
      for (const Move& mv : moves) to.lo = std::min(to.lo, mv.lo), to.hi = std::max(to.hi, mv.hi);
      // Counts over ranges by differences: a run of readings is one step.
      diff.assign(to.hi - to.lo + 2, 0);
      for (const Move& mv : moves) {
        diff[mv.lo - to.lo] += mv.count;
        diff[mv.hi - to.lo + 1] -= mv.count;
      }
      to.n.resize(to.hi - to.lo + 1);
      Int run = 0;
      for (std::size_t k = 0; k < to.n.size(); ++k) to.n[k] = static_cast<std::uint8_t>(std::min<Int>(run += diff[k], 2));
    }
  }

  const Layer& layer(std::size_t i) const { return layers_[i]; }
  std::size_t size() const { return layers_.size() - 1; }
  std::string_view input() const { return in_; }
  RunTables& runs() { return runs_; }
  const LetterNode& letterAt(std::size_t i) const {
    const Elem& e = prog_.elems[i];
    if (readers_ == Readers::Letters) return *prog_.letters[e.parser];
    return *static_cast<const LetterNode*>(prog_.parsers[e.parser].node());
  }
  // The text of letter i's reading number r at p.
  String textAt(std::size_t i, std::size_t p, std::size_t r) const {
    PickSink pick{r, 0, String(), 0};
    letterAt(i).scan(tail(in_, p), pick);
    return std::move(pick.text);
  }
  // Whether any parse gets through the whole program, ending anywhere.
  bool readsThrough() const {
    const Layer& last = layers_.back();
    for (std::size_t p = last.lo; p <= last.hi; ++p)
      if (last.at(p)) return true;
    return false;
  }

  // The parses that end where complete(e) holds, counted up to 2; when there
  // is one, its pairs appended to out.
  template <class Complete>
  Outcome countAndRead(Complete complete, SpecifierPairs& out) {
    const Layer& last = layers_.back();
    int total = 0;
    std::size_t end = 0;
    for (std::size_t p = last.lo; p <= last.hi && total < 2; ++p)
      if (std::uint8_t c = last.at(p); c && complete(p)) total += c, end = p;
    if (total == 0) return Outcome::None;
    if (total > 1) return Outcome::Multiple;
    // The one parse, from its end back: at each element the one cell with a
    // parse that leads to the cell after it.
    struct Pick {
      std::size_t i, p, r;
    };
    std::vector<Pick> picks;
    std::vector<Span> spans;
    std::size_t q = end;
    for (std::size_t i = size(); i-- > 0;) {
      const Layer& l = layers_[i];
      const Elem& e = prog_.elems[i];
      bool found = false;
      for (std::size_t p = l.lo; p <= std::min(l.hi, q) && !found; ++p) {
        if (!l.at(p)) continue;
        if (e.kind != Elem::Kind::Letter) {
          found = advanceOver(e, in_, p) == q;
        } else {
          readingSpans(letterAt(i), in_, p, runs_, spans);
          std::size_t r = 0;
          for (const Span& sp : spans) {
            if (q - p >= sp.lo && q - p <= sp.hi) {
              picks.push_back({i, p, r + (q - p - sp.lo)});
              found = true;
              break;
            }
            r += sp.size();
          }
        }
        if (found) q = p;
      }
    }
    out.reserve(out.size() + picks.size());
    for (std::size_t k = picks.size(); k-- > 0;)
      out.emplace_back(prog_.elems[picks[k].i].c, textAt(picks[k].i, picks[k].p, picks[k].r));
    return Outcome::One;
  }

 private:
  const Program& prog_;
  std::string_view in_;
  Readers readers_;
  RunTables runs_;
  std::vector<Layer> layers_;
};

// The parses of a program from where the machine stands, for the machine:
// by their end, fewest bytes first, and at one end in the order of the
// readings taken (where two parses first differ, the one through the
// letter's earlier reading first): the order in which the walker's parses,
// each followed on its own, reach the machine.
class ParseEnumerator {
 public:
  ParseEnumerator(const Program& prog, std::string_view in)
      : prog_(prog), lat_(prog, in, 0, Lattice::Readers::Parsers), path_(prog.elems.size() + 1),
        spans_(prog.elems.size()), reach_(prog.elems.size() + 1) {
    const Layer& last = lat_.layer(lat_.size());
    for (std::size_t p = last.lo; p <= last.hi; ++p)
      if (last.at(p)) ends_.push_back(p);
  }

  // Moves to the next parse; false when there is none.
  bool next() {
    if (started_) {
      for (std::size_t i = lat_.size(); i-- > 0;)
        if (prog_.elems[i].kind == Elem::Kind::Letter && nextReading(i)) {
          descend(i + 1);
          return true;
        }
      ++end_;
    }
    started_ = true;
    if (end_ >= ends_.size()) return false;
    aimAt(ends_[end_]);
    path_[0].p = 0;
    descend(0);
    return true;
  }
  std::size_t end() const { return ends_[end_]; }
  SpecifierPairs pairs() const {
    SpecifierPairs ps;
    for (std::size_t i = 0; i < lat_.size(); ++i)
      if (prog_.elems[i].kind == Elem::Kind::Letter) ps.emplace_back(prog_.elems[i].c, lat_.textAt(i, path_[i].p, path_[i].r));
    return ps;
  }

 private:
  struct Step {
    std::size_t p = 0;          // the cell's position
    std::size_t span = 0, r = 0;  // a letter's reading taken: its span and number
  };

  // reach_[i]: over layer i's positions, how many from lo on lead to the end e.
  void aimAt(std::size_t e) {
    const std::size_t n = lat_.size();
    std::vector<Span> spans;
    for (std::size_t i = n + 1; i-- > 0;) {
      const Layer& l = lat_.layer(i);
      std::vector<std::uint32_t>& pre = reach_[i];
      pre.assign(l.lo <= l.hi ? l.hi - l.lo + 2 : 1, 0);
      for (std::size_t p = l.lo; p <= l.hi; ++p) {
        bool to = false;
        if (p <= e && l.at(p)) {  // positions only grow along a parse
          if (i == n) {
            to = p == e;
          } else if (prog_.elems[i].kind != Elem::Kind::Letter) {
            std::size_t q = advanceOver(prog_.elems[i], lat_.input(), p);
            to = q != npos && reaches(i + 1, q, q);
          } else {
            readingSpans(lat_.letterAt(i), lat_.input(), p, lat_.runs(), spans);
            for (const Span& sp : spans)
              if ((to = reaches(i + 1, p + sp.lo, p + sp.hi))) break;
          }
        }
        pre[p - l.lo + 1] = pre[p - l.lo] + (to ? 1 : 0);
      }
    }
  }
  // Whether a cell of layer i between lo and hi leads to the end aimed at.
  bool reaches(std::size_t i, std::size_t lo, std::size_t hi) const {
    const Layer& l = lat_.layer(i);
    lo = std::max(lo, l.lo), hi = std::min(hi, l.hi);
    if (lo > hi) return false;
    const std::vector<std::uint32_t>& pre = reach_[i];
    return pre[hi - l.lo + 1] > pre[lo - l.lo];
  }

  // From element i on, the first way to the end aimed at.
  void descend(std::size_t i) {
    for (; i < lat_.size(); ++i) {
      Step& s = path_[i];
      const Elem& e = prog_.elems[i];
      if (e.kind != Elem::Kind::Letter) {
        path_[i + 1].p = advanceOver(e, lat_.input(), s.p);
        continue;
      }
      readingSpans(lat_.letterAt(i), lat_.input(), s.p, lat_.runs(), spans_[i]);
      s.span = 0;
      s.r = npos;
      nextReading(i);
    }
  }
  // The next reading of letter i that leads to the end, after the one taken
  // (from the first when none is).
  bool nextReading(std::size_t i) {
    Step& s = path_[i];
    const std::vector<Span>& spans = spans_[i];
    std::size_t r = 0;
    for (std::size_t k = 0; k < s.span; ++k) r += spans[k].size();
    for (; s.span < spans.size(); r += spans[s.span].size(), ++s.span) {
      const Span& sp = spans[s.span];
      std::size_t from = s.r == npos || s.r < r ? 0 : s.r - r + 1;  // within the span
      for (std::size_t k = from; k < sp.size(); ++k) {
        std::size_t q = s.p + sp.lo + k;
        if (!reaches(i + 1, q, s.p + sp.hi)) break;
        if (reaches(i + 1, q, q)) {
          s.r = r + k;
          path_[i + 1].p = q;
          return true;
        }
      }
    }
    return false;
  }

  const Program& prog_;
  Lattice lat_;
  std::vector<std::size_t> ends_;
  std::size_t end_ = 0;
  bool started_ = false;
  std::vector<Step> path_;
  std::vector<std::vector<Span>> spans_;
  std::vector<std::vector<std::uint32_t>> reach_;
};

// The enumerator's parses handed to the machine, each when the input has
// reached its end; the next one after everything the last one started there.
struct ParsesFrame : FrameBase {
  ParseEnumerator parses;
  Int start;
  Frame<SpecifierPairs>* out;
  ParsesFrame(const Program& prog, std::string_view in, Int s, Frame<SpecifierPairs>* o)
      : parses(prog, in), start(s), out(o) {}
};
struct ParsesNode final : NodeBase {
  Task step(Machine& m, FrameBase* f, Int, Int) const override {
    auto* g = static_cast<ParsesFrame*>(f);
    if (m.pos < g->start + static_cast<Int>(g->parses.end())) {
      m.suspend(this, f, 0, 0);
      return {};
    }
    SpecifierPairs ps = g->parses.pairs();
    if (g->parses.next()) m.cur.push_back({this, f, 0, 0});
    return deliver(m, g->out, std::move(ps));
  }
};
const ParsesNode parsesNode{};

}  // namespace

namespace {
Task FormatNode::step(Machine& m, FrameBase* k, Int, Int) const {
  if (!prog.enumerated())
    return {&walker, m.arena.make<MatchState>(frameOf<SpecifierPairs>(k), nullptr, 0), 0, 0};
  auto* g = m.arena.make<ParsesFrame>(prog, m.rest(), m.pos, frameOf<SpecifierPairs>(k));
  if (!g->parses.next()) return {};
  return parsesNode.step(m, g, 0, 0);
}
}  // namespace

namespace {
Maybe<Outcome> countProgram(const Program& prog, bool acceptWS, std::string_view input, SpecifierPairs& out) {
  // Small matches count on a memo on the stack; the others on the lattice.
  const std::size_t cells = (prog.elems.size() + 1) * (input.size() + 1);
  std::array<std::uint8_t, 2048> memo;
  if (prog.elems.size() > 256 || cells > memo.size()) {
    std::size_t start = 0;
    if (std::size_t after = acceptWS ? spanSpaces(input, 0) : 0; after > 0) {
      // The left-biased choice, as below.
      if (Lattice(prog, input, after, Lattice::Readers::Letters).readsThrough()) start = after;
    }
    Lattice l(prog, input, start, Lattice::Readers::Letters);
    return l.countAndRead(
        [&](std::size_t e) { return acceptWS ? spanSpaces(input, e) == input.size() : e == input.size(); }, out);
  }
  std::size_t start = 0;
  if (acceptWS) {
    // The left-biased choice: the input after its white space when the
    // format reads there at all, else the input as it is.
    std::size_t after = spanSpaces(input, 0);
    if (after > 0 && DirectMatch(prog, input, true, acceptWS, memo.data()).count(0, after) > 0) start = after;
  }
  DirectMatch m(prog, input, false, acceptWS, memo.data());
  switch (m.count(0, start)) {
    case 0: return Outcome::None;
    case 1: break;
    default: return Outcome::Multiple;
  }
  out.reserve(out.size() + prog.parsers.size());
  m.pairs(start, out);
  return Outcome::One;
}

Maybe<Outcome> matchProgram(const Program& prog, bool acceptWS, std::string_view input, SpecifierPairs& out) {
  if (!prog.direct) return Nothing;
  PairViews views;
  switch (Walk(prog, input, acceptWS).run(views)) {
    case Walk::Result::One:
      out.reserve(out.size() + views.view().size());
      for (const auto& [letter, text] : views.view()) out.emplace_back(letter, String(text));
      return Outcome::One;
    case Walk::Result::None: return Outcome::None;
    case Walk::Result::Unsure: break;
  }
  return countProgram(prog, acceptWS, input, out);
}

Maybe<Outcome> matchProgramViews(const Program& prog, bool acceptWS, std::string_view input, PairViews& out) {
  if (!prog.direct) return Nothing;
  switch (Walk(prog, input, acceptWS).run(out)) {
    case Walk::Result::One: return Outcome::One;
    case Walk::Result::None: return Outcome::None;
    case Walk::Result::Unsure: break;
  }
  out.clear();
  Maybe<Outcome> r = countProgram(prog, acceptWS, input, out.backing());
  if (r == Outcome::One) out.viewBacking();
  return r;
}
}  // namespace

Maybe<Outcome> matchDirect(const readp::ReadP<SpecifierPairs>& p, bool acceptWS, std::string_view input,
                           SpecifierPairs& out) {
  const auto* f = dynamic_cast<const FormatNode*>(p.node());
  if (!f) return Nothing;
  return matchProgram(f->prog, acceptWS, input, out);
}

namespace {
// The parser of a format depends only on the letters, the locale and the
// format; under the default locale (a constant) the last few built are kept
// per thread, so a program that parses with one format in a loop builds it
// once.
struct CachedParser {
  const LetterSource* src = nullptr;
  DigitWindows windows = nullptr;
  Maybe<readp::ReadP<SpecifierPairs>> p;
  const FormatNode* node = nullptr;
};

const CachedParser& cachedParser(const LetterSource& src, DigitWindows windows, std::string_view format) {
  return format::FormatCache<CachedParser>::find(
      format, [&](const CachedParser& e) { return e.src == &src && e.windows == windows; },
      [&](CachedParser& e) {
        e.p = buildParser(src, windows, defaultTimeLocale(), format);
        e.node = dynamic_cast<const FormatNode*>(e.p->node());
        e.src = &src;
        e.windows = windows;
      });
}

const readp::ReadP<SpecifierPairs>& cachedDefault(const LetterSource& src, DigitWindows windows,
                                                  std::string_view format, const FormatNode*& node) {
  const CachedParser& e = cachedParser(src, windows, format);
  node = e.node;
  return *e.p;
}
}  // namespace

readp::ReadP<SpecifierPairs> parseSpecifiersWith(const LetterSource& src, const TimeLocale& l,
                                                 std::string_view format) {
  return buildableSpecifiersWith(src, nullptr, l, format);
}

readp::ReadP<SpecifierPairs> buildableSpecifiersWith(const LetterSource& src, DigitWindows windows,
                                                     const TimeLocale& l, std::string_view format) {
  if (&l != &defaultTimeLocale()) return buildParser(src, windows, l, format);
  const FormatNode* node;
  return cachedDefault(src, windows, format, node);
}

bool readsFrom(const readp::ReadP<SpecifierPairs>& p, std::string_view input, std::size_t pos) {
  if (const auto* f = dynamic_cast<const FormatNode*>(p.node()); f && f->prog.direct) {
    // Counted once per element and position, so a format without any
    // reading costs polynomial time rather than every branch. Usually few
    // cells are visited, so they are kept sparse where few letters branch.
    if (f->prog.elems.size() <= 256 && f->prog.branching < 3)
      return DirectMatch(f->prog, input.substr(pos), true, false, nullptr).count(0, 0) > 0;
    return Lattice(f->prog, input.substr(pos), 0, Lattice::Readers::Letters).readsThrough();
  }
  kiln::readp::Machine m(input, static_cast<Int>(pos));
  Maybe<SpecifierPairs> slot;
  m.start(p.node(), m.arena.make<kiln::readp::FinalFrame<SpecifierPairs>>(&slot));
  return m.run();
}

Maybe<Outcome> matchFormat(const LetterSource& src, const TimeLocale& l, std::string_view format, bool acceptWS,
                           std::string_view input, SpecifierPairs& out, Maybe<readp::ReadP<SpecifierPairs>>& parser) {
  const FormatNode* node = nullptr;
  if (&l == &defaultTimeLocale()) {
    const auto& p = cachedDefault(src, nullptr, format, node);
    if (node)
      if (auto r = matchProgram(node->prog, acceptWS, input, out)) return r;
    parser = p;
    return Nothing;
  }
  parser = buildParser(src, nullptr, l, format);
  return matchDirect(*parser, acceptWS, input, out);
}

const PlainPlan* plainPlanOf(const LetterSource& src, std::string_view format) {
  const FormatNode* node = cachedParser(src, nullptr, format).node;
  if (!node || node->prog.plain.empty()) return nullptr;
  return &node->prog.blocks;
}

Maybe<Outcome> matchPlain(const LetterSource& src, std::string_view format, bool acceptWS, std::string_view input,
                          PlainPairs& out) {
  const FormatNode* node = cachedParser(src, nullptr, format).node;
  if (!node) return Nothing;
  const Program& prog = node->prog;
  if (prog.plain.empty() || (acceptWS && leadsWithSpace(input))) return Nothing;
  std::size_t k = 0;
  switch (Walk(prog, input, acceptWS).plain(out.room(), k)) {
    case Walk::Result::One: out.filled(k); return Outcome::One;
    case Walk::Result::None: return Outcome::None;
    case Walk::Result::Unsure: break;
  }
  return Nothing;
}

Maybe<Outcome> matchFormatViews(const LetterSource& src, const TimeLocale& l, std::string_view format, bool acceptWS,
                                std::string_view input, PairViews& out,
                                Maybe<readp::ReadP<SpecifierPairs>>& parser) {
  if (&l == &defaultTimeLocale()) {
    const FormatNode* node = nullptr;
    const auto& p = cachedDefault(src, nullptr, format, node);
    if (node) {
      if (node->prog.borrowsNames) out.keep(p);
      if (auto r = matchProgramViews(node->prog, acceptWS, input, out)) return r;
    }
    parser = p;
    return Nothing;
  }
  parser = buildParser(src, nullptr, l, format);
  const auto* f = dynamic_cast<const FormatNode*>(parser->node());
  if (!f) return Nothing;
  if (f->prog.borrowsNames) out.keep(*parser);
  return matchProgramViews(f->prog, acceptWS, input, out);
}

std::string_view PairViews::keep(String text) {
  // Reserved once for every pair, so the views of earlier texts stay put.
  if (owned_.capacity() == 0) owned_.reserve(capacity);
  owned_.push_back(std::move(text));
  return owned_.back();
}

void PairViews::viewBacking() {
  n_ = 0;
  large_.clear();
  if (backing_.size() > capacity) {
    large_.reserve(backing_.size());
    for (const auto& [letter, text] : backing_) large_.push_back({letter, text});
    return;
  }
  for (const auto& [letter, text] : backing_) push(letter, text);
}

}  // namespace detail::parse
}  // namespace strata::time
