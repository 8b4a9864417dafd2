// The calendar readers on arbitrary text: a value that reads must show to
// text that reads back to it. The first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "strata/Data/Time/Calendar/Month.hpp"
#include "strata/Data/Time/Calendar/Quarter.hpp"
#include "strata/Data/Time/Calendar/Week.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"

namespace {

using namespace strata;

template <class T>
void roundTrip(std::string_view text) {
  Maybe<T> x = readMaybe<T>(text);
  if (!x) return;
  Maybe<T> y = readMaybe<T>(show(*x));
  if (!y || !(*y == *x)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: roundTrip<time::Month>(text); break;
    case 1: roundTrip<time::Quarter>(text); break;
    case 2: roundTrip<time::QuarterOfYear>(text); break;
    default: roundTrip<time::DayOfWeek>(text); break;
  }
  return 0;
}
