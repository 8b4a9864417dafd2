// A user program: parse a UTC timestamp and format it again, as a log tool
// would. Its peer, timestamps_peer.cpp, does the same over strptime/strftime.
#include <cstdio>

#include "strata/Data/Time/Format/Run.hpp"
#include "strata/Data/Time/Format/Parse/Run.hpp"

using namespace strata;
using namespace strata::time;

int main(int argc, char** argv) {
  const char* text = argc > 1 ? argv[1] : "2024-02-29T13:45:30Z";
  Maybe<UTCTime> t = parseTimeM<TyMaybe, UTCTime>(true, defaultTimeLocale(), "%Y-%m-%dT%H:%M:%SZ", text);
  if (!t) {
    std::fprintf(stderr, "not a timestamp: %s\n", text);
    return 1;
  }
  String out = formatTime(defaultTimeLocale(), "%a, %d %b %Y %H:%M:%S UTC", *t);
  std::printf("%s\n", out.c_str());
}
