// The time locale: the names, half-day markers, composite format strings and
// known zones that formatting and parsing consult. Nothing reads a locale
// from the environment; the caller passes one, usually defaultTimeLocale.
// Its text form is declared here and shown with Text/Show.hpp, which
// Data/Time/Format/Locale.hpp includes.
//
//   String f = iso8601DateFormat(Just(String("%H:%M:%S")));   // "%Y-%m-%dT%H:%M:%S"
//   const String& may = defaultTimeLocale().months[4].second;    // "May"
#pragma once

#include <compare>
#include <utility>
#include <vector>

#include "strata/Data/Time/LocalTime/Internal/TimeZone.hpp"
#include "strata/Data/Maybe.hpp"

namespace strata::time {

// Levels of format strings that composite letters may nest, the top format
// string being the first. A locale's composite formats may name each other;
// formatting renders a composite beyond the last level as empty text, and
// parsing lets no input match it.
inline constexpr int maxFormatNesting = 8;

struct TimeLocale {
  // Sunday first, then Monday to Saturday: (full name, abbreviation).
  std::vector<std::pair<String, String>> wDays;
  // January to December: (full name, abbreviation).
  std::vector<std::pair<String, String>> months;
  std::pair<String, String> amPm;
  String dateTimeFmt;
  String dateFmt;
  String timeFmt;
  String time12Fmt;
  std::vector<TimeZone> knownTimeZones;
  // Member-wise, in the order above; defined in the library, so that a unit
  // holding a locale does not instantiate the comparisons of its vectors.
  friend bool operator==(const TimeLocale&, const TimeLocale&);
  friend std::strong_ordering operator<=>(const TimeLocale&, const TimeLocale&);
};

// Constants built on first use and shared (functions, so that no static
// initialiser of another library can see them unbuilt).
const TimeLocale& defaultTimeLocale();
const String& rfc822DateFormat();

String iso8601DateFormat(const Maybe<String>& timeFormat);

}  // namespace strata::time

namespace strata {
template <>
struct Show<time::TimeLocale> {
  static void showsPrec(Int d, const time::TimeLocale& l, String& out);
};
}  // namespace strata
