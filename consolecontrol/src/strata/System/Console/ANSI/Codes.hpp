// Escape-sequence codes: pure functions from counts, positions, style
// settings and texts to the text of the control sequence a console obeys.
// Nothing is written; System/Console/ANSI/Unix.hpp writes these to handles.
// Positions are 0-based here and 1-based inside the sequences.
//
//   String up = cursorUpCode(3);                                  // ESC[3A
//   String red = setSGRCode({SetColor(Foreground, Vivid, Red)});  // ESC[91m
//   String link = hyperlinkCode("https://example.org", "site");
//
// Counts and positions are written as given, negative ones included. Text
// from outside is made harmless to the sequence that frames it: the title
// keeps only printable characters, and hyperlink keys, values, URIs and
// link texts lose every C0 and C1 control and DEL (an ESC or BEL would end
// the sequence early, or in the link text start a link of its own).
#pragma once

#include <utility>
#include <vector>

#include "strata/System/Console/ANSI/Types.hpp"
#include "strata/Basic.hpp"

namespace strata::consolecontrol {

using namespace strata::consolestyle;

// ESC [ parameters joined by ";" then the final text.
String csi(const std::vector<Int>& params, std::string_view final);
// ESC ] command ; argument ST.
String osc(std::string_view command, std::string_view argument);

// The colour's position, Black 0 to White 7.
constexpr Int colorToCode(Color c) noexcept { return static_cast<Int>(c); }
// The SGR parameters of one setting.
std::vector<Int> sgrToCode(const SGR& s);
// One sequence carrying every setting's parameters in order; [] is ESC[m.
String setSGRCode(const std::vector<SGR>& settings);

// Relative moves: a count of 0 gives the empty text.
String cursorUpCode(Int n);
String cursorDownCode(Int n);
String cursorForwardCode(Int n);
String cursorBackwardCode(Int n);
// A count of 0 goes to the line's first column (ESC[1G).
String cursorDownLineCode(Int n);
String cursorUpLineCode(Int n);
String setCursorColumnCode(Int column);
String setCursorPositionCode(Int row, Int column);
String scrollPageUpCode(Int n);
String scrollPageDownCode(Int n);

const String& saveCursorCode();
const String& restoreCursorCode();
const String& reportCursorPositionCode();
const String& clearFromCursorToScreenEndCode();
const String& clearFromCursorToScreenBeginningCode();
const String& clearScreenCode();
const String& clearFromCursorToLineEndCode();
const String& clearFromCursorToLineBeginningCode();
const String& clearLineCode();
const String& useAlternateScreenBufferCode();
const String& useNormalScreenBufferCode();
const String& hideCursorCode();
const String& showCursorCode();

// ESC]10;?ST for the foreground, ESC]11;?ST for the background.
const String& reportLayerColorCode(ConsoleLayer layer);

// ESC]0; the title's printable characters ST.
String setTitleCode(std::string_view title);

// ESC]8; key=value:... ; URI ST link-text ESC]8;;ST.
String hyperlinkWithParamsCode(const std::vector<std::pair<String, String>>& params, std::string_view uri,
                               std::string_view linkText);
String hyperlinkCode(std::string_view uri, std::string_view linkText);
// The single parameter ("id", identifier): links with one identifier are one link.
String hyperlinkWithIdCode(std::string_view linkId, std::string_view uri, std::string_view linkText);

}  // namespace strata::consolecontrol
