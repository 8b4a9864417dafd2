// Console control on terminal handles: each escape code written to a handle
// (the h... forms) or to standard output, the tests whether a console takes
// escape sequences and colours, and the queries that ask the console for
// its cursor position, a layer's colour or its size and read the reply from
// standard input. Every operation gives an action; nothing happens until it
// runs. Writes add no line break and do not flush.
//
//   runIO(hSetSGR(h, {SetColor(Foreground, Vivid, Red)}));
//   Maybe<std::pair<Int, Int>> at = runIO(getCursorPosition());   // 0-based (row, column)
//   Maybe<std::pair<Int, Int>> size = runIO(getWindowdims());      // (rows, columns)
//
// A query sets standard input to no buffering and switches its echo off,
// drops the input already waiting (what is there at once, up to 64 KiB),
// sends the request to the handle and flushes it, reads the reply from
// standard input for at most half a second, and puts every setting of
// standard input back as it was on every exit. Queries use
// process-wide state: two must not overlap, nor a query and another reader
// of standard input. A reply that is late, cut short, for something else or
// malformed gives no result; handle errors are raised after the restore.
// When the exchange itself fails (a console that hangs up during the read)
// the restore is still attempted and the exchange's error is the one
// raised; otherwise the first error of the restore is.
#pragma once

#include <utility>
#include <vector>

#include "strata/System/Console/ANSI/Codes.hpp"
#include "strata/System/IO.hpp"
#include "strata/System/IO/Handle.hpp"
#include "strata/Text/ParserCombinators/ReadP.hpp"

namespace strata::consolecontrol {

// ---------------------------------------------------------------------------
// Writing codes: the handle form and the standard-output form of each.

IO<Unit> hCursorUp(const Handle& h, Int n);
IO<Unit> cursorUp(Int n);
IO<Unit> hCursorDown(const Handle& h, Int n);
IO<Unit> cursorDown(Int n);
IO<Unit> hCursorForward(const Handle& h, Int n);
IO<Unit> cursorForward(Int n);
IO<Unit> hCursorBackward(const Handle& h, Int n);
IO<Unit> cursorBackward(Int n);
IO<Unit> hCursorDownLine(const Handle& h, Int n);
IO<Unit> cursorDownLine(Int n);
IO<Unit> hCursorUpLine(const Handle& h, Int n);
IO<Unit> cursorUpLine(Int n);
IO<Unit> hSetCursorColumn(const Handle& h, Int column);
IO<Unit> setCursorColumn(Int column);
IO<Unit> hSetCursorPosition(const Handle& h, Int row, Int column);
IO<Unit> setCursorPosition(Int row, Int column);
IO<Unit> hSaveCursor(const Handle& h);
IO<Unit> saveCursor();
IO<Unit> hRestoreCursor(const Handle& h);
IO<Unit> restoreCursor();
IO<Unit> hReportCursorPosition(const Handle& h);
IO<Unit> reportCursorPosition();
IO<Unit> hClearFromCursorToScreenEnd(const Handle& h);
IO<Unit> clearFromCursorToScreenEnd();
IO<Unit> hClearFromCursorToScreenBeginning(const Handle& h);
IO<Unit> clearFromCursorToScreenBeginning();
IO<Unit> hClearScreen(const Handle& h);
IO<Unit> clearScreen();
IO<Unit> hClearFromCursorToLineEnd(const Handle& h);
IO<Unit> clearFromCursorToLineEnd();
IO<Unit> hClearFromCursorToLineBeginning(const Handle& h);
IO<Unit> clearFromCursorToLineBeginning();
IO<Unit> hClearLine(const Handle& h);
IO<Unit> clearLine();
IO<Unit> hScrollPageUp(const Handle& h, Int n);
IO<Unit> scrollPageUp(Int n);
IO<Unit> hScrollPageDown(const Handle& h, Int n);
IO<Unit> scrollPageDown(Int n);
IO<Unit> hUseAlternateScreenBuffer(const Handle& h);
IO<Unit> useAlternateScreenBuffer();
IO<Unit> hUseNormalScreenBuffer(const Handle& h);
IO<Unit> useNormalScreenBuffer();
IO<Unit> hReportLayerColor(const Handle& h, ConsoleLayer layer);
IO<Unit> reportLayerColor(ConsoleLayer layer);
IO<Unit> hSetSGR(const Handle& h, const std::vector<SGR>& settings);
IO<Unit> setSGR(const std::vector<SGR>& settings);
IO<Unit> hHideCursor(const Handle& h);
IO<Unit> hideCursor();
IO<Unit> hShowCursor(const Handle& h);
IO<Unit> showCursor();
IO<Unit> hHyperlinkWithParams(const Handle& h, const std::vector<std::pair<String, String>>& params, std::string_view uri, std::string_view linkText);
IO<Unit> hyperlinkWithParams(const std::vector<std::pair<String, String>>& params, std::string_view uri, std::string_view linkText);
IO<Unit> hHyperlink(const Handle& h, std::string_view uri, std::string_view linkText);
IO<Unit> hyperlink(std::string_view uri, std::string_view linkText);
IO<Unit> hHyperlinkWithId(const Handle& h, std::string_view linkId, std::string_view uri, std::string_view linkText);
IO<Unit> hyperlinkWithId(std::string_view linkId, std::string_view uri, std::string_view linkText);
IO<Unit> hSetTitle(const Handle& h, std::string_view title);
IO<Unit> setTitle(std::string_view title);

// ---------------------------------------------------------------------------
// Whether a console takes escape sequences.

// h is a terminal and TERM is unset or other than "dumb".
IO<Bool> hSupportsANSI(const Handle& h);
// hSupportsANSI, or else INSIDE_EMACS is set and TERM is "dumb".
IO<Bool> hSupportsANSIColor(const Handle& h);
// Always present: h is writable and hSupportsANSI.
IO<Maybe<Bool>> hSupportsANSIWithoutEmulation(const Handle& h);

// ---------------------------------------------------------------------------
// Replies and their parsers.

// The reply to a cursor-position request as read from standard input; the
// caller sends the request. Empty when nothing complete came in time.
IO<String> getReportedCursorPosition();
// The reply to a layer-colour request, likewise.
IO<String> getReportedLayerColor(ConsoleLayer layer);

// ESC [ row ; column R, as the console reports them (1-based). A number
// beyond Int gives no reading.
readp::ReadP<std::pair<Int, Int>> cursorPosition();
// ESC ] 10 (or 11) ;rgb: r / g / b, then BEL or ST. The three runs of
// hexadecimal digits have one length from 1 to 4; each is widened to 16
// bits by appending zero digits ("ff" is 65280).
readp::ReadP<RGB<Word16>> layerColor(ConsoleLayer layer);

// ---------------------------------------------------------------------------
// Queries.

// The cursor's 0-based (row, column).
IO<Maybe<std::pair<Int, Int>>> hGetCursorPosition(const Handle& h);
IO<Maybe<std::pair<Int, Int>>> getCursorPosition();
IO<Maybe<RGB<Word16>>> hGetLayerColor(const Handle& h, ConsoleLayer layer);
IO<Maybe<RGB<Word16>>> getLayerColor(ConsoleLayer layer);
// (rows, columns), measured by moving the cursor to row and column 10000
// and asking where it went; the saved cursor position is used and lost.
IO<Maybe<std::pair<Int, Int>>> hGetWindowdims(const Handle& h);
IO<Maybe<std::pair<Int, Int>>> getWindowdims();

namespace unix {

// What a reply reader collects: the start must come first (the first
// character that differs ends the reply), then anything up to one of the
// terminators. Fed one character at a time.
class ReportScanner {
 public:
  // An empty terminator list raises "getReport requires a list of
  // terminating sequences."; empty terminators are dropped.
  ReportScanner(std::string_view start, const std::vector<String>& terminators);
  // Takes the next character; true once the reply is complete.
  bool feed(Char c);
  const String& text() const noexcept { return text_; }

 private:
  enum class Phase { Start, Body, End, Done };
  std::u32string start_;
  std::vector<std::pair<Char, std::u32string>> lookup_;
  Phase phase_;
  std::size_t at_ = 0;
  std::size_t term_ = 0;  // the terminator being matched, in lookup_
  String text_;
};

// Reads a reply from standard input within half a second: the characters
// collected (start, body, terminator), or the empty text when time ran out
// or the reply ran past 64 KiB.
// The terminator list is checked when the action runs.
IO<String> getReport(String start, std::vector<String> terminators);

}  // namespace unix

}  // namespace strata::consolecontrol
