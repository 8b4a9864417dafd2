/*
 * Builds the shared default locale and RFC 822 format, joins an ISO 8601 date format, and writes a
 * locale as record text. The shared values are function-local statics, so the first call builds
 * each and later calls return the same object. The text is appended to the caller's string, whose
 * earlier content stays.
 */
#include "strata/System/Locale.hpp"

namespace strata::calendarwords {

const TimeLocale& defaultTimeLocale() {
  static const TimeLocale l(
      {{"Sunday", "Sun"}, {"Monday", "Mon"}, {"Tuesday", "Tue"}, {"Wednesday", "Wed"},
       {"Thursday", "Thu"}, {"Friday", "Fri"}, {"Saturday", "Sat"}},
      {{"January", "Jan"}, {"February", "Feb"}, {"March", "Mar"}, {"April", "Apr"},
       {"May", "May"}, {"June", "Jun"}, {"July", "Jul"}, {"August", "Aug"},
       {"September", "Sep"}, {"October", "Oct"}, {"November", "Nov"}, {"December", "Dec"}},
      {{"year", "years"}, {"month", "months"}, {"day", "days"}, {"hour", "hours"},
       {"min", "mins"}, {"sec", "secs"}, {"usec", "usecs"}},
      {"AM", "PM"}, "%a %b %e %H:%M:%S %Z %Y", "%m/%d/%y", "%H:%M:%S", "%I:%M:%S %p");
  return l;
}

const String& rfc822DateFormat() {
  static const String f = "%a, %_d %b %Y %H:%M:%S %Z";
  return f;
}

String iso8601DateFormat(const Maybe<String>& timeFormat) {
  String f = "%Y-%m-%d";
  // A present but empty time format still adds the T, giving "%Y-%m-%dT".
  if (timeFormat) {
    f += 'T';
    f += *timeFormat;
  }
  return f;
}

void showsPrecTimeLocale(Int d, const TimeLocale& l, String& out) {
  // The closing test on d must match this one, or the parentheses no longer pair.
  if (d >= 11) out += '(';
  auto field = [&out](const char* label, const auto& value) {
    out += label;
    strata::showsPrec(0, value, out);
  };
  field("TimeLocale {wDays = ", l.wDays);
  field(", months = ", l.months);
  field(", intervals = ", l.intervals);
  field(", amPm = ", l.amPm);
  field(", dateTimeFmt = ", l.dateTimeFmt);
  field(", dateFmt = ", l.dateFmt);
  field(", timeFmt = ", l.timeFmt);
  field(", time12Fmt = ", l.time12Fmt);
  out += '}';
  if (d >= 11) out += ')';
}

}  // namespace strata::calendarwords
