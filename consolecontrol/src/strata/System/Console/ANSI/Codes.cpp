/*
 * Builds the text of terminal control sequences from counts, positions, style settings and
 * callers' text, and writes nothing itself. Numeric sequences go through csi, which joins
 * parameters with semicolons; osc frames a command and its argument and copies both unchecked, so
 * the title and hyperlink builders filter callers' text themselves. Style settings pass through
 * sgrToCode, and setSGRCode joins the results into one sequence. Codes without arguments are built
 * once, on first use, and handed out by reference.
 */
#include "strata/System/Console/ANSI/Codes.hpp"

#include <charconv>

#include "strata/Data/Char.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"

namespace strata::consolecontrol {

namespace {

constexpr char ESC = '\x1b';
constexpr std::string_view ST = "\x1b\\";

void appendInt(String& out, Int n) {
  // The longest 64-bit value, sign included, takes 20 characters, so to_chars cannot run out of
  // room and its error code needs no test.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, r.ptr);
}

// The relative codes write nothing for a count of 0.
String relative(Int n, std::string_view final) { return n == 0 ? String() : csi({n}, final); }

// What may stand inside an OSC string without ending or corrupting it.
bool oscSafe(Char c) { return !(c < 0x20 || (c >= 0x7f && c <= 0x9f)); }

// Tests decoded characters, not bytes. U+00DB is C3 9B in UTF-8, and a bytewise filter would take
// the 9B for a C1 control and break the character.
void appendFiltered(String& out, std::string_view s, bool (*keep)(Char)) {
  for (Char c : codePoints(s))
    if (keep(c)) encodeChar(c, out);
}

}  // namespace

// With no parameters the final text follows the bracket directly, which is how private sequences
// such as ESC[?25h are made: the question mark travels in the final text.
String csi(const std::vector<Int>& params, std::string_view final) {
  String out{ESC, '['};
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i) out += ';';
    appendInt(out, params[i]);
  }
  out += final;
  return out;
}

String osc(std::string_view command, std::string_view argument) {
  String out{ESC, ']'};
  out += command;
  out += ';';
  out += argument;
  out += ST;
  return out;
}

std::vector<Int> sgrToCode(const SGR& s) {
  using namespace consolestyle::sgr;
  auto onOff = [](bool on, Int yes, Int no) { return std::vector<Int>{on ? yes : no}; };
  auto layerBase = [](ConsoleLayer l, Int fg, Int bg) { return l == Foreground ? fg : bg; };
  return std::visit(
      [&](const auto& x) -> std::vector<Int> {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, sgr::Reset>) {
          return {0};
        } else if constexpr (std::is_same_v<T, sgr::SetConsoleIntensity>) {
          // 22 ends both bold and faint; there is no separate code for each.
          switch (x.intensity) {
            case BoldIntensity: return {1};
            case FaintIntensity: return {2};
            case NormalIntensity: return {22};
          }
          // Reached only by a value that none of the cases names; it adds no parameter.
          return {};
        } else if constexpr (std::is_same_v<T, sgr::SetItalicized>) {
          return onOff(x.on, 3, 23);
        } else if constexpr (std::is_same_v<T, sgr::SetUnderlining>) {
          switch (x.underlining) {
            case SingleUnderline: return {4};
            case DoubleUnderline: return {21};
            case NoUnderline: return {24};
          }
          return {};
        } else if constexpr (std::is_same_v<T, sgr::SetBlinkSpeed>) {
          switch (x.speed) {
            case SlowBlink: return {5};
            case RapidBlink: return {6};
            case NoBlink: return {25};
          }
          return {};
        } else if constexpr (std::is_same_v<T, sgr::SetVisible>) {
          // The numbers run the other way round from the other switches: 8 conceals the text and
          // 28 reveals it.
          return onOff(x.on, 28, 8);
        } else if constexpr (std::is_same_v<T, sgr::SetSwapForegroundBackground>) {
          return onOff(x.on, 7, 27);
        } else if constexpr (std::is_same_v<T, sgr::SetColor>) {
          // The colour's position is added to the base: vivid red on the foreground is 90 + 1 =
          // 91, dull red on the background 40 + 1 = 41.
          Int base = x.intensity == Dull ? layerBase(x.layer, 30, 40) : layerBase(x.layer, 90, 100);
          return {base + colorToCode(x.color)};
        } else if constexpr (std::is_same_v<T, sgr::SetRGBColor>) {
          RGB<Word8> c = colour::toSRGB24(x.colour);
          return {layerBase(x.layer, 38, 48), 2, Int(c.red), Int(c.green), Int(c.blue)};
        } else if constexpr (std::is_same_v<T, sgr::SetPaletteColor>) {
          return {layerBase(x.layer, 38, 48), 5, Int(x.index)};
        } else {
          // Stops compilation when a new kind of setting has no branch above, instead of letting
          // it pass as the default colour.
          static_assert(std::is_same_v<T, sgr::SetDefaultColor>);
          return {layerBase(x.layer, 39, 49)};
        }
      },
      s.rep());
}

// Order matters, since the console applies parameters from left to right: Reset followed by vivid
// red gives ESC[0;91m, while the reverse order would clear the red again.
String setSGRCode(const std::vector<SGR>& settings) {
  std::vector<Int> params;
  for (const SGR& s : settings) {
    std::vector<Int> p = sgrToCode(s);
    params.insert(params.end(), p.begin(), p.end());
  }
  return csi(params, "m");
}

// Zero must not be sent as ESC[0A: terminals read a 0 there as 1 and would move a row.
String cursorUpCode(Int n) { return relative(n, "A"); }
String cursorDownCode(Int n) { return relative(n, "B"); }
String cursorForwardCode(Int n) { return relative(n, "C"); }
String cursorBackwardCode(Int n) { return relative(n, "D"); }
String cursorDownLineCode(Int n) { return n == 0 ? setCursorColumnCode(0) : csi({n}, "E"); }
String cursorUpLineCode(Int n) { return n == 0 ? setCursorColumnCode(0) : csi({n}, "F"); }
// Adding 1 wraps rather than overflows at the top of Int; the console sees
// a number either way.
String setCursorColumnCode(Int column) { return csi({Int(Word(column) + 1)}, "G"); }
// Row 4 and column 9 become ESC[5;10H. The sum is done in Word so that the largest Int wraps, as
// for the column alone.
String setCursorPositionCode(Int row, Int column) {
  return csi({Int(Word(row) + 1), Int(Word(column) + 1)}, "H");
}
String scrollPageUpCode(Int n) { return relative(n, "S"); }
String scrollPageDownCode(Int n) { return relative(n, "T"); }

// The function-local static is initialised on the first call, once even with several threads, and
// the returned reference stays valid until the program's statics are destroyed.
#define STRATA_FIXED_CODE(NAME, EXPR) \
  const String& NAME() {              \
    static const String code = EXPR;  \
    return code;                      \
  }
// The literal is split because a hex escape takes every hex digit that follows; joined, the 7
// would become part of the escape.
STRATA_FIXED_CODE(saveCursorCode, "\x1b" "7")
STRATA_FIXED_CODE(restoreCursorCode, "\x1b" "8")
STRATA_FIXED_CODE(reportCursorPositionCode, csi({}, "6n"))
STRATA_FIXED_CODE(clearFromCursorToScreenEndCode, csi({0}, "J"))
STRATA_FIXED_CODE(clearFromCursorToScreenBeginningCode, csi({1}, "J"))
STRATA_FIXED_CODE(clearScreenCode, csi({2}, "J"))
STRATA_FIXED_CODE(clearFromCursorToLineEndCode, csi({0}, "K"))
STRATA_FIXED_CODE(clearFromCursorToLineBeginningCode, csi({1}, "K"))
STRATA_FIXED_CODE(clearLineCode, csi({2}, "K"))
STRATA_FIXED_CODE(useAlternateScreenBufferCode, csi({}, "?1049h"))
STRATA_FIXED_CODE(useNormalScreenBufferCode, csi({}, "?1049l"))
STRATA_FIXED_CODE(hideCursorCode, csi({}, "?25l"))
STRATA_FIXED_CODE(showCursorCode, csi({}, "?25h"))
#undef STRATA_FIXED_CODE

const String& reportLayerColorCode(ConsoleLayer layer) {
  static const String fg = osc("10", "?");
  static const String bg = osc("11", "?");
  return layer == Foreground ? fg : bg;
}

String setTitleCode(std::string_view title) {
  String kept;
  appendFiltered(kept, title, [](Char c) { return isPrint(c); });
  return osc("0", kept);
}

// One parameter id=a, URI u and text t give ESC]8;id=a;u ST t ESC]8;;ST. Without parameters the
// two semicolons of the opening stand side by side.
String hyperlinkWithParamsCode(const std::vector<std::pair<String, String>>& params, std::string_view uri,
                               std::string_view linkText) {
  String out{ESC, ']', '8', ';'};
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i) out += ':';
    appendFiltered(out, params[i].first, oscSafe);
    out += '=';
    appendFiltered(out, params[i].second, oscSafe);
  }
  out += ';';
  appendFiltered(out, uri, oscSafe);
  out += ST;
  appendFiltered(out, linkText, oscSafe);
  // An empty parameter list with an empty URI closes the link; without it, text written later
  // would still belong to the link.
  out += osc("8", ";");
  return out;
}

String hyperlinkCode(std::string_view uri, std::string_view linkText) {
  return hyperlinkWithParamsCode({}, uri, linkText);
}

String hyperlinkWithIdCode(std::string_view linkId, std::string_view uri, std::string_view linkText) {
  return hyperlinkWithParamsCode({{"id", String(linkId)}}, uri, linkText);
}

}  // namespace strata::consolecontrol
