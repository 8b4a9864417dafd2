#include "strata/Data/Time/Format/Parse.hpp"

#include <algorithm>
#include <tuple>
#include <unordered_map>

#include "strata/Data/Char.hpp"
#include "strata/Text/Show.hpp"
#include "strata/Kiln/ParserMachine.hpp"

namespace strata::time {

namespace detail::parse {

namespace {
bool allSpace(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    Char c;
    int len = kiln::readp::decodeUtf8(s, i, c);
    if (!isSpace(c)) return false;
    i += static_cast<std::size_t>(len);
  }
  return true;
}
}  // namespace

namespace {
Outcome runWhole(kiln::readp::Machine& m, const readp::ReadP<SpecifierPairs>& p, bool acceptWS,
                 std::string_view input, SpecifierPairs& out) {
  Maybe<SpecifierPairs> slot;
  kiln::readp::FinalFrame<SpecifierPairs> fin(&slot);
  m.start(p.node(), &fin);
  Maybe<SpecifierPairs> found;
  while (m.run()) {
    bool complete = acceptWS ? allSpace(m.rest()) : m.pos == static_cast<Int>(input.size());
    if (complete) {
      if (found) return Outcome::Multiple;
      found = std::move(slot);
    }
    slot.reset();
  }
  if (!found) return Outcome::None;
  if (out.empty()) {
    out = std::move(*found);
  } else {
    out.insert(out.end(), std::make_move_iterator(found->begin()), std::make_move_iterator(found->end()));
  }
  return Outcome::One;
}
}  // namespace

Outcome matchWhole(const readp::ReadP<SpecifierPairs>& bare, bool acceptWS, std::string_view input,
                   SpecifierPairs& out) {
  if (Maybe<Outcome> r = matchDirect(bare, acceptWS, input, out)) return *r;
  return matchWholeByMachine(bare, acceptWS, input, out);
}

Outcome matchWholeByMachine(const readp::ReadP<SpecifierPairs>& bare, bool acceptWS, std::string_view input,
                            SpecifierPairs& out) {
  readp::ReadP<SpecifierPairs> p = acceptWS ? afterLeadingSpace(bare) : bare;
  // One machine per thread, its storage kept between parses; a parse started
  // while it runs (from inside a builder) gets a machine of its own.
  thread_local kiln::readp::Machine pooled({}, 0);
  thread_local bool busy = false;
  if (busy) {
    kiln::readp::Machine m(input, 0);
    return runWhole(m, p, acceptWS, input, out);
  }
  struct Lease {
    Lease() { busy = true; }
    ~Lease() {
      pooled.reset({}, 0);
      busy = false;
    }
  } lease;
  pooled.reset(input, 0);
  return runWhole(pooled, p, acceptWS, input, out);
}

Outcome matchWholeViews(const LetterSource& src, const TimeLocale& l, std::string_view format, bool acceptWS,
                        std::string_view input, PairViews& out) {
  Maybe<readp::ReadP<SpecifierPairs>> p;
  if (Maybe<Outcome> r = matchFormatViews(src, l, format, acceptWS, input, out, p)) return *r;
  Outcome o = matchWholeByMachine(*p, acceptWS, input, out.backing());
  if (o == Outcome::One) out.viewBacking();
  return o;
}

namespace {
// Where the input starts with white space: the left-biased choice of
// skipping it and of the matcher alone, decided by whether the matcher
// reads after the white space; elsewhere skipping takes nothing and both
// alternatives are the matcher, so it runs without a decision.
struct LeadingSpaceNode final : kiln::readp::Node<SpecifierPairs> {
  readp::ReadP<SpecifierPairs> decide, run, skipping;
  LeadingSpaceNode(readp::ReadP<SpecifierPairs> d, readp::ReadP<SpecifierPairs> r)
      : decide(std::move(d)), run(r), skipping(readp::then(readp::skipSpaces(), r)) {}
  kiln::readp::Task step(kiln::readp::Machine& m, kiln::readp::FrameBase* k, Int, Int) const override {
    if (m.chLen == 0 || !isSpace(m.ch)) return {run.node(), k, 0, 0};
    auto after = static_cast<std::size_t>(m.pos);
    for (Char c; after < m.input.size();) {
      int len = kiln::readp::decodeUtf8(m.input, after, c);
      if (!isSpace(c)) break;
      after += static_cast<std::size_t>(len);
    }
    return {readsFrom(decide, m.input, after) ? skipping.node() : run.node(), k, 0, 0};
  }
};
}  // namespace

readp::ReadP<SpecifierPairs> afterLeadingSpace(readp::ReadP<SpecifierPairs> p) {
  return afterLeadingSpace(p, p);
}
readp::ReadP<SpecifierPairs> afterLeadingSpace(readp::ReadP<SpecifierPairs> p, readp::ReadP<SpecifierPairs> run) {
  return readp::ReadP<SpecifierPairs>(std::make_shared<const LeadingSpaceNode>(std::move(p), std::move(run)));
}

String noParseText(std::string_view who, std::string_view input) {
  String s(who);
  s += ": no parse of ";
  s += show(String(input));
  return s;
}

String multipleParsesText(std::string_view who, std::string_view input) {
  String s(who);
  s += ": multiple parses of ";
  s += show(String(input));
  return s;
}

std::shared_ptr<const TimeLocale> keepLocale(const TimeLocale& l) {
  if (&l == &defaultTimeLocale()) return std::shared_ptr<const TimeLocale>(std::shared_ptr<void>(), &l);
  return std::make_shared<const TimeLocale>(l);
}

}  // namespace detail::parse

namespace {

const TimeLocale& dl() { return defaultTimeLocale(); }

readp::ReadP<Day> bareDay() {
  static const readp::ReadP<Day> p = readPTime<Day>(true, dl(), "%Y-%m-%d");
  return p;
}
readp::ReadP<TimeOfDay> bareTimeOfDay() {
  static const readp::ReadP<TimeOfDay> p = readPTime<TimeOfDay>(true, dl(), "%H:%M:%S%Q");
  return p;
}
readp::ReadP<LocalTime> bareLocalTime() {
  static const readp::ReadP<LocalTime> p =
      readp::bind(detail::parse::buildableSpecifiers<LocalTime>(true, dl(), "%Y-%m-%d %H:%M:%S%Q"),
                  [](SpecifierPairs&& ps) -> readp::ReadP<LocalTime> {
                    Maybe<Day> d = ParseTime<Day>::buildTime(dl(), ps);
                    if (!d) return readp::pfail<LocalTime>();
                    Maybe<TimeOfDay> t = ParseTime<TimeOfDay>::buildTime(dl(), ps);
                    if (!t) return readp::pfail<LocalTime>();
                    return readp::pure(LocalTime(std::move(*d), std::move(*t)));
                  });
  return p;
}
readp::ReadP<TimeZone> bareTimeZone() {
  static const readp::ReadP<TimeZone> p = readPTime<TimeZone>(true, dl(), "%Z");
  return p;
}

using kiln::readp::deliver;
using kiln::readp::FrameBase;
using kiln::readp::frameOf;
using kiln::readp::Machine;
using kiln::readp::Task;
using kiln::readp::HeldFrame;
using kiln::readp::SkipNode;

// The readings of p, then those of p inside "(" and ")" (white space
// allowed before each), nested to any depth: one node that re-enters
// itself, so a deeper level builds no parser.
template <class A>
struct ParensNode final : kiln::readp::Node<A> {
  readp::ReadP<A> p;
  explicit ParensNode(readp::ReadP<A> q) : p(std::move(q)) {}

  struct Held : FrameBase {
    A x;
    kiln::readp::Frame<A>* k;
    Held(A&& v, kiln::readp::Frame<A>* kk) : x(std::move(v)), k(kk) {}
  };
  // White space, then ")"; b is 1 once it is read.
  struct CloseNode final : kiln::readp::NodeBase {
    Task step(Machine& m, FrameBase* h, Int, Int b) const override {
      auto* held = static_cast<Held*>(h);
      if (b == 1) return deliver(m, held->k, std::move(held->x));
      if (m.chLen == 0) return {};
      if (m.ch == U')') m.suspend(this, h, 0, 1);
      else if (isSpace(m.ch)) m.suspend(this, h, 0, 0);
      return {};
    }
  };
  static inline const CloseNode close{};
  // A level's continuation, and how far the input has been searched for the
  // ")" of this level and those around it: found of them before scanned.
  struct CloseK final : kiln::readp::Frame<A> {
    kiln::readp::Frame<A>* k;
    Int scanned, found;
    CloseK(kiln::readp::Frame<A>* kk, Int s, Int f) : k(kk), scanned(s), found(f) {}
    Task apply(Machine& m, A&& x) override { return {&close, m.arena.make<Held>(std::move(x), k), 0, 0}; }
  };

  // a is 0 at the start of a level, 1 while white space before "(" is read;
  // b is the depth. A level opens only where the rest of the input holds a
  // ")" for it and every level around it, so text with few ")" costs
  // little. Only white space and "(" stand between the levels' "(", so the
  // search goes on from where the level around stopped: once over the input.
  Task step(Machine& m, FrameBase* k, Int a, Int b) const override {
    if (a == 0) {
      m.cur.push_back({this, k, 1, b});
      return {p.node(), k, 0, 0};
    }
    if (m.chLen == 0) return {};
    if (m.ch == U'(') {
      Int scanned = m.pos + 1, found = 0;
      if (b > 0) {
        const auto* around = static_cast<const CloseK*>(k);
        scanned = around->scanned, found = around->found;
      }
      const auto size = static_cast<Int>(m.input.size());
      for (; found <= b && scanned < size; ++scanned)
        if (m.input[static_cast<std::size_t>(scanned)] == ')') ++found;
      if (found > b) m.suspend(this, m.arena.make<CloseK>(frameOf<A>(k), scanned, found), 0, b + 1);
    } else if (isSpace(m.ch)) {
      m.suspend(this, k, 1, b);
    }
    return {};
  }
};

template <class T>
readp::ReadP<T> optParens(readp::ReadP<T> p) {
  return readp::ReadP<T>(std::make_shared<const ParensNode<T>>(std::move(p)));
}
template <class T>
ReadPrec<T> withParens(readp::ReadP<T> p) {
  return readprec::lift(optParens(std::move(p)));
}

readp::ReadP<LocalTime> localTimeP() {
  static const readp::ReadP<LocalTime> p = optParens(bareLocalTime());
  return p;
}
readp::ReadP<TimeZone> timeZoneP() {
  static const readp::ReadP<TimeZone> p = optParens(bareTimeZone());
  return p;
}

// Every reading of p from pos, with where it ends, on a machine of its own.
template <class A>
std::vector<std::pair<A, Int>> readingsFrom(std::string_view input, const readp::ReadP<A>& p, Int pos) {
  Machine sub(input, pos);
  Maybe<A> slot;
  sub.start(p.node(), sub.arena.make<kiln::readp::FinalFrame<A>>(&slot));
  std::vector<std::pair<A, Int>> out;
  while (sub.run()) {
    out.emplace_back(std::move(*slot), sub.pos);
    slot.reset();
  }
  return out;
}

// From pos, where each of up to n further groups of white space and then
// the bracket c ends: [pos, after one, after two, ...].
std::vector<Int> bracketRun(std::string_view input, Int pos, char c, Int n) {
  std::vector<Int> at{pos};
  auto j = static_cast<std::size_t>(pos);
  while (static_cast<Int>(at.size()) <= n) {
    for (Char ch; j < input.size();) {
      int len = kiln::readp::decodeUtf8(input, j, ch);
      if (!isSpace(ch)) break;
      j += static_cast<std::size_t>(len);
    }
    if (j >= input.size() || input[j] != c) break;
    at.push_back(static_cast<Int>(++j));
  }
  return at;
}

// A zoned time: the local time reader and the zone reader, each with its
// optional parentheses, inside optional parentheses of its own; the
// readings are those of that composition, in its order. The composition
// itself reads the shared opening parentheses once for every way of
// dividing them between the whole and the local time, which made deep
// nesting cost more than the square of its depth. Here each reader runs
// once per position: for a local time after i opening parentheses, b of
// them close right after it and the other a = i - b after the zone. The
// composition orders its readings by a, then b, then the local time's
// readings and the zone's, within each end; each reading waits in the
// queue in that order until the input reaches its end, as the
// composition's own branches would.
struct ZonedNode final : kiln::readp::Node<ZonedTime> {
  Task step(Machine& m, FrameBase* k, Int, Int) const override {
    const std::string_view in = m.input;
    const auto size = static_cast<Int>(in.size());
    const std::vector<Int> opens = bracketRun(in, m.pos, '(', size);
    struct Reading {
      Int a, b;
      std::size_t local, zone;
      Int end;
      ZonedTime value;
    };
    std::vector<Reading> found;
    std::unordered_map<Int, std::vector<std::pair<TimeZone, Int>>> zones;  // by where they start
    for (Int i = 0; i < static_cast<Int>(opens.size()); ++i) {
      auto locals = readingsFrom(in, bareLocalTime(), opens[static_cast<std::size_t>(i)]);
      for (std::size_t x = 0; x < locals.size(); ++x) {
        const std::vector<Int> closes = bracketRun(in, locals[x].second, ')', i);
        for (Int b = 0; b < static_cast<Int>(closes.size()); ++b) {
          const Int a = i - b;
          const Int at = closes[static_cast<std::size_t>(b)];
          auto z = zones.find(at);
          if (z == zones.end()) z = zones.emplace(at, readingsFrom(in, timeZoneP(), at)).first;
          for (std::size_t y = 0; y < z->second.size(); ++y) {
            const std::vector<Int> outer = bracketRun(in, z->second[y].second, ')', a);
            if (static_cast<Int>(outer.size()) <= a) continue;
            found.push_back({a, b, x, y, outer.back(), ZonedTime(locals[x].first, z->second[y].first)});
          }
        }
      }
    }
    std::sort(found.begin(), found.end(), [](const Reading& p, const Reading& q) {
      return std::tie(p.a, p.b, p.local, p.zone) < std::tie(q.a, q.b, q.local, q.zone);
    });
    for (Reading& r : found) {
      auto* h = m.arena.make<HeldFrame<ZonedTime>>(std::move(r.value), frameOf<ZonedTime>(k));
      m.suspend(&SkipNode<ZonedTime>::instance, h, r.end, 0);
    }
    return {};
  }
};

readp::ReadP<ZonedTime> zonedTimeP() {
  static const readp::ReadP<ZonedTime> p(std::make_shared<const ZonedNode>());
  return p;
}

// A zone, when one follows, and UTC in any case: both readings.
readp::ReadP<UTCTime> utcTimeP() {
  static const readp::ReadP<UTCTime> p = readp::bind(localTimeP(), [](LocalTime&& lt) {
    auto zoned = readp::fmap([lt](TimeZone&& z) { return localTimeToUTC(z, lt); }, timeZoneP());
    return readp::plus(zoned, readp::pure(localTimeToUTC(utc, lt)));
  });
  return p;
}

readp::ReadP<UniversalTime> universalTimeP() {
  static const readp::ReadP<UniversalTime> p =
      readp::fmap([](LocalTime&& lt) { return localTimeToUT1(Rational(0), lt); }, localTimeP());
  return p;
}

// ---- whole texts without parentheses -----------------------------------------
// Without a "(" in the text no reader's parentheses read, and what is left
// of each reader is readPTime under the default locale with leading white
// space allowed: its complete readings are the complete matches of its
// format whose pairs build. So the matcher counts them: none settles the
// text, one is built, and two or more (of which some may not build) are
// left to the general reader. The zone after a local time (UTCTime,
// ZonedTime) is read after any white space: the format "...%Q%Z" (none)
// or "...%Q %Z" (some), and a UTC time without a zone is the local time's
// format alone; which of them can match at all shows at the text's end.

using detail::parse::Outcome;
using detail::parse::PairSpan;
using detail::parse::PairViews;

// build(pairs) makes the value of the one complete match of format.
template <class T, class Build>
Maybe<ReadOutcome> readWholeBy(std::string_view s, Maybe<T>& out, const char* format, Build build) {
  if (s.find('(') != std::string_view::npos) return Nothing;
  PairViews views;
  switch (detail::parse::matchWholeViews(detail::parse::letterSourceOf<LocalTime>(), dl(), format, true, s, views)) {
    case Outcome::One: break;
    case Outcome::None: return ReadOutcome::None;
    case Outcome::Multiple: return Nothing;
  }
  Maybe<T> v = build(views.view());
  if (!v) return ReadOutcome::None;
  out = std::move(v);
  return ReadOutcome::One;
}

// The day and the time of day of the pairs, as the readers build them apart
// (the builders' letters are disjoint, so one fold makes both).
Maybe<LocalTime> localTimeOf(PairSpan ps) {
  return detail::parse::buildFromViews(std::type_identity<LocalTime>(), dl(), ps);
}
// The reader's local time put into UTC by its zone (utc without one): what
// the builder of a UTC time makes of the same pairs.
Maybe<UTCTime> utcTimeOf(PairSpan ps) {
  return detail::parse::buildFromViews(std::type_identity<UTCTime>(), dl(), ps);
}
Maybe<TimeZone> zoneOf(PairSpan ps) { return detail::parse::buildFromViews(std::type_identity<TimeZone>(), dl(), ps); }

constexpr const char* kLocalTime = "%Y-%m-%d %H:%M:%S%Q";
constexpr const char* kZoneAttached = "%Y-%m-%d %H:%M:%S%Q%Z";
constexpr const char* kZoneSpaced = "%Y-%m-%d %H:%M:%S%Q %Z";

// How the text can end after a local time: in a zone ("%Z": a run of
// letters, or a sign, two digits, an optional ":" and two digits) right
// after it or after white space, or in no zone. A local time ends in a
// digit or ".", so a text that ends in a zone's shape cannot end with the
// local time, and the character before the zone decides between the two
// zone forms. Nothing where a byte beyond ASCII stands at the end (white
// space or a letter of another script), left to the general reader.
enum class ZoneEnd { Attached, Spaced, None };
bool asciiSpace(char c) { return c == ' ' || static_cast<unsigned>(static_cast<unsigned char>(c)) - '\t' < 5u; }
bool asciiLetter(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c) | 0x20) - 'a' < 26u; }
bool beyondAscii(char c) { return static_cast<unsigned char>(c) >= 0x80; }
Maybe<ZoneEnd> zoneEnd(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && asciiSpace(s[e - 1])) --e;
  if (e == 0) return ZoneEnd::None;
  if (beyondAscii(s[e - 1])) return Nothing;
  auto digitAt = [&](std::size_t i) { return detail::parse::asciiDigit(s[i]); };
  auto signAt = [&](std::size_t i) { return s[i] == '+' || s[i] == '-'; };
  std::size_t z = e;
  if (asciiLetter(s[e - 1])) {
    while (z > 0 && asciiLetter(s[z - 1])) --z;
  } else if (e >= 6 && signAt(e - 6) && digitAt(e - 5) && digitAt(e - 4) && s[e - 3] == ':' && digitAt(e - 2) &&
             digitAt(e - 1)) {
    z = e - 6;
  } else if (e >= 5 && signAt(e - 5) && digitAt(e - 4) && digitAt(e - 3) && digitAt(e - 2) && digitAt(e - 1)) {
    z = e - 5;
  } else {
    return ZoneEnd::None;
  }
  if (z > 0 && beyondAscii(s[z - 1])) return Nothing;
  if (z > 0 && asciiSpace(s[z - 1])) return ZoneEnd::Spaced;
  return ZoneEnd::Attached;
}

}  // namespace
}  // namespace strata::time

namespace strata {

using time::LocalTime;

Maybe<ReadOutcome> Read<time::Day>::readWhole(std::string_view s, Maybe<time::Day>& out) {
  return time::readWholeBy(s, out, "%Y-%m-%d", [](time::PairSpan ps) {
    return time::detail::parse::buildFromViews(std::type_identity<time::Day>(), time::dl(), ps);
  });
}
Maybe<ReadOutcome> Read<time::TimeOfDay>::readWhole(std::string_view s, Maybe<time::TimeOfDay>& out) {
  return time::readWholeBy(s, out, "%H:%M:%S%Q", [](time::PairSpan ps) {
    return time::detail::parse::buildFromViews(std::type_identity<time::TimeOfDay>(), time::dl(), ps);
  });
}
Maybe<ReadOutcome> Read<time::LocalTime>::readWhole(std::string_view s, Maybe<time::LocalTime>& out) {
  return time::readWholeBy(s, out, time::kLocalTime, time::localTimeOf);
}
Maybe<ReadOutcome> Read<time::TimeZone>::readWhole(std::string_view s, Maybe<time::TimeZone>& out) {
  return time::readWholeBy(s, out, "%Z", time::zoneOf);
}
Maybe<ReadOutcome> Read<time::ZonedTime>::readWhole(std::string_view s, Maybe<time::ZonedTime>& out) {
  const Maybe<time::ZoneEnd> end = time::zoneEnd(s);
  if (!end) return Nothing;
  if (*end == time::ZoneEnd::None) {
    if (s.find('(') != std::string_view::npos) return Nothing;
    return ReadOutcome::None;
  }
  return time::readWholeBy(s, out, *end == time::ZoneEnd::Spaced ? time::kZoneSpaced : time::kZoneAttached,
                           [](time::PairSpan ps) -> Maybe<time::ZonedTime> {
                             Maybe<LocalTime> lt = time::localTimeOf(ps);
                             if (!lt) return Nothing;
                             Maybe<time::TimeZone> z = time::zoneOf(ps);
                             if (!z) return Nothing;
                             return time::ZonedTime(std::move(*lt), std::move(*z));
                           });
}
// A zone when one follows, UTC when none does.
Maybe<ReadOutcome> Read<time::UTCTime>::readWhole(std::string_view s, Maybe<time::UTCTime>& out) {
  const Maybe<time::ZoneEnd> end = time::zoneEnd(s);
  if (!end) return Nothing;
  if (*end == time::ZoneEnd::None) return time::readWholeBy(s, out, time::kLocalTime, time::utcTimeOf);
  return time::readWholeBy(s, out, *end == time::ZoneEnd::Spaced ? time::kZoneSpaced : time::kZoneAttached,
                           time::utcTimeOf);
}
Maybe<ReadOutcome> Read<time::UniversalTime>::readWhole(std::string_view s, Maybe<time::UniversalTime>& out) {
  return time::readWholeBy(s, out, time::kLocalTime, [](time::PairSpan ps) -> Maybe<time::UniversalTime> {
    Maybe<LocalTime> lt = time::localTimeOf(ps);
    if (!lt) return Nothing;
    return time::localTimeToUT1(Rational(0), *lt);
  });
}


ReadPrec<time::Day> Read<time::Day>::readPrec() { return time::withParens(time::bareDay()); }
ReadPrec<time::TimeOfDay> Read<time::TimeOfDay>::readPrec() { return time::withParens(time::bareTimeOfDay()); }
ReadPrec<time::LocalTime> Read<time::LocalTime>::readPrec() { return readprec::lift(time::localTimeP()); }
ReadPrec<time::TimeZone> Read<time::TimeZone>::readPrec() { return readprec::lift(time::timeZoneP()); }
ReadPrec<time::ZonedTime> Read<time::ZonedTime>::readPrec() { return readprec::lift(time::zonedTimeP()); }
ReadPrec<time::UTCTime> Read<time::UTCTime>::readPrec() { return readprec::lift(time::utcTimeP()); }
ReadPrec<time::UniversalTime> Read<time::UniversalTime>::readPrec() {
  return readprec::lift(time::universalTimeP());
}

std::vector<std::pair<time::Day, String>> Read<time::Day>::readsPrec(Int d, std::string_view s) {
  return readp::readP_to_S(readPrec().at(d), s);
}
std::vector<std::pair<time::TimeOfDay, String>> Read<time::TimeOfDay>::readsPrec(Int d, std::string_view s) {
  return readp::readP_to_S(readPrec().at(d), s);
}
std::vector<std::pair<time::LocalTime, String>> Read<time::LocalTime>::readsPrec(Int, std::string_view s) {
  return readp::readP_to_S(time::localTimeP(), s);
}
std::vector<std::pair<time::TimeZone, String>> Read<time::TimeZone>::readsPrec(Int, std::string_view s) {
  return readp::readP_to_S(time::timeZoneP(), s);
}
std::vector<std::pair<time::ZonedTime, String>> Read<time::ZonedTime>::readsPrec(Int d, std::string_view s) {
  return readp::readP_to_S(readPrec().at(d), s);
}
// Each local time with every zone that follows it, then as UTC.
std::vector<std::pair<time::UTCTime, String>> Read<time::UTCTime>::readsPrec(Int, std::string_view s) {
  std::vector<std::pair<time::UTCTime, String>> out;
  for (auto& [lt, rest1] : readp::readP_to_S(time::localTimeP(), s)) {
    for (auto& [z, rest2] : readp::readP_to_S(time::timeZoneP(), rest1))
      out.emplace_back(time::localTimeToUTC(z, lt), std::move(rest2));
    out.emplace_back(time::localTimeToUTC(time::utc, lt), std::move(rest1));
  }
  return out;
}
std::vector<std::pair<time::UniversalTime, String>> Read<time::UniversalTime>::readsPrec(Int,
                                                                                       std::string_view s) {
  return readp::readP_to_S(time::universalTimeP(), s);
}

}  // namespace strata
