/*
 * Turns the control codes into IO actions that write them to a handle, and asks the console for
 * its cursor position, layer colours and size. Versions without a handle parameter use standard
 * output. A query goes through exchange, which sends the request to the handle and collects the
 * reply from standard input, where a ReportScanner decides character by character when the reply
 * is complete. A ReadP parser then reads the collected text, so a late or malformed reply comes
 * out as no value, while a failing handle still raises. Queries consume standard input, so nothing
 * else should be reading it meanwhile.
 */
#include "strata/System/Console/ANSI/Unix.hpp"

#include <chrono>
#include <exception>

#include "strata/Data/Char.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"
#include "strata/System/Environment.hpp"
#include "strata/System/Timeout.hpp"

namespace strata::consolecontrol {

namespace {

// Half a second, counted over the whole reply and not per character.
constexpr Int kReplyMicros = 500000;
// A reply is a few dozen bytes; a console that sends more is abandoned as
// a late one is.
constexpr std::size_t kReplyBytes = 65536;
// Meant to lie beyond the edge of the screen: the console stops the cursor at its last row and
// column, and the position reported there is the size.
constexpr Int kFarPosition = 10000;
constexpr Char kEsc = 0x1b, kBel = 0x07;

// The action owns its text, so it can run later or more than once. There is no flush here: on a
// buffered handle the code may wait until the caller flushes.
IO<Unit> writeCode(const Handle& h, String code) {
  return io([h, code = std::move(code)] { hPutStr(h, code); });
}

// What a query changes on standard input, remembered to be put back: the
// recorded buffering mode, and every terminal setting, since putting the
// modes back one by one would not restore what setting them changed (the
// read counts of a raw mode, say).
struct SavedInput {
  BufferMode mode;
  // When empty, restoreInput puts back the buffering mode only.
  Maybe<TerminalState> terminal;
};

// Input typed before the request would be taken for the reply. It is
// dropped as bytes, never waiting for the rest of a character, and a
// console that keeps sending cannot hold the query here.
constexpr Int kDrainBytes = 65536;
constexpr auto kDrainTime = std::chrono::milliseconds(50);

// Stops at whichever comes first: no input ready, the byte limit or the time limit. The limits are
// tested between reads, so the last read can pass the byte limit by up to 4095 bytes. The steady
// clock keeps a change of the system time from stretching the wait.
void dropPendingInput() {
  char buf[4096];
  Int dropped = 0;
  auto until = std::chrono::steady_clock::now() + kDrainTime;
  while (dropped < kDrainBytes && std::chrono::steady_clock::now() < until) {
    Int n = hGetBufNonBlocking(stdin_(), buf, Int(sizeof buf));
    if (n == 0) return;
    dropped += n;
  }
}

// Puts standard input back as it was: each setting is attempted even when
// one before it fails, and the first failure is raised.
void restoreInput(const SavedInput& s) {
  std::exception_ptr first;
  try {
    hSetBuffering(stdin_(), s.mode);
  } catch (...) {
    first = std::current_exception();
  }
  // The terminal state goes last so that it overrides any terminal setting the buffering change
  // has touched.
  if (s.terminal) {
    try {
      hSetTerminalState(stdin_(), *s.terminal);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

// Sends the request to h and reads the reply from standard input, with
// its buffering and echo off for the exchange and its state put back on
// every exit. When the exchange fails (the console hung up during the
// read, say) the restore is still attempted, but the exchange's own error
// is the one raised: what failed first is what the caller needs to see,
// and a console gone makes the restore fail as well.
IO<String> exchange(const Handle& h, const String& request, const IO<String>& reply) {
  // Recorded when the action runs, not when it is made, so each run puts back the state it found
  // itself.
  IO<SavedInput> save = io([] { return SavedInput{hGetBuffering(stdin_()), hGetTerminalState(stdin_())}; });
  IO<String> talk = Monad<TyIO>::then(io([h, request] {
                                        // Buffering and echo go off before the request is sent;
                                        // otherwise the reply could be held back until a line end,
                                        // or show up on the screen.
                                        hSetBuffering(stdin_(), NoBuffering);
                                        hSetEcho(stdin_(), false);
                                        // Has to come before the request: afterwards it could
                                        // throw away the reply itself.
                                        dropPendingInput();
                                        hPutStr(h, request);
                                        // Without the flush the request could stay in the handle's
                                        // buffer while the read waits out its time limit.
                                        hFlush(h);
                                      }),
                                      reply);
  // Asynchronous exceptions are masked from the save to the restore, and only the exchange itself
  // runs unmasked. An interruption therefore cannot fall between recording the state and
  // installing the handler that puts it back. If the save fails, nothing has been changed yet and
  // there is nothing to restore.
  return mask([save, talk](MaskRestore unmask) {
    return Monad<TyIO>::bind(save, [talk, unmask](const SavedInput& s) {
      IO<String> used = catchAll(unmask(talk), [s](const std::exception_ptr& e) {
        return Monad<TyIO>::then(io([s] {
                                   try {
                                     restoreInput(s);
                                   } catch (...) {
                                   }
                                 }),
                                 throwIO<String>(e));
      });
      // The restore after success sits outside catchAll, so its own failure reaches the caller and
      // does not start a second restore.
      return Monad<TyIO>::bind(used, [s](const String& r) {
        return io([s, r] {
          restoreInput(s);
          return r;
        });
      });
    });
  });
}

// The parser's value when it has exactly one reading of the text.
template <class A>
Maybe<A> onlyReading(const readp::ReadP<A>& p, const String& text) {
  readp::Readings<A> r(p, text);
  auto first = r.next();
  // A second reading makes the text ambiguous, which counts as no value just as a failed parse
  // does.
  if (!first || r.next()) return std::nullopt;
  return std::move(first->first);
}

// A run of decimal digits as an Int; none when it does not fit.
readp::ReadP<Int> decimal() {
  return readp::bind(readp::munch1([](Char c) { return c >= '0' && c <= '9'; }), [](const String& ds) {
    Word v = 0;
    for (char d : ds) {
      // Word is unsigned, so this may wrap without harm; the result is used only once the test
      // below has passed.
      Word next = v * 10 + Word(d - '0');
      // Checks v * 10 + d against the limit without computing it. With v = 922337203685477580, a
      // digit 7 gives the bound 922337203685477580 and is accepted as the largest Int; a digit 8
      // lowers the bound to 922337203685477579 and the parse fails.
      if (v > (Word(INT64_MAX) - Word(d - '0')) / 10) return readp::pfail<Int>();
      v = next;
    }
    return readp::pure(Int(v));
  });
}

// Limited to ASCII so that each digit is one byte: layerColor takes the size of the run as its
// number of digits and converts it char by char.
readp::ReadP<String> hexRun() {
  return readp::munch1([](Char c) { return c < 0x80 && isHexDigit(c); });
}

// The first entry with the name wins. A variable set to empty text is returned as such and differs
// from one that is absent.
Maybe<String> environmentValue(const List<std::pair<String, String>>& env, std::string_view name) {
  for (const auto& [k, v] : env)
    if (k == name) return v;
  return std::nullopt;
}

}  // namespace

// The code is built when the action is made. For a count of 0 it is empty, and running the action
// writes no characters.
IO<Unit> hCursorUp(const Handle& h, Int n) { return writeCode(h, cursorUpCode(n)); }
IO<Unit> cursorUp(Int n) { return hCursorUp(stdout_(), n); }
IO<Unit> hCursorDown(const Handle& h, Int n) { return writeCode(h, cursorDownCode(n)); }
IO<Unit> cursorDown(Int n) { return hCursorDown(stdout_(), n); }
IO<Unit> hCursorForward(const Handle& h, Int n) { return writeCode(h, cursorForwardCode(n)); }
IO<Unit> cursorForward(Int n) { return hCursorForward(stdout_(), n); }
IO<Unit> hCursorBackward(const Handle& h, Int n) { return writeCode(h, cursorBackwardCode(n)); }
IO<Unit> cursorBackward(Int n) { return hCursorBackward(stdout_(), n); }
IO<Unit> hCursorDownLine(const Handle& h, Int n) { return writeCode(h, cursorDownLineCode(n)); }
IO<Unit> cursorDownLine(Int n) { return hCursorDownLine(stdout_(), n); }
IO<Unit> hCursorUpLine(const Handle& h, Int n) { return writeCode(h, cursorUpLineCode(n)); }
IO<Unit> cursorUpLine(Int n) { return hCursorUpLine(stdout_(), n); }
IO<Unit> hSetCursorColumn(const Handle& h, Int column) { return writeCode(h, setCursorColumnCode(column)); }
IO<Unit> setCursorColumn(Int column) { return hSetCursorColumn(stdout_(), column); }
IO<Unit> hSetCursorPosition(const Handle& h, Int row, Int column) { return writeCode(h, setCursorPositionCode(row, column)); }
IO<Unit> setCursorPosition(Int row, Int column) { return hSetCursorPosition(stdout_(), row, column); }
IO<Unit> hSaveCursor(const Handle& h) { return writeCode(h, saveCursorCode()); }
IO<Unit> saveCursor() { return hSaveCursor(stdout_()); }
IO<Unit> hRestoreCursor(const Handle& h) { return writeCode(h, restoreCursorCode()); }
IO<Unit> restoreCursor() { return hRestoreCursor(stdout_()); }
IO<Unit> hReportCursorPosition(const Handle& h) { return writeCode(h, reportCursorPositionCode()); }
IO<Unit> reportCursorPosition() { return hReportCursorPosition(stdout_()); }
IO<Unit> hClearFromCursorToScreenEnd(const Handle& h) { return writeCode(h, clearFromCursorToScreenEndCode()); }
IO<Unit> clearFromCursorToScreenEnd() { return hClearFromCursorToScreenEnd(stdout_()); }
IO<Unit> hClearFromCursorToScreenBeginning(const Handle& h) { return writeCode(h, clearFromCursorToScreenBeginningCode()); }
IO<Unit> clearFromCursorToScreenBeginning() { return hClearFromCursorToScreenBeginning(stdout_()); }
IO<Unit> hClearScreen(const Handle& h) { return writeCode(h, clearScreenCode()); }
IO<Unit> clearScreen() { return hClearScreen(stdout_()); }
IO<Unit> hClearFromCursorToLineEnd(const Handle& h) { return writeCode(h, clearFromCursorToLineEndCode()); }
IO<Unit> clearFromCursorToLineEnd() { return hClearFromCursorToLineEnd(stdout_()); }
IO<Unit> hClearFromCursorToLineBeginning(const Handle& h) { return writeCode(h, clearFromCursorToLineBeginningCode()); }
IO<Unit> clearFromCursorToLineBeginning() { return hClearFromCursorToLineBeginning(stdout_()); }
IO<Unit> hClearLine(const Handle& h) { return writeCode(h, clearLineCode()); }
IO<Unit> clearLine() { return hClearLine(stdout_()); }
IO<Unit> hScrollPageUp(const Handle& h, Int n) { return writeCode(h, scrollPageUpCode(n)); }
IO<Unit> scrollPageUp(Int n) { return hScrollPageUp(stdout_(), n); }
IO<Unit> hScrollPageDown(const Handle& h, Int n) { return writeCode(h, scrollPageDownCode(n)); }
IO<Unit> scrollPageDown(Int n) { return hScrollPageDown(stdout_(), n); }
IO<Unit> hUseAlternateScreenBuffer(const Handle& h) { return writeCode(h, useAlternateScreenBufferCode()); }
IO<Unit> useAlternateScreenBuffer() { return hUseAlternateScreenBuffer(stdout_()); }
IO<Unit> hUseNormalScreenBuffer(const Handle& h) { return writeCode(h, useNormalScreenBufferCode()); }
IO<Unit> useNormalScreenBuffer() { return hUseNormalScreenBuffer(stdout_()); }
IO<Unit> hReportLayerColor(const Handle& h, ConsoleLayer layer) { return writeCode(h, reportLayerColorCode(layer)); }
IO<Unit> reportLayerColor(ConsoleLayer layer) { return hReportLayerColor(stdout_(), layer); }
IO<Unit> hSetSGR(const Handle& h, const std::vector<SGR>& settings) { return writeCode(h, setSGRCode(settings)); }
IO<Unit> setSGR(const std::vector<SGR>& settings) { return hSetSGR(stdout_(), settings); }
IO<Unit> hHideCursor(const Handle& h) { return writeCode(h, hideCursorCode()); }
IO<Unit> hideCursor() { return hHideCursor(stdout_()); }
IO<Unit> hShowCursor(const Handle& h) { return writeCode(h, showCursorCode()); }
IO<Unit> showCursor() { return hShowCursor(stdout_()); }
// The parameters and views are read while the action is being made, since writeCode receives
// finished text; they need not stay alive until it runs.
IO<Unit> hHyperlinkWithParams(const Handle& h, const std::vector<std::pair<String, String>>& params, std::string_view uri, std::string_view linkText) { return writeCode(h, hyperlinkWithParamsCode(params, uri, linkText)); }
IO<Unit> hyperlinkWithParams(const std::vector<std::pair<String, String>>& params, std::string_view uri, std::string_view linkText) { return hHyperlinkWithParams(stdout_(), params, uri, linkText); }
IO<Unit> hHyperlink(const Handle& h, std::string_view uri, std::string_view linkText) { return writeCode(h, hyperlinkCode(uri, linkText)); }
IO<Unit> hyperlink(std::string_view uri, std::string_view linkText) { return hHyperlink(stdout_(), uri, linkText); }
IO<Unit> hHyperlinkWithId(const Handle& h, std::string_view linkId, std::string_view uri, std::string_view linkText) { return writeCode(h, hyperlinkWithIdCode(linkId, uri, linkText)); }
IO<Unit> hyperlinkWithId(std::string_view linkId, std::string_view uri, std::string_view linkText) { return hHyperlinkWithId(stdout_(), linkId, uri, linkText); }
IO<Unit> hSetTitle(const Handle& h, std::string_view title) { return writeCode(h, setTitleCode(title)); }
IO<Unit> setTitle(std::string_view title) { return hSetTitle(stdout_(), title); }

// An unset TERM does not count against the handle; only the exact value "dumb" does. The
// environment is read on each run, so a later change is seen.
IO<Bool> hSupportsANSI(const Handle& h) {
  return io([h] {
    Bool terminal = hIsTerminalDevice(h);
    Maybe<String> term = environmentValue(getEnvironment(), "TERM");
    return terminal && (!term || *term != "dumb");
  });
}

IO<Bool> hSupportsANSIColor(const Handle& h) {
  return Monad<TyIO>::bind(hSupportsANSI(h), [](Bool ansi) {
    return io([ansi] {
      auto env = getEnvironment();
      Maybe<String> term = environmentValue(env, "TERM");
      // The second case accepts a "dumb" TERM when INSIDE_EMACS is present, whatever its value,
      // and does not ask whether the handle is a terminal.
      return ansi || (environmentValue(env, "INSIDE_EMACS") && term && *term == "dumb");
    });
  });
}

// The result always holds a value here: a handle that is not writable gives false, not an empty
// Maybe.
IO<Maybe<Bool>> hSupportsANSIWithoutEmulation(const Handle& h) {
  return Monad<TyIO>::bind(io([h] { return hIsWritable(h); }), [h](Bool writable) {
    return Functor<TyIO>::fmap([writable](Bool ansi) { return Maybe<Bool>(writable && ansi); }, hSupportsANSI(h));
  });
}

// Only reads: the request must already have been sent, and input modes are left to the caller. The
// text keeps its prefix and terminator, as in ESC[5;10R, and is empty when no full reply came in
// time.
IO<String> getReportedCursorPosition() { return unix::getReport("\x1b[", {"R"}); }

IO<String> getReportedLayerColor(ConsoleLayer layer) {
  // Consoles end this reply with either BEL or ESC backslash, so both are accepted. The prefix
  // carries the same 10 or 11 as the request.
  return unix::getReport(layer == Foreground ? "\x1b]10;rgb:" : "\x1b]11;rgb:", {"\x07", "\x1b\\"});
}

// Gives the numbers as the console sent them, still 1-based: ESC[5;10R reads as (5, 10). A number
// too large for Int fails the parse.
readp::ReadP<std::pair<Int, Int>> cursorPosition() {
  using namespace readp;
  auto lead = then(char_(kEsc), char_('['));
  return then(lead, bind(decimal(), [](Int row) {
                return bind(then(char_(';'), decimal()), [row](Int col) {
                  return then(char_('R'), pure(std::pair<Int, Int>(row, col)));
                });
              }));
}

readp::ReadP<RGB<Word16>> layerColor(ConsoleLayer layer) {
  using namespace readp;
  auto lead = then(then(char_(kEsc), char_(']')), then(string(layer == Foreground ? "10" : "11"), string(";rgb:")));
  // Both endings are mapped to the same unit value so that they can be alternatives of one parser.
  auto end = leftBiased(fmap([](Char) { return unit; }, char_(kBel)), fmap([](const String&) { return unit; }, string("\x1b\\")));
  return then(lead, bind(hexRun(), [end](const String& r) {
                return bind(then(char_('/'), hexRun()), [end, r](const String& g) {
                  return bind(then(char_('/'), hexRun()), [end, r, g](const String& b) {
                    std::size_t n = r.size();
                    // All three components must have the same width, from 1 to 4 digits; this also
                    // keeps the shift in widen between 0 and 12 bits.
                    if (n < 1 || n > 4 || g.size() != n || b.size() != n) return pfail<RGB<Word16>>();
                    auto widen = [n](const String& ds) {
                      unsigned v = 0;
                      for (char d : ds) v = v * 16 + unsigned(digitToInt(Char(d)));
                      // Shorter components move to the top of the 16 bits and the low bits stay
                      // zero: ff becomes ff00, f becomes f000, and four digits are kept as they
                      // are.
                      return Word16(v << (4 * (4 - n)));
                    };
                    return then(end, pure(RGB<Word16>{widen(r), widen(g), widen(b)}));
                  });
                });
              }));
}

IO<Maybe<std::pair<Int, Int>>> hGetCursorPosition(const Handle& h) {
  return Functor<TyIO>::fmap(
      [](const String& reply) -> Maybe<std::pair<Int, Int>> {
        auto at = onlyReading(cursorPosition(), reply);
        if (!at) return std::nullopt;
        // Back to the 0-based positions that setCursorPosition takes: ESC[5;10R ends up as (4, 9).
        return std::pair<Int, Int>(at->first - 1, at->second - 1);
      },
      exchange(h, reportCursorPositionCode(), getReportedCursorPosition()));
}
IO<Maybe<std::pair<Int, Int>>> getCursorPosition() { return hGetCursorPosition(stdout_()); }

// One layer value picks the request, the prefix the scanner expects and the parser, so a reply
// about the other layer gives no value.
IO<Maybe<RGB<Word16>>> hGetLayerColor(const Handle& h, ConsoleLayer layer) {
  return Functor<TyIO>::fmap([layer](const String& reply) { return onlyReading(layerColor(layer), reply); },
                             exchange(h, reportLayerColorCode(layer), getReportedLayerColor(layer)));
}
IO<Maybe<RGB<Word16>>> getLayerColor(ConsoleLayer layer) { return hGetLayerColor(stdout_(), layer); }

// Not guarded: should the query raise, the cursor stays at the far corner.
IO<Maybe<std::pair<Int, Int>>> hGetWindowdims(const Handle& h) {
  // Needs no flush of its own: the query writes to the same handle and flushes it, so the save,
  // the move and the request go out in that order.
  IO<Unit> far = io([h] { hPutStr(h, saveCursorCode() + csi({kFarPosition, kFarPosition}, "H")); });
  IO<Unit> back = io([h] {
    hPutStr(h, restoreCursorCode());
    hFlush(h);
  });
  // The cursor is put back whether or not a position was read. On a console of 24 rows and 80
  // columns the reply ESC[24;80R becomes (23, 79) in hGetCursorPosition, and adding 1 to each
  // gives the size (24, 80).
  return Monad<TyIO>::then(far, Monad<TyIO>::bind(hGetCursorPosition(h), [back](const Maybe<std::pair<Int, Int>>& at) {
    return Functor<TyIO>::fmap(
        [at](Unit) -> Maybe<std::pair<Int, Int>> {
          if (!at) return std::nullopt;
          return std::pair<Int, Int>(at->first + 1, at->second + 1);
        },
        back);
  }));
}
IO<Maybe<std::pair<Int, Int>>> getWindowdims() { return hGetWindowdims(stdout_()); }

namespace unix {

namespace {
CallStack getReportSite() {
  return CallStack{{"error", SrcLoc{"consolecontrol", "System.Console.ANSI.Unix", "src/System/Console/ANSI/Unix",
                                    106, 18, 106, 23}}};
}
}  // namespace

// Splits each terminator into its first character, which feed looks for in the body, and the rest,
// which must follow directly: ESC backslash becomes ESC and a backslash. Empty terminators are
// left out.
ReportScanner::ReportScanner(std::string_view start, const std::vector<String>& terminators)
    : start_(toChars(start)) {
  if (terminators.empty()) error("getReport requires a list of terminating sequences.", getReportSite());
  for (const String& t : terminators) {
    std::u32string cs = toChars(t);
    if (!cs.empty()) lookup_.emplace_back(cs[0], cs.substr(1));
  }
  // An empty prefix has no character to match, so scanning begins in the body.
  phase_ = start_.empty() ? Phase::Body : Phase::Start;
}

// Takes one character and returns true once no more are wanted. Each character taken before that
// is kept in the text, including one that breaks the prefix. For ESC[5;10R the first two
// characters match the prefix, the digits and semicolon pass through the body, and R ends the scan
// at once because nothing follows it in its terminator.
bool ReportScanner::feed(Char c) {
  if (phase_ == Phase::Done) return true;
  encodeChar(c, text_);
  switch (phase_) {
    case Phase::Start:
      // A wrong prefix ends the scan straight away instead of waiting for a terminator that may
      // not come; the incomplete text then fails in the parser.
      if (c != start_[at_]) {
        phase_ = Phase::Done;
      } else if (++at_ == start_.size()) {
        phase_ = Phase::Body;
      }
      break;
    case Phase::Body:
      for (std::size_t i = 0; i < lookup_.size(); ++i) {
        // Terminators are chosen by first character alone and the earliest in the list wins, so
        // two that begin alike are not tried side by side.
        if (lookup_[i].first != c) continue;
        term_ = i;
        // The same index that counted through the prefix now counts through the rest of the
        // terminator.
        at_ = 0;
        phase_ = lookup_[i].second.empty() ? Phase::Done : Phase::End;
        break;
      }
      break;
    case Phase::End: {
      // A character that breaks the terminator is not itself a new start.
      const std::u32string& rest = lookup_[term_].second;
      if (c != rest[at_])
        phase_ = Phase::Body;
      else if (++at_ == rest.size())
        phase_ = Phase::Done;
      break;
    }
    case Phase::Done: break;
  }
  return phase_ == Phase::Done;
}

IO<String> getReport(String start, std::vector<String> terminators) {
  // Deferred so that the check for an empty terminator list happens when the action runs, not when
  // it is made.
  return deferIO([start, terminators] {
    ReportScanner first(start, terminators);  // raises for an empty list now, outside the time limit
    IO<String> read = io([first] {
      // Works on a copy, because feeding changes the scanner and the captured one must stay at its
      // start.
      ReportScanner s = first;
      // The size is tested after each character that does not finish the scan; going over the
      // limit gives the same empty text as a timeout.
      while (!s.feed(hGetChar(stdin_())))
        if (s.text().size() > kReplyBytes) return String();
      return s.text();
    });
    // On a timeout the characters read so far are dropped, and the empty text stands for no reply.
    return Functor<TyIO>::fmap([](const Maybe<String>& r) { return r.value_or(String()); },
                               timeout(kReplyMicros, read));
  });
}

}  // namespace unix

}  // namespace strata::consolecontrol
