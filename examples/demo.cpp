// The current local time, told by strata's time deliverable: one clock
// reading, the zone the system says is in force, their text form, and the
// same instant rendered by format strings.
#include <cstdio>

#include "strata/Data/Time/Clock.hpp"
#include "strata/Data/Time/Format.hpp"
#include "strata/Data/Time/LocalTime.hpp"
#include "strata/Control/Exception.hpp"

int main() {
  using namespace strata;
  using namespace strata::time;
  try {
    ZonedTime now = getZonedTime();
    std::printf("local time: %s\n", show(now).c_str());
    std::printf("UTC:        %s\n", show(zonedTimeToUTC(now)).c_str());
    std::printf("offset:     %s\n", timeZoneOffsetString(now.zonedTimeZone).c_str());
    const TimeLocale& l = defaultTimeLocale();
    std::printf("formatted:  %s\n", formatTime(l, "%A, %-d %B %Y, %H:%M:%S%Q %Z (%Ez)", now).c_str());
    std::printf("RFC 822:    %s\n", formatTime(l, rfc822DateFormat(), now).c_str());
    std::printf("ISO 8601:   %s\n", formatTime(l, iso8601DateFormat(Just(String("%H:%M:%S%Ez"))), now).c_str());
  } catch (const SomeException& e) {
    std::fprintf(stderr, "demo: %s\n", e.what());
    return 1;
  }
}
