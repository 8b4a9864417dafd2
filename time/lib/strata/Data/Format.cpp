/*
 * Supplies the parts of the formats that need no template: magnitudes and signs of numbers,
 * failure texts, and the unit, void and literal formats. Printers append to the caller's String,
 * while the sign, digit and fraction readers are pieces that the number formats join. Digit texts
 * are passed on as views of the input and become a value only in a conversion such as
 * fixedCountOfDigits.
 */
#include "strata/Data/Format.hpp"

#include "strata/Control/Exception.hpp"
#include "strata/Kiln/ParserMachine.hpp"

namespace strata::time {

namespace detail::format {

void badValue() { error("formatShow: bad value"); }

String noParseMessage(std::string_view text) {
  String out = "no parse of ";
  Show<std::string_view>::showsPrec(0, text, out);
  return out;
}
String multipleParsesMessage(std::string_view text) {
  String out = "multiple parses of ";
  Show<std::string_view>::showsPrec(0, text, out);
  return out;
}

void appendIntegerMagnitude(const Integer& x, String& out) {
  String s = x.toString();
  out.append(s, s[0] == '-' ? 1 : 0);
}

Integer integerOfDigits(std::string_view ds) { return *Integer::fromString(ds); }

void appendFixedMagnitude(const Integer& count, int k, String& out) {
  Integer res(1);
  for (int i = 0; i < k; ++i) res = res * 10;
  auto [q, r] = quotRem(count.signum() < 0 ? -count : count, res);
  appendIntegerMagnitude(q, out);
  if (k > 0) {
    String f = r.toString();
    out.push_back('.');
    // The remainder is below 10^k, so f has at most k digits and the subtraction cannot wrap. With
    // k = 3, a count of 12045 leaves 45, padded to "12.045".
    out.append(static_cast<std::size_t>(k) - f.size(), '0');
    out += f;
  }
}

Integer fixedCountOfDigits(std::string_view intDigits, std::string_view fracDigits, int k) {
  auto kk = static_cast<std::size_t>(k);
  std::string_view kept = fracDigits.substr(0, std::min(kk, fracDigits.size()));
  // At most 18 digits stay below 10^18, so Int64 cannot overflow. For "12", "5" and k = 3, v goes
  // 12, 125, 12500.
  if (intDigits.size() + kk <= 18) {
    Int64 v = 0;
    for (char c : intDigits) v = v * 10 + (c - '0');
    for (char c : kept) v = v * 10 + (c - '0');
    for (std::size_t i = kept.size(); i < kk; ++i) v *= 10;
    return Integer(v);
  }
  String all(intDigits);
  all += kept;
  all.append(kk - kept.size(), '0');
  return *Integer::fromString(all);
}

Maybe<String> showNumberText(SignOption s, Maybe<Int> digits, const String& text) {
  auto body = [&](std::string_view t, String& out) {
    std::size_t dot = t.find('.');
    std::string_view ip = t.substr(0, dot);
    String fp = dot == std::string_view::npos ? String() : String(t.substr(dot));
    // The least count covers integer digits alone, neither sign nor fraction: "-5.500" with 2
    // digits becomes "-05.5".
    if (digits && static_cast<Int>(ip.size()) < *digits)
      out.append(static_cast<std::size_t>(*digits) - ip.size(), '0');
    out += ip;
    out += trimTrailing(std::move(fp));
  };
  String out;
  if (!text.empty() && text[0] == '-') {
    if (s == NoSign) return Nothing;
    out.push_back('-');
    body(std::string_view(text).substr(1), out);
    return out;
  }
  if (s == PosNegSign) out.push_back('+');
  body(text, out);
  return out;
}

ReadP<bool> signReader(SignOption s) {
  auto minus = readp::then(readp::char_(U'-'), readp::pure(true));
  switch (s) {
    case NoSign:
      return readp::pure(false);
    case NegSign:
      // Both choices are tried; on "-5" the unsigned one dies at the digit reader, leaving one
      // reading.
      return readp::plus(readp::pure(false), minus);
    case PosNegSign:
      return readp::plus(readp::then(readp::char_(U'+'), readp::pure(false)), minus);
  }
  return readp::pfail<bool>();
}

namespace {
using kiln::readp::FrameBase;
using kiln::readp::Machine;
using kiln::readp::Task;

// Characters below '0' wrap to large unsigned values, so one comparison checks both ends.
inline bool isAsciiDigit(Char c) { return c - U'0' < 10u; }

// Every length of a digit run as the readings of many1 of one digit would
// come: at each length the reading goes on first, the next digit after it.
// a is where the run starts; b is 0 before the first digit, 1 just after a
// digit, 2 when the next one is tried.
struct DigitPrefixesNode final : kiln::readp::Node<std::string_view> {
  Task step(Machine& m, FrameBase* k, Int a, Int b) const override {
    if (b == 1) {
      // The try for a longer run is queued before this length is delivered. On "123" that gives
      // "1", "12" and "123"; then no digit follows, nothing is suspended and the run ends.
      m.cur.push_back({this, k, a, 2});
      return kiln::readp::deliver(m, kiln::readp::frameOf<std::string_view>(k), m.slice(a, m.pos));
    }
    if (b == 0) a = m.pos;
    if (m.chLen != 0 && isAsciiDigit(m.ch)) m.suspend(this, k, a, 1);
    return {};
  }
};
}  // namespace

ReadP<std::string_view> digitsReader(Int n) {
  if (n >= 1) {
    return readp::scanner([n](std::string_view rest) -> Maybe<std::pair<std::string_view, Int>> {
      if (static_cast<Int>(rest.size()) < n) return Nothing;
      for (Int i = 0; i < n; ++i)
        if (static_cast<unsigned char>(rest[static_cast<std::size_t>(i)] - '0') > 9) return Nothing;
      // Takes n digits even when more follow, so two 2-digit readers split "2024" into "20" and
      // "24".
      return std::pair<std::string_view, Int>(rest.substr(0, static_cast<std::size_t>(n)), n);
    });
  }
  static const ReadP<std::string_view> every(std::make_shared<const DigitPrefixesNode>());
  return every;
}

ReadP<std::string_view> fractionReader() {
  // On ".25" the readings are "", "2" and "25"; a lone point gives only the empty one, since a
  // digit must follow it.
  static const ReadP<std::string_view> p = readp::plus(
      readp::pure(std::string_view()),
      readp::then(readp::satisfy([](Char c) { return c == U'.' || c == U','; }), digitsReader(0)));
  return p;
}

}  // namespace detail::format

Format<Unit> Productish<TyFormat>::pUnit() {
  return Format<Unit>(detail::format::makePrinter<Unit>([](const Unit&, String&) { return true; }),
                      readp::pure(Unit{}));
}

// Void has no values to print, and a reader without readings adds nothing to the other side of
// pEither.
Format<Void> Summish<TyFormat>::pVoid() {
  return Format<Void>(detail::format::makePrinter<Void>([](const Void& v, String&) -> bool { return absurd<bool>(v); }),
                      readp::pfail<Void>());
}

Format<Unit> literalFormat(String text) {
  // The reader has to be built first, because the printer's capture below moves text away.
  ReadP<Unit> r = text.empty() ? readp::pure(Unit{}) : readp::then(readp::string(text), readp::pure(Unit{}));
  return Format<Unit>(detail::format::makePrinter<Unit>([t = std::move(text)](const Unit&, String& out) {
                        out += t;
                        return true;
                      }),
                      std::move(r));
}

String trimTrailing(String fraction) {
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  // ".500" becomes ".5", but ".000" is stripped to a bare point, which must go too.
  if (fraction == ".") fraction.clear();
  return fraction;
}

}  // namespace strata::time
