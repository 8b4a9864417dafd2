/*
 * Supplies the default locale data for time formatting (day and month names, AM/PM, format strings
 * and a small zone table) along with two standalone format strings. The locale is built once and
 * shared by const reference; comparison and display work member by member.
 */
#include "strata/Data/Time/Format/Locale.hpp"

namespace strata::time {

bool operator==(const TimeLocale&, const TimeLocale&) = default;
// Members are compared in declaration order and the first difference decides, so reordering them
// in the struct changes how locales sort.
std::strong_ordering operator<=>(const TimeLocale&, const TimeLocale&) = default;

const TimeLocale& defaultTimeLocale() {
  // Built on first use; a function-local static is thread-safe and never
  // seen half-built by another library's initialiser.
  static const TimeLocale locale = [] {
    TimeLocale l;
    // Full name first, then the abbreviation; the list starts at Sunday, so Sunday has index 0.
    l.wDays = {{"Sunday", "Sun"},     {"Monday", "Mon"}, {"Tuesday", "Tue"}, {"Wednesday", "Wed"},
               {"Thursday", "Thu"},   {"Friday", "Fri"}, {"Saturday", "Sat"}};
    l.months = {{"January", "Jan"}, {"February", "Feb"}, {"March", "Mar"},     {"April", "Apr"},
                {"May", "May"},     {"June", "Jun"},     {"July", "Jul"},      {"August", "Aug"},
                {"September", "Sep"}, {"October", "Oct"}, {"November", "Nov"}, {"December", "Dec"}};
    l.amPm = {"AM", "PM"};
    l.dateTimeFmt = "%a %b %e %H:%M:%S %Z %Y";
    l.dateFmt = "%m/%d/%y";
    l.timeFmt = "%H:%M:%S";
    l.time12Fmt = "%I:%M:%S %p";
    // Offsets are minutes east of UTC, so -300 is five hours behind. The flag marks summer time:
    // EDT at -240 is one hour ahead of EST.
    l.knownTimeZones = {
        TimeZone(0, false, "UT"),     TimeZone(0, false, "GMT"),   TimeZone(-300, false, "EST"),
        TimeZone(-240, true, "EDT"),  TimeZone(-360, false, "CST"), TimeZone(-300, true, "CDT"),
        TimeZone(-420, false, "MST"), TimeZone(-360, true, "MDT"), TimeZone(-480, false, "PST"),
        TimeZone(-420, true, "PDT")};
    return l;
  }();
  return locale;
}

const String& rfc822DateFormat() {
  static const String format = "%a, %_d %b %Y %H:%M:%S %Z";
  return format;
}

String iso8601DateFormat(const Maybe<String>& timeFormat) {
  String out = "%Y-%m-%d";
  // Nothing gives the date pattern alone; "%H:%M:%S" gives "%Y-%m-%dT%H:%M:%S". A present but
  // empty string still adds the "T".
  if (timeFormat) {
    out += 'T';
    out += *timeFormat;
  }
  return out;
}

}  // namespace strata::time

namespace strata {

void Show<time::TimeLocale>::showsPrec(Int d, const time::TimeLocale& l, String& out) {
  // The labels and values are listed by hand, so a member added to TimeLocale must be added here
  // too, whereas the defaulted comparisons pick it up themselves.
  showRecord(d, "TimeLocale", out,
             {{"wDays", l.wDays},
              {"months", l.months},
              {"amPm", l.amPm},
              {"dateTimeFmt", l.dateTimeFmt},
              {"dateFmt", l.dateFmt},
              {"timeFmt", l.timeFmt},
              {"time12Fmt", l.time12Fmt},
              {"knownTimeZones", l.knownTimeZones}});
}

}  // namespace strata
