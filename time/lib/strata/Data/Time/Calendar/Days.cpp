/*
 * Enumerates and indexes days by unwrapping them to their integer counts, handing the work to the
 * Integer instances, and wrapping any resulting list back into days.
 */
#include "strata/Data/Time/Calendar/Days.hpp"

#include "strata/Data/Enum.hpp"
#include "strata/Data/Ix.hpp"
#include "strata/Data/List.hpp"

namespace strata {

namespace {
// The mapping must stay lazy, since enumFrom and enumFromThen pass it lists that never end.
List<time::Day> days(List<Integer> ns) {
  return list::map([](const Integer& n) { return time::Day(n); }, std::move(ns));
}
Bounds<Integer> counts(const Bounds<time::Day>& b) {
  return {b.first.toModifiedJulianDay, b.second.toModifiedJulianDay};
}
}  // namespace

List<time::Day> Enum<time::Day>::enumFrom(const time::Day& a) {
  return days(Enum<Integer>::enumFrom(a.toModifiedJulianDay));
}
List<time::Day> Enum<time::Day>::enumFromThen(const time::Day& a, const time::Day& b) {
  return days(Enum<Integer>::enumFromThen(a.toModifiedJulianDay, b.toModifiedJulianDay));
}
List<time::Day> Enum<time::Day>::enumFromTo(const time::Day& a, const time::Day& e) {
  return days(Enum<Integer>::enumFromTo(a.toModifiedJulianDay, e.toModifiedJulianDay));
}
// The step is b minus a: counts 0, 7 and limit 30 give days 0, 7, 14, 21 and 28.
List<time::Day> Enum<time::Day>::enumFromThenTo(const time::Day& a, const time::Day& b, const time::Day& e) {
  return days(Enum<Integer>::enumFromThenTo(a.toModifiedJulianDay, b.toModifiedJulianDay, e.toModifiedJulianDay));
}

// Both bounds are included; reversed bounds give an empty list.
List<time::Day> Ix<time::Day>::range(const B& b) { return Enum<time::Day>::enumFromTo(b.first, b.second); }
Int Ix<time::Day>::index(const B& b, const time::Day& i) {
  return Ix<Integer>::index(counts(b), i.toModifiedJulianDay);
}
Int Ix<time::Day>::rangeSize(const B& b) { return Ix<Integer>::rangeSize(counts(b)); }
Int Ix<time::Day>::unsafeRangeSize(const B& b) { return Ix<Integer>::unsafeRangeSize(counts(b)); }

}  // namespace strata
