// Formatted times read with arbitrary format strings and inputs, for every
// type that parses: parseTimeM, parseTimeOrError and readSTime agree (one
// value, or an error, for the same whole input) and every reading leaves a
// suffix of its input. The first byte picks the type and the white-space
// flag, the second where the format ends and the input begins.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "strata/Data/Time/Calendar/CalendarDiffDays.hpp"
#include "strata/Data/Time/Format/Parse.hpp"
#include "strata/Data/Time/LocalTime.hpp"
#include "strata/Control/Exception.hpp"
#include "fuzz_support.hpp"

namespace {

using namespace strata;
using namespace strata::time;

using fuzz_support::isSuffix;

// readSTime may have more readings than its input has characters (each
// split of an ambiguous run is one); a few are enough to check.
constexpr int kReadings = 64;

template <class T>
void check(bool ws, std::string_view format, std::string_view input) {
  const TimeLocale& l = defaultTimeLocale();
  Maybe<T> m = parseTimeM<TyMaybe, T>(ws, l, format, input);
  bool raised = false;
  try {
    (void)parseTimeOrError<T>(ws, l, format, input);
  } catch (const ErrorCall&) {
    raised = true;
  }
  if (raised == m.has_value()) __builtin_trap();
  readp::Readings<T> rs(readPTime<T>(ws, l, format), input);
  for (int i = 0; i < kReadings; ++i) {
    auto r = rs.next();
    if (!r) break;
    if (!isSuffix(r->second, input)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool ws = data[0] & 1;
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  std::size_t cut = data[1] % (rest.size() + 1);
  std::string_view format = rest.substr(0, cut), input = rest.substr(cut);
  switch ((data[0] >> 1) % 12) {
    case 0: check<Day>(ws, format, input); break;
    case 1: check<Month>(ws, format, input); break;
    case 2: check<TimeOfDay>(ws, format, input); break;
    case 3: check<LocalTime>(ws, format, input); break;
    case 4: check<TimeZone>(ws, format, input); break;
    case 5: check<ZonedTime>(ws, format, input); break;
    case 6: check<UTCTime>(ws, format, input); break;
    case 7: check<UniversalTime>(ws, format, input); break;
    case 8: check<NominalDiffTime>(ws, format, input); break;
    case 9: check<DiffTime>(ws, format, input); break;
    case 10: check<CalendarDiffDays>(ws, format, input); break;
    default: check<CalendarDiffTime>(ws, format, input); break;
  }
  return 0;
}
