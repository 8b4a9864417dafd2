// The specifier letters of the thirteen formattable time types. Compound
// types combine the tables of their parts: a local time has the letters of
// its day (with those of the day's month) and of its time of day, a zoned
// time adds "s" and its zone's "z" and "Z", a UTC time is formatted as the
// zoned time in UTC and a universal time as the local time at longitude 0.
// Durations give totals in lower case ("h" all the hours) and remainders in
// upper case ("H" the hour within the day).
//
//   formatTime(defaultTimeLocale(), "%a, %d %b %Y %H:%M:%S %Z", zonedTime);
//   formatTime(defaultTimeLocale(), "%H:%0M:%0S", secondsToNominalDiffTime(90));   // "0:01:30"
//
// Only "z" and "Z" (zones, hence zoned and UTC times) and "s"/"S" (the four
// duration types: seconds with their fraction) have a form of their own with
// "E"; every other letter ignores it. Name letters index the locale's lists
// and raise the list-index error for a locale with too few names.
#pragma once

#include "strata/Data/Time/Calendar/CalendarDiffDays.hpp"
#include "strata/Data/Time/Calendar/Days/Values.hpp"
#include "strata/Data/Time/Calendar/Month/Values.hpp"
#include "strata/Data/Time/Calendar/Week/Values.hpp"
#include "strata/Data/Time/Clock/Internal/DiffTime.hpp"
#include "strata/Data/Time/Clock/Internal/NominalDiffTime.hpp"
#include "strata/Data/Time/Clock/Internal/UTCTime.hpp"
#include "strata/Data/Time/Clock/Internal/UniversalTime.hpp"
#include "strata/Data/Time/Format/Format/Class.hpp"
#include "strata/Data/Time/LocalTime/Internal/CalendarDiffTime.hpp"
#include "strata/Data/Time/LocalTime/Internal/LocalTime/Values.hpp"
#include "strata/Data/Time/LocalTime/Internal/TimeOfDay.hpp"
#include "strata/Data/Time/LocalTime/Internal/TimeZone.hpp"
#include "strata/Data/Time/LocalTime/Internal/ZonedTime/Values.hpp"

namespace strata::time {

template <>
struct FormatTime<Month> : FormatTimeDefaults<FormatTime<Month>, Month> {
  static bool hasLetter(Bool alt, Char c);
  static bool formatLetter(Bool alt, Char c, const FormatOptions& o, const Month& x, FormatOutput& out);
  static void formatInto(const TimeLocale& l, std::string_view fmt, const Month& x, detail::format::Context& ctx,
                         FormatOutput& out);
};

template <>
struct FormatTime<Day> : FormatTimeDefaults<FormatTime<Day>, Day> {
  static bool hasLetter(Bool alt, Char c);
  static bool formatLetter(Bool alt, Char c, const FormatOptions& o, const Day& x, FormatOutput& out);
  static void formatInto(const TimeLocale& l, std::string_view fmt, const Day& x, detail::format::Context& ctx,
                         FormatOutput& out);
  static String formatText(const TimeLocale& l, std::string_view fmt, const Day& x);
};

template <>
struct FormatTime<DayOfWeek> : FormatTimeDefaults<FormatTime<DayOfWeek>, DayOfWeek> {
  static bool hasLetter(Bool alt, Char c);
  static bool formatLetter(Bool alt, Char c, const FormatOptions& o, const DayOfWeek& x, FormatOutput& out);
  static void formatInto(const TimeLocale& l, std::string_view fmt, const DayOfWeek& x, detail::format::Context& ctx,
                         FormatOutput& out);
};

template <>
struct FormatTime<TimeOfDay> : FormatTimeDefaults<FormatTime<TimeOfDay>, TimeOfDay> {
  static bool hasLetter(Bool alt, Char c);
  static bool formatLetter(Bool alt, Char c, const FormatOptions& o, const TimeOfDay& x, FormatOutput& out);
  static void formatInto(const TimeLocale& l, std::string_view fmt, const TimeOfDay& x, detail::format::Context& ctx,
                         FormatOutput& out);
  static String formatText(const TimeLocale& l, std::string_view fmt, const TimeOfDay& x);
};

template <>
struct FormatTime<LocalTime> : FormatTimeDefaults<FormatTime<LocalTime>, LocalTime> {
  static bool hasLetter(Bool alt, Char c);
  static bool formatLetter(Bool alt, Char c, const FormatOptions& o, const LocalTime& x, FormatOutput& out);
  static void formatInto(const TimeLocale& l, std::string_view fmt, const LocalTime& x, detail::format::Context& ctx,
                         FormatOutput& out);
  static String formatText(const TimeLocale& l, std::string_view fmt, const LocalTime& x);
};

template <>
struct FormatTime<TimeZone> : FormatTimeDefaults<FormatTime<TimeZone>, TimeZone> {
  static bool hasLetter(Bool alt, Char c);
  static bool formatLetter(Bool alt, Char c, const FormatOptions& o, const TimeZone& x, FormatOutput& out);
  static void formatInto(const TimeLocale& l, std::string_view fmt, const TimeZone& x, detail::format::Context& ctx,
                         FormatOutput& out);
};

template <>
struct FormatTime<ZonedTime> : FormatTimeDefaults<FormatTime<ZonedTime>, ZonedTime> {
  static bool hasLetter(Bool alt, Char c);
  static bool formatLetter(Bool alt, Char c, const FormatOptions& o, const ZonedTime& x, FormatOutput& out);
  static void formatInto(const TimeLocale& l, std::string_view fmt, const ZonedTime& x, detail::format::Context& ctx,
                         FormatOutput& out);
  static String formatText(const TimeLocale& l, std::string_view fmt, const ZonedTime& x);
};

// The zoned time of the instant in utc.
template <>
struct FormatTime<UTCTime> : FormatTimeDefaults<FormatTime<UTCTime>, UTCTime> {
  static bool hasLetter(Bool alt, Char c);
  static bool formatLetter(Bool alt, Char c, const FormatOptions& o, const UTCTime& x, FormatOutput& out);
  static ZonedTime formatAs(const UTCTime& x);
  static void formatInto(const TimeLocale& l, std::string_view fmt, const UTCTime& x, detail::format::Context& ctx,
                         FormatOutput& out);
  static String formatText(const TimeLocale& l, std::string_view fmt, const UTCTime& x);
};

// The local time at longitude 0.
template <>
struct FormatTime<UniversalTime> : FormatTimeDefaults<FormatTime<UniversalTime>, UniversalTime> {
  static bool hasLetter(Bool alt, Char c);
  static bool formatLetter(Bool alt, Char c, const FormatOptions& o, const UniversalTime& x, FormatOutput& out);
  static LocalTime formatAs(const UniversalTime& x);
};

template <>
struct FormatTime<NominalDiffTime> : FormatTimeDefaults<FormatTime<NominalDiffTime>, NominalDiffTime> {
  static bool hasLetter(Bool alt, Char c);
  static bool formatLetter(Bool alt, Char c, const FormatOptions& o, const NominalDiffTime& x, FormatOutput& out);
  static void formatInto(const TimeLocale& l, std::string_view fmt, const NominalDiffTime& x, detail::format::Context& ctx,
                         FormatOutput& out);
};

template <>
struct FormatTime<DiffTime> : FormatTimeDefaults<FormatTime<DiffTime>, DiffTime> {
  static bool hasLetter(Bool alt, Char c);
  static bool formatLetter(Bool alt, Char c, const FormatOptions& o, const DiffTime& x, FormatOutput& out);
  static void formatInto(const TimeLocale& l, std::string_view fmt, const DiffTime& x, detail::format::Context& ctx,
                         FormatOutput& out);
};

template <>
struct FormatTime<CalendarDiffDays> : FormatTimeDefaults<FormatTime<CalendarDiffDays>, CalendarDiffDays> {
  static bool hasLetter(Bool alt, Char c);
  static bool formatLetter(Bool alt, Char c, const FormatOptions& o, const CalendarDiffDays& x, FormatOutput& out);
  static void formatInto(const TimeLocale& l, std::string_view fmt, const CalendarDiffDays& x, detail::format::Context& ctx,
                         FormatOutput& out);
};

template <>
struct FormatTime<CalendarDiffTime> : FormatTimeDefaults<FormatTime<CalendarDiffTime>, CalendarDiffTime> {
  static bool hasLetter(Bool alt, Char c);
  static bool formatLetter(Bool alt, Char c, const FormatOptions& o, const CalendarDiffTime& x, FormatOutput& out);
  static void formatInto(const TimeLocale& l, std::string_view fmt, const CalendarDiffTime& x, detail::format::Context& ctx,
                         FormatOutput& out);
};

}  // namespace strata::time
