// The legacy time-locale record: weekday, month and interval names, the
// AM/PM markers and four format strings, with a default English value. Data
// only: nothing formats or parses with it. It is not strata::time::TimeLocale
// (that one has knownTimeZones and no intervals); there is no conversion.
//
//   const auto& l = calendarwords::defaultTimeLocale();
//   String f = calendarwords::iso8601DateFormat(Just(String("%H:%M:%S")));  // "%Y-%m-%dT%H:%M:%S"
//   String s = show(l);                             // "TimeLocale {wDays = [(\"Sunday\",..."
#pragma once

#include <compare>
#include <utility>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Text/Show.hpp"

namespace strata::calendarwords {

// Equality and ordering compare the fields in order (lists element by
// element, a proper prefix first; texts by code point).
struct TimeLocale {
  std::vector<std::pair<String, String>> wDays;      // (full, abbreviated), Sunday first
  std::vector<std::pair<String, String>> months;     // (full, abbreviated), January first
  std::vector<std::pair<String, String>> intervals;  // (singular, plural)
  std::pair<String, String> amPm;
  String dateTimeFmt;
  String dateFmt;
  String timeFmt;
  String time12Fmt;

  TimeLocale(std::vector<std::pair<String, String>> days, std::vector<std::pair<String, String>> monthNames,
             std::vector<std::pair<String, String>> units, std::pair<String, String> meridiems,
             String dateTimeFormat, String dateFormat, String timeFormat, String time12Format)
      : wDays(std::move(days)), months(std::move(monthNames)), intervals(std::move(units)),
        amPm(std::move(meridiems)), dateTimeFmt(std::move(dateTimeFormat)), dateFmt(std::move(dateFormat)),
        timeFmt(std::move(timeFormat)), time12Fmt(std::move(time12Format)) {}

  friend bool operator==(const TimeLocale&, const TimeLocale&) = default;
  friend std::strong_ordering operator<=>(const TimeLocale&, const TimeLocale&) = default;
};

// Of two equal records max gives the second and min the first.
inline const TimeLocale& max(const TimeLocale& x, const TimeLocale& y) { return y < x ? x : y; }
inline const TimeLocale& min(const TimeLocale& x, const TimeLocale& y) { return y < x ? y : x; }

// Built on first use and shared.
const TimeLocale& defaultTimeLocale();
const String& rfc822DateFormat();  // "%a, %_d %b %Y %H:%M:%S %Z"

// "%Y-%m-%d", followed by "T" and the time format when there is one.
String iso8601DateFormat(const Maybe<String>& timeFormat);

// The record's text form: "TimeLocale {wDays = [...], ..., time12Fmt = \"...\"}",
// parenthesised at precedence 11 and above.
void showsPrecTimeLocale(Int d, const TimeLocale& l, String& out);

}  // namespace strata::calendarwords

namespace strata {
template <>
struct Show<calendarwords::TimeLocale> : ShowDefaults<Show<calendarwords::TimeLocale>, calendarwords::TimeLocale> {
  static void showsPrec(Int d, const calendarwords::TimeLocale& l, String& out) {
    calendarwords::showsPrecTimeLocale(d, l, out);
  }
};
}  // namespace strata
