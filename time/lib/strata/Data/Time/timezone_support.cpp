// The system support function behind getTimeZone: the zone in force at an
// instant, from the system library's current configuration.
#include <ctime>
#include <cstring>

namespace {
// The abbreviation is copied while the library's text is still valid: a
// tzset on another thread may replace the storage tm_zone points into.
thread_local char zoneName[64];
}  // namespace

extern "C" __attribute__((visibility("default"))) long get_current_timezone_seconds(
    time_t t, int* pdst, const char** pname) {
  ::tzset();
  struct tm tmd;
  struct tm* r = ::localtime_r(&t, &tmd);
  if (r == nullptr) return 0x80000000L;
  // Any positive flag means summer time; the caller sees exactly 1 for it.
  *pdst = r->tm_isdst > 0 ? 1 : 0;
  const char* z = r->tm_zone != nullptr ? r->tm_zone : "";
  std::size_t n = std::strlen(z);
  if (n >= sizeof zoneName) n = sizeof zoneName - 1;
  std::memcpy(zoneName, z, n);
  zoneName[n] = '\0';
  *pname = zoneName;
  return r->tm_gmtoff;
}
