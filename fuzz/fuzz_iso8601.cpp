// The ISO 8601 readers on arbitrary text, every form: the default formats
// through iso8601ParseM, and each date, time, offset, date-time, duration
// and interval format in both extensions (the expanded ones with 0 to 7
// digits). Where a format's fast whole-text reader gives a value, its
// general reader gives the same one alone; a value read prints (unless the
// format refuses it) to text that reads back to a value printing the same.
// The first byte picks the format.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "strata/Data/Time/Format/ISO8601.hpp"
#include "strata/Control/Exception.hpp"

namespace {

using namespace strata;
using namespace strata::time;

template <class T>
Maybe<String> printed(const Format<T>& f, const T& x) {
  return formatShowM(f, x);
}

template <class T>
void check(const Format<T>& f, std::string_view text) {
  Either<String, T> general = parseReaderEither(f.formatReadP, text);
  if (const auto* w = f.wholeReader()) {
    if (Maybe<T> v = w->read(text)) {
      if (!general.isRight() || printed(f, *v) != printed(f, general.right())) __builtin_trap();
      if constexpr (std::equality_comparable<T>)
        if (!(*v == general.right())) __builtin_trap();
    }
  }
  Either<String, T> whole = formatParseEither(f, text);
  if (whole.isRight() != general.isRight()) __builtin_trap();
  if (!whole.isRight()) return;
  Maybe<String> s = printed(f, whole.right());
  if (!s) return;
  Either<String, T> again = formatParseEither(f, *s);
  if (!again.isRight() || printed(f, again.right()) != s) __builtin_trap();
}

template <class T>
void checkDefault(std::string_view text) {
  check(iso8601Format<T>(), text);
  Maybe<T> m = iso8601ParseM<T>(text);
  if (m.has_value() != formatParseEither(iso8601Format<T>(), text).isRight()) __builtin_trap();
}

// Every format, built once: the ones with a digit count for n = 0 to 7.
std::vector<std::function<void(std::string_view)>> allForms() {
  std::vector<std::function<void(std::string_view)>> v;
  auto add = [&v](auto f) { v.push_back([f](std::string_view t) { check(f, t); }); };
  v.push_back(checkDefault<Day>);
  v.push_back(checkDefault<TimeOfDay>);
  v.push_back(checkDefault<LocalTime>);
  v.push_back(checkDefault<ZonedTime>);
  v.push_back(checkDefault<UTCTime>);
  v.push_back(checkDefault<TimeZone>);
  v.push_back(checkDefault<CalendarDiffDays>);
  v.push_back(checkDefault<CalendarDiffTime>);
  add(yearMonthFormat());
  add(yearFormat());
  add(centuryFormat());
  add(hourFormat());
  add(durationDaysFormat());
  add(durationTimeFormat());
  add(intervalFormat(calendarFormat(ExtendedFormat), durationDaysFormat()));
  add(recurringIntervalFormat(calendarFormat(BasicFormat), calendarFormat(BasicFormat)));
  for (FormatExtension fe : {ExtendedFormat, BasicFormat}) {
    add(calendarFormat(fe));
    add(ordinalDateFormat(fe));
    add(weekDateFormat(fe));
    add(yearWeekFormat(fe));
    add(timeOfDayFormat(fe));
    add(hourMinuteFormat(fe));
    add(withTimeDesignator(timeOfDayFormat(fe)));
    add(timeOffsetFormat(fe));
    add(withUTCDesignator(timeOfDayFormat(fe)));
    add(timeOfDayAndOffsetFormat(fe));
    add(localTimeFormat(calendarFormat(fe), timeOfDayFormat(fe)));
    add(zonedTimeFormat(weekDateFormat(fe), hourMinuteFormat(fe), fe));
    add(utcTimeFormat(ordinalDateFormat(fe), timeOfDayFormat(fe)));
    add(alternativeDurationDaysFormat(fe));
    add(alternativeDurationTimeFormat(fe));
    for (Int n = 0; n < 8; ++n) {
      add(expandedCalendarFormat(n, fe));
      add(expandedOrdinalDateFormat(n, fe));
      add(expandedWeekDateFormat(n, fe));
      add(expandedYearWeekFormat(n, fe));
    }
  }
  for (Int n = 0; n < 8; ++n) {
    add(expandedYearMonthFormat(n));
    add(expandedYearFormat(n));
    add(expandedCenturyFormat(n));
  }
  // Both extensions at once: a text both read is two parses.
  v.push_back([](std::string_view t) { (void)parseFormatExtension(timeOffsetFormat, t); });
  v.push_back([](std::string_view t) { (void)parseFormatExtension(timeOfDayFormat, t); });
  v.push_back([](std::string_view t) { (void)parseFormatExtension(calendarFormat, t); });
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto forms = allForms();
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  forms[data[0] % forms.size()](text);
  return 0;
}
