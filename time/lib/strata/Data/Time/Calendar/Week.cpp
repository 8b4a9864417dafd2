/*
 * Finds the weekday of day counts outside the inline fast range, and gives weekdays their text,
 * enumeration and index ranges. Enumeration works on the numbers 1..7 and goes through toEnum or
 * succ, which wrap modulo 7. Ranges and indexes use the declaration positions 0..6 and do not
 * wrap.
 */
#include "strata/Data/Time/Calendar/Week.hpp"

#include "strata/Data/Enum.hpp"
#include "strata/Data/Ix.hpp"
#include "strata/Text/Read.hpp"

namespace strata::time {

DayOfWeek civil::dayOfWeekSlow(const Integer& c) {
  // Both branches floor, so r is 0..6 for negative counts too.
  Int64 r = c.fitsInt64() ? floorMod(c.toInt64Wrap(), 7) : divModSmall(c, 7).second;
  // This is (r + 3) mod 7 without a second division: day 0 gives 3, Wednesday; day 4 gives 0,
  // Sunday; day -1 has r = 6 and gives 2, Tuesday.
  return weekdayOf(r >= 4 ? r - 4 : r + 3);
}

List<Day> weekAllDays(DayOfWeek w, const Day& d) {
  return Enum<Day>::enumFromTo(weekFirstDay(w, d), weekLastDay(w, d));
}

}  // namespace strata::time

namespace strata {

using time::DayOfWeek;

void Show<DayOfWeek>::showsPrec(Int, DayOfWeek w, String& out) {
  // Indexed by the enumerator's value, so the order must match the declaration of DayOfWeek.
  static constexpr const char* names[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                          "Friday", "Saturday", "Sunday"};
  out += names[static_cast<int>(w)];
}

namespace {
List<DayOfWeek> weekdays(List<Int> ns) {
  return list::map([](Int n) { return Enum<DayOfWeek>::toEnum(n); }, std::move(ns));
}

// x, then round the week until y, which ends the list.
List<DayOfWeek> cyclicTo(DayOfWeek x, DayOfWeek y) {
  // Each cell is built on demand. Since succ visits all seven days, y is met within seven
  // elements: Friday to Monday gives Friday, Saturday, Sunday, Monday.
  return List<DayOfWeek>::lazy([x, y]() -> List<DayOfWeek> {
    if (x == y) return List<DayOfWeek>{x};
    return cons(x, cyclicTo(Enum<DayOfWeek>::succ(x), y));
  });
}

// x, then the sequence from y stepping by the numbers' difference, until an
// element after the first equals z.
List<DayOfWeek> thenTo(DayOfWeek x, DayOfWeek y, DayOfWeek z) {
  return List<DayOfWeek>::lazy([x, y, z]() -> List<DayOfWeek> {
    // Only y is tested, so an x equal to z does not end the list. If x equals y and z differs, the
    // step is zero and the list has no end.
    if (y == z) return List<DayOfWeek>{x, y};
    using E = Enum<DayOfWeek>;
    // Monday then Wednesday continues with 2 * 3 - 1 = 5, Friday; toEnum brings numbers outside
    // 1..7 back into the week.
    return cons(x, thenTo(y, E::toEnum(2 * E::fromEnum(y) - E::fromEnum(x)), z));
  });
}
}  // namespace

List<DayOfWeek> Enum<DayOfWeek>::enumFrom(DayOfWeek x) { return weekdays(rangeFrom(fromEnum(x))); }
List<DayOfWeek> Enum<DayOfWeek>::enumFromThen(DayOfWeek x, DayOfWeek y) {
  return weekdays(rangeFromThen(fromEnum(x), fromEnum(y)));
}
List<DayOfWeek> Enum<DayOfWeek>::enumFromTo(DayOfWeek x, DayOfWeek y) { return cyclicTo(x, y); }
List<DayOfWeek> Enum<DayOfWeek>::enumFromThenTo(DayOfWeek x, DayOfWeek y, DayOfWeek z) {
  return thenTo(x, y, z);
}

List<DayOfWeek> Ix<DayOfWeek>::range(const Bounds<DayOfWeek>& b) {
  return list::map([](Int p) { return static_cast<DayOfWeek>(p); },
                   rangeFromTo(pos(b.first), pos(b.second)));
}

ReadPrec<DayOfWeek> Read<DayOfWeek>::readPrec() {
  using time::DayOfWeek;
  return readData<DayOfWeek>({
      readNullary("Monday", DayOfWeek::Monday),
      readNullary("Tuesday", DayOfWeek::Tuesday),
      readNullary("Wednesday", DayOfWeek::Wednesday),
      readNullary("Thursday", DayOfWeek::Thursday),
      readNullary("Friday", DayOfWeek::Friday),
      readNullary("Saturday", DayOfWeek::Saturday),
      readNullary("Sunday", DayOfWeek::Sunday),
  });
}

}  // namespace strata

namespace strata {
Int Ix<time::DayOfWeek>::index(const Bounds<W>& b, W i) {
  // With bounds Tuesday to Friday, Thursday has index 3 - 1 = 2.
  if (inRange(b, i)) return unsafeIndex(b, i);
  hopelessIndexError();
}
ReadPrec<std::vector<time::DayOfWeek>> Read<time::DayOfWeek>::readListPrec() {
  return ReadDefaults<Read<time::DayOfWeek>, time::DayOfWeek>::readListPrec();
}
}  // namespace strata
