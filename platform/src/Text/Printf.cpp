/*
 * Formats text arguments for printf. A String argument is turned into characters and passed to
 * formatString, which checks the format character, cuts to the precision and pads to the width.
 * Bad or missing directives end in error.
 */
#include "strata/Text/Printf.hpp"

#include "strata/Control/Exception.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"
#include "strata/Text/Show.hpp"

namespace strata::printf {

void errorShortFormat() { error("printf: formatting string ended prematurely"); }

void errorBadFormat(Char c) {
  String s;
  Show<Char>::showsPrec(0, c, s);
  error("printf: bad formatting char " + s);
}

String formatString(std::u32string_view cs, const FieldFormat& ff) {
  if (ff.fmtChar != U's' && ff.fmtChar != U'v') errorBadFormat(ff.fmtChar);
  // Precision cuts before width pads, and both count characters, not bytes: "hello" with precision
  // 3 and width 5 becomes "hel" with 2 spaces.
  if (ff.fmtPrecision && *ff.fmtPrecision >= 0 && Int(cs.size()) > *ff.fmtPrecision)
    cs = cs.substr(0, size_t(*ff.fmtPrecision));
  String body = fromChars(cs);
  Int width = ff.fmtWidth ? *ff.fmtWidth : 0;
  Int pad = width - Int(cs.size());
  if (pad <= 0) return body;
  String spaces(size_t(pad), ' ');
  return ff.fmtAdjust == FormatAdjustment::LeftAdjust ? body + spaces : spaces + body;
}

FormatParse parseFormatDefault(std::u32string_view directive) {
  if (directive.empty()) errorShortFormat();
  return FormatParse{String(), directive[0], fromChars(directive.substr(1))};
}

String PrintfArg<String>::formatArg(const String& s, const FieldFormat& ff) {
  return formatString(toChars(s), ff);
}

}  // namespace strata::printf
