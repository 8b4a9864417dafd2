// timestamps_strata.cpp over the C library: strptime, timegm, strftime.
#include <cstdio>
#include <ctime>
#include <string>

// Turns a UTC timestamp into a time_t and back into calendar fields for printing; malformed text
// exits with 1.
int main(int argc, char** argv) {
  const char* text = argc > 1 ? argv[1] : "2024-02-29T13:45:30Z";
  std::tm tm{};
  const char* end = strptime(text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  // strptime stops where the format ends, so trailing characters show up only through end.
  if (end == nullptr || *end != '\0') {
    std::fprintf(stderr, "not a timestamp: %s\n", text);
    return 1;
  }
  // timegm reads the fields as UTC; mktime would apply the local zone.
  std::time_t t = timegm(&tm);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char buf[64];
  std::string out(buf, std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S UTC", &utc));
  std::printf("%s\n", out.c_str());
}
