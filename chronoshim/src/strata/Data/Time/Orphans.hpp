// Hashable implementations for thirteen time types, so that days, months,
// quarters, weekdays, durations, UTC, universal and local times, zones, times
// of day and the formatting locale key hash maps. A compatibility layer:
// neither the interface nor the types are ours, so the implementations exist
// only where this header is included (before any code asks for them).
//
//   #include "Data/Time/Orphans.hpp"
//   Int h = hashable::hash(fromGregorian(2024, 2, 29));
//   Int s = hashable::hashWithSalt(7, time::Monday);   // (7 * P) xor 1
//
// Every hash is hashWithSalt of the default salt. Durations hash as the
// reduced fraction of seconds (1.5 s as 3 then 2); the seconds of a time of
// day as the plain picosecond count.
#pragma once

#include "strata/Data/Hashable/Class.hpp"
#include "strata/Data/Time/Calendar/Days.hpp"
#include "strata/Data/Time/Calendar/Month.hpp"
#include "strata/Data/Time/Calendar/Quarter.hpp"
#include "strata/Data/Time/Calendar/Week.hpp"
#include "strata/Data/Time/Clock.hpp"
#include "strata/Data/Time/Format/Locale.hpp"
#include "strata/Data/Time/LocalTime.hpp"

namespace strata::chronoshim {
// The duration step: the picosecond count as seconds in lowest terms,
// numerator then denominator.
Int hashPicoDuration(Int salt, const Integer& picoseconds);
Int hashTimeZone(Int salt, const time::TimeZone& z);
Int hashTimeLocale(Int salt, const time::TimeLocale& l);

inline Int hashTimeOfDay(Int salt, const time::TimeOfDay& t) {
  return hashable::Hashable<Integer>::hashWithSalt(hashable::hashInt(hashable::hashInt(salt, t.todHour), t.todMin),
                                                   t.todSec.value());
}
}  // namespace strata::chronoshim

namespace strata::chronoshim::detail {
// One hash for every type of one unbounded count: Integer's salted hash.
template <class T, auto Count>
struct CountHash : hashable::HashableDefaults<CountHash<T, Count>, T> {
  static Int hashWithSalt(Int s, const T& x) { return hashable::Hashable<Integer>::hashWithSalt(s, x.*Count); }
};
// An enumeration numbered from 1.
template <class T>
struct NumberHash : hashable::HashableDefaults<NumberHash<T>, T> {
  static Int hashWithSalt(Int s, const T& x) { return hashable::hashInt(s, static_cast<Int>(x) + 1); }
};
template <class T>
struct DurationHash : hashable::HashableDefaults<DurationHash<T>, T> {
  static Int hashWithSalt(Int s, const T& x) { return chronoshim::hashPicoDuration(s, x.pico().value()); }
};
}  // namespace strata::chronoshim::detail

namespace strata::hashable {

template <> struct Hashable<time::Day> : chronoshim::detail::CountHash<time::Day, &time::Day::toModifiedJulianDay> {};
template <> struct Hashable<time::Month> : chronoshim::detail::CountHash<time::Month, &time::Month::count> {};
template <> struct Hashable<time::Quarter> : chronoshim::detail::CountHash<time::Quarter, &time::Quarter::count> {};
template <> struct Hashable<time::QuarterOfYear> : chronoshim::detail::NumberHash<time::QuarterOfYear> {};
template <> struct Hashable<time::DayOfWeek> : chronoshim::detail::NumberHash<time::DayOfWeek> {};
template <> struct Hashable<time::DiffTime> : chronoshim::detail::DurationHash<time::DiffTime> {};
template <> struct Hashable<time::NominalDiffTime> : chronoshim::detail::DurationHash<time::NominalDiffTime> {};

template <>
struct Hashable<time::UniversalTime> : HashableDefaults<Hashable<time::UniversalTime>, time::UniversalTime> {
  static Int hashWithSalt(Int s, const time::UniversalTime& t) {
    return Hashable<Rational>::hashWithSalt(s, t.getModJulianDate);
  }
};

template <>
struct Hashable<time::UTCTime> : HashableDefaults<Hashable<time::UTCTime>, time::UTCTime> {
  static Int hashWithSalt(Int s, const time::UTCTime& t) {
    return chronoshim::hashPicoDuration(Hashable<Integer>::hashWithSalt(s, t.utctDay.toModifiedJulianDay),
                                        t.utctDayTime.pico().value());
  }
};

template <>
struct Hashable<time::TimeZone> : HashableDefaults<Hashable<time::TimeZone>, time::TimeZone> {
  static Int hashWithSalt(Int s, const time::TimeZone& z) { return chronoshim::hashTimeZone(s, z); }
};

template <>
struct Hashable<time::TimeOfDay> : HashableDefaults<Hashable<time::TimeOfDay>, time::TimeOfDay> {
  static Int hashWithSalt(Int s, const time::TimeOfDay& t) { return chronoshim::hashTimeOfDay(s, t); }
};

template <>
struct Hashable<time::LocalTime> : HashableDefaults<Hashable<time::LocalTime>, time::LocalTime> {
  static Int hashWithSalt(Int s, const time::LocalTime& t) {
    return chronoshim::hashTimeOfDay(Hashable<Integer>::hashWithSalt(s, t.localDay.toModifiedJulianDay),
                                     t.localTimeOfDay);
  }
};

template <>
struct Hashable<time::TimeLocale> : HashableDefaults<Hashable<time::TimeLocale>, time::TimeLocale> {
  static Int hashWithSalt(Int s, const time::TimeLocale& l) { return chronoshim::hashTimeLocale(s, l); }
};

}  // namespace strata::hashable
