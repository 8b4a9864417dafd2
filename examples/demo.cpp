// The current local time, told by strata's time deliverable: one clock
// reading, the zone the system says is in force, and their text form.
#include <cstdio>

#include "Data/Time/Clock.hpp"
#include "Data/Time/LocalTime.hpp"
#include "strata/Exception.hpp"

int main() {
  using namespace strata;
  using namespace strata::time;
  try {
    ZonedTime now = getZonedTime();
    std::printf("local time: %s\n", show(now).c_str());
    std::printf("UTC:        %s\n", show(zonedTimeToUTC(now)).c_str());
    std::printf("offset:     %s\n", timeZoneOffsetString(now.zonedTimeZone).c_str());
  } catch (const SomeException& e) {
    std::fprintf(stderr, "demo: %s\n", e.what());
    return 1;
  }
}
