// An independent check: the texts and fields of Python's datetime module
// (tools/gen_iso_cases.py) against our printers and readers. Python keeps
// microseconds only and prints six fraction digits; see the generator.
#include <gtest/gtest.h>

#include "test_iso_support.hpp"

namespace strata::time {
namespace test_iso_python {

// Compares the library with a table of texts and field values produced elsewhere. The kind of a
// row selects the format and tells which fields make up the expected value. Most kinds are checked
// in both directions, after the row's text has been trimmed to the way this library prints
// fractions. The two read-only time kinds go one way, and their result is cut to microseconds
// before it is compared.
enum class Kind { DateExt, DateBasic, WeekExt, WeekBasic, OrdinalExt, TimeExt, TimeRead, TimeBasicRead, Offset, Local, Zoned, Utc };

// One row of the table. The day is a Modified Julian Day number and the offset is in minutes. A
// kind uses just the fields it needs, but the day is built for every row, so it must hold a number
// even in rows without a date.
struct PyCase {
  Kind kind;
  const char* text;
  Int64 mjd;
  Int hour, minute, second, micro;
  Int offset;
};

const PyCase pyCases[] = {
#include "test_iso_python_cases.inc"
};

// Python's six fraction digits without the trailing zeros (and the point).
String trimmed(std::string_view text) {
  String s(text);
  std::size_t dot = s.find('.');
  if (dot == String::npos) return s;
  // The search for the zone starts at the point, so the hyphens of a date are not taken for its
  // sign.
  std::size_t end = s.find_first_of("+-Z", dot);
  if (end == String::npos) end = s.size();
  // This stops at the point at the latest, and then the point goes too. 05.250000+05:30 becomes
  // 05.25+05:30, and 05.000000Z becomes 05Z.
  std::size_t last = s.find_last_not_of('0', end - 1);
  std::size_t cut = last == dot ? dot : last + 1;
  return s.substr(0, cut) + s.substr(end);
}

TimeOfDay timeOf(const PyCase& c) {
  // A microsecond is 1000000 picoseconds.
  return TimeOfDay(c.hour, c.minute, isotest::seconds(c.second, Int64(c.micro) * 1000000));
}
// Our reading cut to Python's microseconds.
TimeOfDay toMicros(const TimeOfDay& t) {
  // Division drops the digits below a microsecond without rounding: 123456789012 picoseconds
  // become 123456000000.
  return TimeOfDay(t.todHour, t.todMin, MkFixed<E12>(quot(t.todSec.value(), Integer(1000000)) * 1000000));
}

template <class T>
void checkBothWays(const Format<T>& f, const PyCase& c, const T& value) {
  EXPECT_TRUE(isotest::same(isotest::parse(f, c.text), Maybe<T>(value))) << c.text;
  EXPECT_EQ(formatShowM(f, value), Maybe<String>(trimmed(c.text))) << c.text;
}

TEST(IsoPython, AgreesWithPythonDatetime) {
  for (const auto& c : pyCases) {
    Day d = ModifiedJulianDay(c.mjd);
    switch (c.kind) {
      case Kind::DateExt:
        checkBothWays(calendarFormat(ExtendedFormat), c, d);
        EXPECT_EQ(iso8601Show(d), c.text);
        break;
      case Kind::DateBasic:
        checkBothWays(calendarFormat(BasicFormat), c, d);
        break;
      case Kind::WeekExt:
        checkBothWays(weekDateFormat(ExtendedFormat), c, d);
        break;
      case Kind::WeekBasic:
        checkBothWays(weekDateFormat(BasicFormat), c, d);
        break;
      case Kind::OrdinalExt:
        checkBothWays(ordinalDateFormat(ExtendedFormat), c, d);
        break;
      case Kind::TimeExt:
        checkBothWays(timeOfDayFormat(ExtendedFormat), c, timeOf(c));
        break;
      case Kind::TimeRead:
      case Kind::TimeBasicRead: {
        auto f = timeOfDayFormat(c.kind == Kind::TimeRead ? ExtendedFormat : BasicFormat);
        auto t = isotest::parse(f, c.text);
        // This must stop the test on a failed reading, because the value is dereferenced next.
        ASSERT_TRUE(t) << c.text;
        EXPECT_EQ(toMicros(*t), timeOf(c)) << c.text;
        break;
      }
      case Kind::Offset:
        checkBothWays(timeOffsetFormat(ExtendedFormat), c, minutesToTimeZone(c.offset));
        break;
      case Kind::Local:
        checkBothWays(iso8601Format<LocalTime>(), c, LocalTime(d, timeOf(c)));
        break;
      case Kind::Zoned:
        checkBothWays(iso8601Format<ZonedTime>(), c, ZonedTime(LocalTime(d, timeOf(c)), minutesToTimeZone(c.offset)));
        break;
      case Kind::Utc:
        // Converting with the zone utc shifts nothing. It turns the clock fields into the time
        // since midnight that UTCTime holds.
        checkBothWays(iso8601Format<UTCTime>(), c, localTimeToUTC(utc, LocalTime(d, timeOf(c))));
        break;
    }
  }
}

}  // namespace test_iso_python
}  // namespace strata::time
