/*
 * Supplies English calendar names with their default format patterns, two standard date patterns,
 * and the text form of a TimeLocale. The two functions that return references build their value on
 * the first call and hand out that same object afterwards. The others build their text anew or
 * append it to the caller's string.
 */
#include "System/Locale.hpp"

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
  // A present but empty timeFormat still adds the T; "%H:%M" gives "%Y-%m-%dT%H:%M".
  if (timeFormat) {
    f += 'T';
    f += *timeFormat;
  }
  return f;
}

void showsPrecTimeLocale(Int d, const TimeLocale& l, String& out) {
  // Parentheses are needed only in argument position, precedence 11. Fields use 0 because commas
  // already separate them.
  if (d >= 11) out += '(';
  out += "TimeLocale {wDays = ";
  strata::showsPrec(0, l.wDays, out);
  out += ", months = ";
  strata::showsPrec(0, l.months, out);
  out += ", intervals = ";
  strata::showsPrec(0, l.intervals, out);
  out += ", amPm = ";
  strata::showsPrec(0, l.amPm, out);
  out += ", dateTimeFmt = ";
  strata::showsPrec(0, l.dateTimeFmt, out);
  out += ", dateFmt = ";
  strata::showsPrec(0, l.dateFmt, out);
  out += ", timeFmt = ";
  strata::showsPrec(0, l.timeFmt, out);
  out += ", time12Fmt = ";
  strata::showsPrec(0, l.time12Fmt, out);
  out += '}';
  if (d >= 11) out += ')';
}

}  // namespace strata::calendarwords
