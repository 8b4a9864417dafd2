// ISO 8601 text forms of the time values as Formats (Data/Format.hpp): dates
// (calendar, ordinal, week; four-digit and expanded years), times of day,
// offsets, local, zoned and UTC times, durations and intervals, each in the
// extended form (with "-" and ":") or the basic one. Every type with an
// ISO8601 implementation prints and reads through its default format.
//
//   String s = iso8601Show(UTCTime(fromGregorian(2023, 7, 1), secondsToDiffTime(45005)));  // "2023-07-01T12:30:05Z"
//   Maybe<Day> d = iso8601ParseM<Day>("2023-07-01");
//   auto w = formatShow(weekDateFormat(BasicFormat), d.value());                        // "2023W266"
#pragma once

#include <string_view>
#include <tuple>
#include <utility>

#include "strata/Data/Format.hpp"
#include "strata/Data/Time/Calendar/CalendarDiffDays.hpp"
#include "strata/Data/Time/Calendar/Days.hpp"
#include "strata/Data/Time/Clock/Internal/UTCTime.hpp"
#include "strata/Data/Time/LocalTime.hpp"

namespace strata::time {

// Which form a format constructor builds: "-" between date fields and ":"
// between time fields, or the fields run together.
STRATA_ENUM(FormatExtension, "time", "Data.Time.Format.ISO8601.FormatExtension", ExtendedFormat, BasicFormat)

// The default ISO 8601 format of a type: ISO8601<T>::iso8601Format() gives a
// format built on first use and shared.
template <class T>
struct ISO8601;

template <class T>
concept IsISO8601 = requires {
  { ISO8601<T>::iso8601Format() } -> std::convertible_to<const Format<T>&>;
};

template <IsISO8601 T>
const Format<T>& iso8601Format() {
  return ISO8601<T>::iso8601Format();
}
// The text in the default format; a refused value raises "formatShow: bad value".
template <IsISO8601 T>
String iso8601Show(const T& x) {
  return formatShow(ISO8601<T>::iso8601Format(), x);
}
template <IsISO8601 T>
Either<String, T> iso8601ParseEither(std::string_view text) {
  return formatParseEither(ISO8601<T>::iso8601Format(), text);
}
// The value read from the whole text, in M (TyMaybe by default, TyIO, ...):
// failures are "no parse of " or "multiple parses of " and the quoted text.
template <IsISO8601 T, class M = TyMaybe>
  requires IsMonadFail<M>
App<M, T> iso8601ParseM(std::string_view text) {
  return formatParseM<M>(ISO8601<T>::iso8601Format(), text);
}

// Both forms at once: every reading of the extended and of the basic format.
template <class Fn, class T = typename std::decay_t<std::invoke_result_t<Fn&, FormatExtension>>::value_type>
ReadP<T> formatReadPExtension(Fn f) {
  return readp::plus(f(ExtendedFormat).formatReadP, f(BasicFormat).formatReadP);
}
template <class Fn, class T = typename std::decay_t<std::invoke_result_t<Fn&, FormatExtension>>::value_type>
Either<String, T> parseFormatExtensionEither(Fn f, std::string_view text) {
  return parseReaderEither(formatReadPExtension(std::move(f)), text);
}
template <class M = TyMaybe, class Fn,
          class T = typename std::decay_t<std::invoke_result_t<Fn&, FormatExtension>>::value_type>
  requires IsMonadFail<M>
App<M, T> parseFormatExtension(Fn f, std::string_view text) {
  return parseReader<M>(formatReadPExtension(std::move(f)), text);
}

// ---------------------------------------------------------------------------
// Dates. Plain forms have a year of four digits ("-" allowed, "+" not) or a
// century of two; expanded forms a mandatory sign and exactly n digits. Day
// formats reject fields that name no day; the pair, year and century formats
// check only the shape.

Format<Day> calendarFormat(FormatExtension fe);                          // YYYY-MM-DD / YYYYMMDD
Format<std::pair<Integer, Int>> yearMonthFormat();                       // YYYY-MM (no basic form)
Format<Integer> yearFormat();                                            // YYYY
Format<Integer> centuryFormat();                                         // CC
Format<Day> expandedCalendarFormat(Int n, FormatExtension fe);           // ±YYYYY-MM-DD
Format<std::pair<Integer, Int>> expandedYearMonthFormat(Int n);          // ±YYYYY-MM
Format<Integer> expandedYearFormat(Int n);                               // ±YYYYY
Format<Integer> expandedCenturyFormat(Int n);                            // ±CCC
Format<Day> ordinalDateFormat(FormatExtension fe);                       // YYYY-DDD
Format<Day> expandedOrdinalDateFormat(Int n, FormatExtension fe);        // ±YYYYY-DDD
Format<Day> weekDateFormat(FormatExtension fe);                          // YYYY-Www-D (week-numbering year)
Format<std::pair<Integer, Int>> yearWeekFormat(FormatExtension fe);      // YYYY-Www
Format<Day> expandedWeekDateFormat(Int n, FormatExtension fe);           // ±YYYYY-Www-D
Format<std::pair<Integer, Int>> expandedYearWeekFormat(Int n, FormatExtension fe);  // ±YYYYY-Www

// ---------------------------------------------------------------------------
// Times of day. 24:00:00 is the end of a day; seconds from 60 up a leap second.

// 24:00:00, or makeTimeOfDayValid (hour 0-23, minute 0-59, seconds below 61).
Maybe<TimeOfDay> isoMakeTimeOfDayValid(Int h, Int m, const Pico& s);

Format<TimeOfDay> timeOfDayFormat(FormatExtension fe);    // hh:mm:ss[.f] / hhmmss[.f]
Format<TimeOfDay> hourMinuteFormat(FormatExtension fe);   // hh:mm[.f] / hhmm[.f], minutes to 14 digits
Format<TimeOfDay> hourFormat();                           // hh[.f], hours to 16 digits

// "T" before the inner text.
template <class T>
Format<T> withTimeDesignator(const Format<T>& f) {
  return pSeqRight(literalFormat("T"), f);
}

// ---------------------------------------------------------------------------
// Offsets and date-times. Only a zone's offset is written; a zone read has
// no name and the summer flag off.

// ±hh:mm / ±hhmm; reading accepts ±hh alone too. Hours are not limited;
// minutes are 00 to 59, as "%z" reads them.
Format<TimeZone> timeOffsetFormat(FormatExtension fe);

// The inner text followed by "Z".
template <class T>
Format<T> withUTCDesignator(const Format<T>& f) {
  return pSeqLeft(f, literalFormat("Z"));
}
Format<std::pair<TimeOfDay, TimeZone>> timeOfDayAndOffsetFormat(FormatExtension fe);
template <class T>
Format<std::pair<T, TimeZone>> timeAndOffsetFormat(const Format<T>& f, FormatExtension fe) {
  return pPair(f, timeOffsetFormat(fe));
}
// date, "T", time.
template <class T>
Format<std::pair<Day, T>> dayAndTimeFormat(const Format<Day>& fd, const Format<T>& ft) {
  return pPair(fd, withTimeDesignator(ft));
}
// Fields as they are: nothing is converted between zones.
Format<LocalTime> localTimeFormat(const Format<Day>& fd, const Format<TimeOfDay>& ft);
Format<ZonedTime> zonedTimeFormat(const Format<Day>& fd, const Format<TimeOfDay>& ft, FormatExtension fe);
// The time as a local time in utc, then "Z"; 24:00:00 reads as the next midnight.
Format<UTCTime> utcTimeFormat(const Format<Day>& fd, const Format<TimeOfDay>& ft);

// ---------------------------------------------------------------------------
// Durations. The designator forms write the non-zero fields with their
// letters (P1Y2M10DT2H30M, "P0D" for zero) and refuse negative fields; the
// alternative forms have fixed-width fields in ranges (P0001-02-10T02:30:00).

Format<CalendarDiffDays> durationDaysFormat();
Format<CalendarDiffTime> durationTimeFormat();
Format<CalendarDiffDays> alternativeDurationDaysFormat(FormatExtension fe);
Format<CalendarDiffTime> alternativeDurationTimeFormat(FormatExtension fe);

namespace detail::iso8601 {
// The blocks of the designator forms: a whole number and its letter (empty
// for 0), the seconds and "S", and the Y, M, W, D designators of a day count.
Format<Integer> intDesignatorInteger(Char letter);
Format<Int> intDesignatorInt(Char letter);
Format<Pico> decimalDesignator();
Format<CalendarDiffDays> daysDesigs();
}  // namespace detail::iso8601

// ---------------------------------------------------------------------------
// Intervals: "a/b", and "Rn/a/b" with a count of one or more digits (a count
// beyond the 64-bit range gives no reading; a negative one is refused).

template <class A, class B>
Format<std::pair<A, B>> intervalFormat(const Format<A>& fa, const Format<B>& fb) {
  return pPair(fa, pSeqRight(literalFormat("/"), fb));
}
template <class A, class B>
Format<std::tuple<Int, A, B>> recurringIntervalFormat(const Format<A>& fa, const Format<B>& fb) {
  using T = std::tuple<Int, A, B>;
  auto body = pSeqRight(literalFormat("R"), pPair(integerFormat<Int>(NoSign, Nothing),
                                                  pSeqRight(literalFormat("/"), intervalFormat(fa, fb))));
  return isoMap([](std::pair<Int, std::pair<A, B>>&& p) {
                  return T(p.first, std::move(p.second.first), std::move(p.second.second));
                },
                [](const T& t) { return std::pair<Int, std::pair<A, B>>(std::get<0>(t), {std::get<1>(t), std::get<2>(t)}); },
                body);
}

// ---------------------------------------------------------------------------
// The default formats.

template <>
struct ISO8601<Day> {
  static const Format<Day>& iso8601Format();  // calendarFormat(ExtendedFormat)
};
template <>
struct ISO8601<TimeOfDay> {
  static const Format<TimeOfDay>& iso8601Format();  // timeOfDayFormat(ExtendedFormat)
};
template <>
struct ISO8601<LocalTime> {
  static const Format<LocalTime>& iso8601Format();
};
template <>
struct ISO8601<ZonedTime> {
  static const Format<ZonedTime>& iso8601Format();
};
template <>
struct ISO8601<UTCTime> {
  static const Format<UTCTime>& iso8601Format();
};
template <>
struct ISO8601<TimeZone> {
  static const Format<TimeZone>& iso8601Format();  // timeOffsetFormat(ExtendedFormat)
};
template <>
struct ISO8601<CalendarDiffDays> {
  static const Format<CalendarDiffDays>& iso8601Format();  // durationDaysFormat
};
template <>
struct ISO8601<CalendarDiffTime> {
  static const Format<CalendarDiffTime>& iso8601Format();  // durationTimeFormat
};

}  // namespace strata::time
