/*
 * Formats zone offsets as text and asks the system which zone holds at an instant. Both lookups
 * end in zoneAtSeconds, which turns the system's seconds into whole minutes or raises an error.
 */
#include "strata/Data/Time/LocalTime/Internal/TimeZone.hpp"

#include "strata/Data/Time/Clock/POSIX.hpp"
#include "strata/Control/Exception.hpp"

namespace strata::time {

// Built before the library's other initialisers, so that none of them sees it
// unbuilt.
[[gnu::init_priority(101)]] const TimeZone utc{0, false, "UTC"};

String showT(Bool colon, const PadOption& pad, Int t) {
  Int h = t / 60, m = t % 60;
  if (m < 0) {
    m += 60;
    --h;
  }
  // Hours and minutes are joined as one decimal number so that the padding covers both: 330
  // minutes give 530, then "0530" at width 4.
  if (!colon) return showPaddedNum(pad, static_cast<Int>(static_cast<Word>(h) * 100u + static_cast<Word>(m)));
  PadOption adj = pad;
  // The colon and two minute digits take three places, so a width of 5 leaves 2 for the hours.
  if (auto* p = pad.pad()) adj = Pad(std::max<Int>(0, p->width - 3), p->padChar);
  String out = showPaddedNum(adj, h);
  out += ':';
  out += show2(m);
  return out;
}

String timeZoneOffsetStringColonPad(Bool colon, const PadOption& pad, const TimeZone& z) {
  Int o = z.timeZoneMinutes;
  String out = o < 0 ? "-" : "+";
  // The sign is already written, so showT gets the magnitude. Negating as Word avoids signed
  // overflow for the smallest Int.
  out += showT(colon, pad, o < 0 ? static_cast<Int>(0u - static_cast<Word>(o)) : o);
  return out;
}

String timeZoneOffsetStringPad(const Maybe<Char>& padChar, const TimeZone& z) {
  return timeZoneOffsetStringColonPad(false, padChar ? Pad(4, *padChar) : NoPad, z);
}

String timeZoneOffsetString(const TimeZone& z) { return timeZoneOffsetStringColonPad(false, Pad(4, U'0'), z); }

namespace detail::timezone {
TimeZone zoneAtSeconds(Int64 s) {
  int dst = 0;
  const char* name = nullptr;
  long off = get_current_timezone_seconds(static_cast<time_t>(s), &dst, &name);
  if (off == 0x80000000L) ioError(userError("localtime_r failed"));
  Int mins = off / 60;
  // Division truncates towards zero, so this makes it a floor: -90 s gives -1, then -2 minutes.
  if (off % 60 < 0) --mins;
  return TimeZone(mins, dst == 1, name ? String(name) : String());
}
}  // namespace detail::timezone

TimeZone getTimeZone(const UTCTime& t) {
  return detail::timezone::zoneAtSeconds(utcTimeToPOSIXFloorSeconds(t));
}

TimeZone getCurrentTimeZone() { return detail::timezone::zoneAtSeconds(getSystemTime().systemSeconds); }

}  // namespace strata::time
