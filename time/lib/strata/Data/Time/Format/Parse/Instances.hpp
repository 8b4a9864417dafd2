// The ParseTime implementations of the twelve parseable time types, and the
// value builders behind them. A builder reads the specifier pairs of one
// parse from first to last and gives a value or nothing, never a message;
// every numeric text is read as a whole (sign, digits, optional parentheses)
// and a text whose value does not fit its type has no value.
//
//   SpecifierPairs ps{{U'Y', "2024"}, {U'm', "02"}, {U'd', "29"}};
//   Maybe<Day> d = ParseTime<Day>::buildTime(defaultTimeLocale(), ps);   // 2024-02-29
//   auto z = ParseTime<TimeZone>::buildTime(defaultTimeLocale(), {{U'z', "+0530"}});   // 330 minutes
#pragma once

#include <concepts>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "strata/Data/Time/Calendar/CalendarDiffDays.hpp"
#include "strata/Data/Time/Calendar/Days.hpp"
#include "strata/Data/Time/Calendar/Month.hpp"
#include "strata/Data/Time/Clock/Internal/DiffTime.hpp"
#include "strata/Data/Time/Clock/Internal/NominalDiffTime.hpp"
#include "strata/Data/Time/Clock/Internal/UTCTime.hpp"
#include "strata/Data/Time/Clock/Internal/UniversalTime.hpp"
#include "strata/Data/Time/Format/Parse/Class.hpp"
#include "strata/Data/Time/LocalTime/Internal/CalendarDiffTime.hpp"
#include "strata/Data/Time/LocalTime/Internal/LocalTime.hpp"
#include "strata/Data/Time/LocalTime/Internal/TimeOfDay.hpp"
#include "strata/Data/Time/LocalTime/Internal/TimeZone.hpp"
#include "strata/Data/Time/LocalTime/Internal/ZonedTime.hpp"
#include "strata/Kiln/Num/Integer.hpp"
#include "strata/Data/Maybe.hpp"

namespace strata::time {

// ---------------------------------------------------------------------------
// Whole-text reading. White space may stand around every token; an optional
// "-" token, one number token (decimal, 0x/0X hexadecimal, 0o/0O octal; for
// seconds also digits "." digits), the whole in any number of parentheses.
// Anything else, or anything left over, gives Nothing.

// Nothing as well when the value lies outside the 64-bit range: no wrapping.
Maybe<Int> readWholeInt(std::string_view text);
Maybe<Integer> readWholeInteger(std::string_view text);
// Exact picoseconds: fraction digits after the twelfth are dropped (toward
// zero); hexadecimal and octal tokens are whole seconds.
Maybe<Integer> readWholePicoseconds(std::string_view text);

// ---------------------------------------------------------------------------
// Date components: what each date letter says, before the builders of Day and
// Month choose the year and the deciding calendar form.

enum class WeekType { ISOWeek, SundayWeek, MondayWeek };

namespace daycomponent {
struct Century { Integer n; friend bool operator==(const Century&, const Century&) = default; };
struct CenturyYear { Integer n; friend bool operator==(const CenturyYear&, const CenturyYear&) = default; };
struct YearMonth { Int m; friend bool operator==(const YearMonth&, const YearMonth&) = default; };
struct MonthDay { Int d; friend bool operator==(const MonthDay&, const MonthDay&) = default; };
struct YearDay { Int d; friend bool operator==(const YearDay&, const YearDay&) = default; };
struct WeekDay { Int d; friend bool operator==(const WeekDay&, const WeekDay&) = default; };
struct YearWeek {
  WeekType t;
  Int w;
  friend bool operator==(const YearWeek&, const YearWeek&) = default;
};
}  // namespace daycomponent

// The constructors in declaration order: DCCentury, DCCenturyYear,
// DCYearMonth, DCMonthDay, DCYearDay, DCWeekDay, DCYearWeek.
class DayComponent {
 public:
  using Rep = std::variant<daycomponent::Century, daycomponent::CenturyYear, daycomponent::YearMonth,
                           daycomponent::MonthDay, daycomponent::YearDay, daycomponent::WeekDay,
                           daycomponent::YearWeek>;
  template <class C>
    requires(!std::same_as<C, DayComponent> && std::constructible_from<Rep, C>)
  DayComponent(C c) : rep(std::move(c)) {}  // NOLINT: each alternative is a component
  std::size_t index() const noexcept { return rep.index(); }
  friend bool operator==(const DayComponent&, const DayComponent&) = default;
  Rep rep;
};

inline DayComponent DCCentury(Integer n) { return daycomponent::Century{std::move(n)}; }
inline DayComponent DCCenturyYear(Integer n) { return daycomponent::CenturyYear{std::move(n)}; }
inline DayComponent DCYearMonth(Int m) { return daycomponent::YearMonth{m}; }
inline DayComponent DCMonthDay(Int d) { return daycomponent::MonthDay{d}; }
inline DayComponent DCYearDay(Int d) { return daycomponent::YearDay{d}; }
inline DayComponent DCWeekDay(Int d) { return daycomponent::WeekDay{d}; }
inline DayComponent DCYearWeek(WeekType t, Int w) { return daycomponent::YearWeek{t, w}; }

// The components of every date pair, in pair order; Nothing as soon as one
// date letter's text is unreadable, out of range or names no locale entry.
Maybe<std::vector<DayComponent>> makeDayComponents(const TimeLocale& l, const SpecifierPairs& pairs);

// ---------------------------------------------------------------------------
// Zone texts.

// "+HHMM" or "+HH:MM" (or "-"): sign times 60 h + m. Nothing unless every
// hour and minute character is an ASCII digit and the minutes are 0..59.
Maybe<Int> zoneOffsetFromText(std::string_view text);
// The first of the locale's known zones whose name equals the text, both
// sides compared case-folded (simple upper-case mapping of each character).
Maybe<TimeZone> knownZoneNamed(const TimeLocale& l, std::string_view text);
// The military letter zones "A".."Z" without "J", in either case; the zone's
// name is the upper-case letter.
Maybe<TimeZone> militaryZone(Char c);

// ---------------------------------------------------------------------------
// The implementations. Calendar and clock types use the time letters and
// composites; the durations use the duration letters and have no composites.

namespace detail::instances {
struct TimeLetters {
  static Maybe<String> substituteTimeSpecifier(const TimeLocale& l, Char c) {
    return timeSubstituteTimeSpecifier(l, c);
  }
  static readp::ReadP<String> parseTimeSpecifier(const TimeLocale& l, Maybe<ParseNumericPadding> pad, Char c) {
    return timeParseTimeSpecifier(l, pad, c);
  }
};
}  // namespace detail::instances

// Day: the year from the last century and year-of-century pairs (defaults
// 19 for 69..99, else 20; year 70); the first month, day-of-year or week pair
// decides the form; validated by the calendar.
template <>
struct ParseTime<Day> : detail::instances::TimeLetters {
  static Maybe<Day> buildTime(const TimeLocale& l, const SpecifierPairs& pairs);
};
// Month: the year as for Day and the first month pair (default January).
template <>
struct ParseTime<Month> : detail::instances::TimeLetters {
  static Maybe<Month> buildTime(const TimeLocale& l, const SpecifierPairs& pairs);
};
// TimeOfDay: the pairs applied in order to midnight; a half-day marker
// adjusts the hour set before it. Not validated as a whole (23:59:60 passes).
template <>
struct ParseTime<TimeOfDay> : detail::instances::TimeLetters {
  static Maybe<TimeOfDay> buildTime(const TimeLocale& l, const SpecifierPairs& pairs);
};
template <>
struct ParseTime<LocalTime> : detail::instances::TimeLetters {
  static Maybe<LocalTime> buildTime(const TimeLocale& l, const SpecifierPairs& pairs);
};
// TimeZone: "z" sets the minutes; "Z" replaces the zone by an offset, a known
// zone of the locale, "UTC" or a military letter. Default: 0 minutes, no name.
template <>
struct ParseTime<TimeZone> : detail::instances::TimeLetters {
  static Maybe<TimeZone> buildTime(const TimeLocale& l, const SpecifierPairs& pairs);
};
// ZonedTime: day, time of day and zone, then every "s" pair (POSIX seconds,
// unbounded) replaces the local time, keeping the fraction of the seconds.
template <>
struct ParseTime<ZonedTime> : detail::instances::TimeLetters {
  static Maybe<ZonedTime> buildTime(const TimeLocale& l, const SpecifierPairs& pairs);
};
template <>
struct ParseTime<UTCTime> : detail::instances::TimeLetters {
  static Maybe<UTCTime> buildTime(const TimeLocale& l, const SpecifierPairs& pairs);
};
// UniversalTime: day and time of day at longitude 0; zones and "s" ignored.
template <>
struct ParseTime<UniversalTime> : detail::instances::TimeLetters {
  static Maybe<UniversalTime> buildTime(const TimeLocale& l, const SpecifierPairs& pairs);
};

// Durations add up every pair: months ("y" 12x, "b", "B"), days ("w" 7x,
// "d", "D") and seconds ("H"/"h" 3600x, "M"/"m" 60x, "S"/"s" decimal). Only
// the texts of the totals a type has fields for are read (and can fail).
template <>
struct ParseTime<NominalDiffTime> : ParseTimeDefaults<ParseTime<NominalDiffTime>, NominalDiffTime> {
  static readp::ReadP<String> parseTimeSpecifier(const TimeLocale& l, Maybe<ParseNumericPadding> pad, Char c) {
    return durationParseTimeSpecifier(l, pad, c);
  }
  static Maybe<NominalDiffTime> buildTime(const TimeLocale& l, const SpecifierPairs& pairs);
};
template <>
struct ParseTime<DiffTime> : ParseTimeDefaults<ParseTime<DiffTime>, DiffTime> {
  static readp::ReadP<String> parseTimeSpecifier(const TimeLocale& l, Maybe<ParseNumericPadding> pad, Char c) {
    return durationParseTimeSpecifier(l, pad, c);
  }
  static Maybe<DiffTime> buildTime(const TimeLocale& l, const SpecifierPairs& pairs);
};
template <>
struct ParseTime<CalendarDiffDays> : ParseTimeDefaults<ParseTime<CalendarDiffDays>, CalendarDiffDays> {
  static readp::ReadP<String> parseTimeSpecifier(const TimeLocale& l, Maybe<ParseNumericPadding> pad, Char c) {
    return durationParseTimeSpecifier(l, pad, c);
  }
  static Maybe<CalendarDiffDays> buildTime(const TimeLocale& l, const SpecifierPairs& pairs);
};
template <>
struct ParseTime<CalendarDiffTime> : ParseTimeDefaults<ParseTime<CalendarDiffTime>, CalendarDiffTime> {
  static readp::ReadP<String> parseTimeSpecifier(const TimeLocale& l, Maybe<ParseNumericPadding> pad, Char c) {
    return durationParseTimeSpecifier(l, pad, c);
  }
  static Maybe<CalendarDiffTime> buildTime(const TimeLocale& l, const SpecifierPairs& pairs);
};

namespace detail::parse {
// The types built from views, for the declarations here and the
// definitions in the library.
#define STRATA_PARSE_VIEW_TYPES(X)                                                                   \
  X(Day) X(Month) X(TimeOfDay) X(LocalTime) X(TimeZone) X(ZonedTime) X(UTCTime) X(UniversalTime) \
  X(NominalDiffTime) X(DiffTime) X(CalendarDiffDays) X(CalendarDiffTime)
// The builders above over borrowed texts, which lets the entry points build
// without copying the texts of a match.
using PairSpan = std::span<const PairView>;
// And the whole-input match of a format of plain steps with the build of
// its pairs into v (left empty when they build nothing), in one call: One,
// None, or Nothing where the general matcher decides (another locale,
// another format, or an input the plain walk cannot settle).
#define STRATA_PARSE_BUILDERS(T)                                                                             \
  Maybe<T> buildFromViews(std::type_identity<T>, const TimeLocale&, PairSpan);                               \
  Maybe<Outcome> parsePlain(std::type_identity<T>, const TimeLocale& l, std::string_view format, bool acceptWS, \
                            std::string_view input, Maybe<T>& v);
STRATA_PARSE_VIEW_TYPES(STRATA_PARSE_BUILDERS)
#undef STRATA_PARSE_BUILDERS

template <class T>
concept BuildsFromViews = requires(const TimeLocale& l, PairSpan ps) {
  { buildFromViews(std::type_identity<T>(), l, ps) } -> std::same_as<Maybe<T>>;
};

// The digit windows of the builders above: the ranges of the date letters,
// of the time-of-day letters, or of both. Durations and zones have none.
Maybe<DigitWindow> dateWindow(Char c);
Maybe<DigitWindow> clockWindow(Char c);
Maybe<DigitWindow> dateClockWindow(Char c);
// DigitWindowsOf<T>::window is T's, for the types that have windows.
template <class T>
struct DigitWindowsOf {};
#define STRATA_DIGIT_WINDOWS(T, fn)                                     \
  template <>                                                           \
  struct DigitWindowsOf<T> {                                            \
    static Maybe<DigitWindow> window(Char c) { return fn(c); }          \
  };
STRATA_DIGIT_WINDOWS(Day, dateWindow)
STRATA_DIGIT_WINDOWS(Month, dateWindow)
STRATA_DIGIT_WINDOWS(TimeOfDay, clockWindow)
STRATA_DIGIT_WINDOWS(LocalTime, dateClockWindow)
STRATA_DIGIT_WINDOWS(ZonedTime, dateClockWindow)
STRATA_DIGIT_WINDOWS(UTCTime, dateClockWindow)
STRATA_DIGIT_WINDOWS(UniversalTime, dateClockWindow)
#undef STRATA_DIGIT_WINDOWS
}  // namespace detail::parse

}  // namespace strata::time
