/*
 * Each accessor builds its type's default format in a function-local static on the first call and
 * hands out that same object afterwards, so references stay valid and initialisation is
 * thread-safe. The date-time formats are composed from the Day and TimeOfDay ones, then given
 * hand-written scanners and, for LocalTime and UTCTime, direct printers.
 */
#include "strata/Data/Time/Format/ISO8601.hpp"

#include "private/Data/Time/Format/ISO8601/Scan.hpp"

namespace strata::time {

const Format<Day>& ISO8601<Day>::iso8601Format() {
  static const Format<Day> f = calendarFormat(ExtendedFormat);
  return f;
}
const Format<TimeOfDay>& ISO8601<TimeOfDay>::iso8601Format() {
  static const Format<TimeOfDay> f = timeOfDayFormat(ExtendedFormat);
  return f;
}
const Format<LocalTime>& ISO8601<LocalTime>::iso8601Format() {
  // Building this format calls the Day and TimeOfDay accessors, which finish their own statics
  // first. Neither calls back here; a cycle would re-enter a static still being initialised.
  static const Format<LocalTime> f =
      localTimeFormat(ISO8601<Day>::iso8601Format(), ISO8601<TimeOfDay>::iso8601Format())
          .withWholeReader(detail::iso8601::wholeLocalTime)
          .withDirectPrinter(detail::iso8601::printLocalTimeDirect);
  return f;
}
const Format<ZonedTime>& ISO8601<ZonedTime>::iso8601Format() {
  // Only a whole-text reader is attached; unlike the LocalTime and UTCTime formats, this one gets
  // no direct printer.
  static const Format<ZonedTime> f =
      zonedTimeFormat(ISO8601<Day>::iso8601Format(), ISO8601<TimeOfDay>::iso8601Format(), ExtendedFormat)
          .withWholeReader(detail::iso8601::wholeZonedTime);
  return f;
}
const Format<UTCTime>& ISO8601<UTCTime>::iso8601Format() {
  static const Format<UTCTime> f = utcTimeFormat(ISO8601<Day>::iso8601Format(), ISO8601<TimeOfDay>::iso8601Format())
                                       .withWholeReader(detail::iso8601::wholeUTCTime)
                                       .withDirectPrinter(detail::iso8601::printUTCTimeDirect);
  return f;
}
const Format<TimeZone>& ISO8601<TimeZone>::iso8601Format() {
  static const Format<TimeZone> f = timeOffsetFormat(ExtendedFormat);
  return f;
}
const Format<CalendarDiffDays>& ISO8601<CalendarDiffDays>::iso8601Format() {
  static const Format<CalendarDiffDays> f = durationDaysFormat();
  return f;
}
const Format<CalendarDiffTime>& ISO8601<CalendarDiffTime>::iso8601Format() {
  static const Format<CalendarDiffTime> f = durationTimeFormat();
  return f;
}

}  // namespace strata::time
