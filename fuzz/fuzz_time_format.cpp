// formatTime with arbitrary format strings over values of every type that
// formats, built from the input's first bytes: it never fails, a format
// without "%" comes out unchanged, and a format of literal text and bare
// numeric letters (which may be written as a fixed text) comes out as the
// letter tables write it, reached through a case modifier that leaves
// digits as they are. Widths beyond four digits are left out:
// the padded text of such a width is the caller's to hold.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "strata/Data/Enum.hpp"
#include "strata/Data/Time/Calendar/CalendarDiffDays.hpp"
#include "strata/Data/Time/Calendar/Week.hpp"
#include "strata/Data/Time/Format.hpp"
#include "strata/Data/Time/LocalTime.hpp"

namespace {

using namespace strata;
using namespace strata::time;

// Reads the values' fields from the front of the input.
struct Bytes {
  const std::uint8_t* p;
  std::size_t n;
  Int64 take() {
    Int64 x = 0;
    std::size_t k = n < 8 ? n : 8;
    std::memcpy(&x, p, k);
    p += k, n -= k;
    return x;
  }
};

bool hugeWidth(std::string_view f) {
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') continue;
    std::size_t j = i + 1;
    if (j < f.size() && std::strchr("_-0^#", f[j]) && f[j] != '\0') ++j;
    std::size_t digits = 0;
    while (j < f.size() && f[j] >= '0' && f[j] <= '9') ++j, ++digits;
    if (digits > 4) return true;
    i = j;  // the letter
  }
  return false;
}

// The format with "%^" for every "%" when each one leads a letter of digits
// alone; empty otherwise.
String throughTables(std::string_view f) {
  String r;
  bool any = false;
  for (std::size_t i = 0; i < f.size(); ++i) {
    r += f[i];
    if (f[i] != '%') continue;
    if (i + 1 == f.size() || f[i + 1] == '\0' || !std::strchr("YmdeHMSjy", f[i + 1])) return String();
    r += '^';
    any = true;
  }
  return any ? r : String();
}

template <class T>
void check(std::string_view format, const T& x) {
  String s = formatTime(defaultTimeLocale(), format, x);
  if (format.find('%') == std::string_view::npos && s != format) __builtin_trap();
  if (String t = throughTables(format); !t.empty() && s != formatTime(defaultTimeLocale(), t, x)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 17) return 0;
  const int which = data[0] % 13;
  Bytes b{data + 1, 16};
  std::string_view format(reinterpret_cast<const char*>(data + 17), size - 17);
  if (hugeWidth(format)) return 0;
  const Int64 a = b.take(), c = b.take();
  const Day day = ModifiedJulianDay(Integer(a));
  // A time of day as its parts allow it, a leap second's 60 included.
  const Word64 u = Word64(c);
  const TimeOfDay tod(Int(u % 24), Int(u / 24 % 60), Pico(MkFixed<E12>(Integer(Int(u / 1440 % 61000000000000ULL)))));
  const TimeZone zone(Int(Int16(c)), (a & 1) != 0, String(reinterpret_cast<const char*>(data + 1), std::size_t(data[0] % 5)));
  const DiffTime dt = DiffTime::fromPicoseconds(Integer(c));
  const NominalDiffTime nd = NominalDiffTime::fromPicoseconds(Integer(a));
  switch (which) {
    case 0: check(format, day); break;
    case 1: check(format, Month(Integer(a))); break;
    case 2: check(format, toEnum<DayOfWeek>(Int(Word64(a) % 7))); break;
    case 3: check(format, tod); break;
    case 4: check(format, LocalTime(day, tod)); break;
    case 5: check(format, zone); break;
    case 6: check(format, ZonedTime(LocalTime(day, tod), zone)); break;
    case 7: check(format, UTCTime(day, DiffTime::fromPicoseconds(Integer(Int(u % 86401000000000000ULL))))); break;
    case 8: check(format, ModJulianDate(Rational(Integer(a), Integer(c == 0 ? 1 : c)))); break;
    case 9: check(format, nd); break;
    case 10: check(format, dt); break;
    case 11: check(format, CalendarDiffDays(Integer(a), Integer(c))); break;
    default: check(format, CalendarDiffTime(Integer(a), nd)); break;
  }
  return 0;
}
