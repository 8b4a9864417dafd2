/*
 * Folds durations, time zones and locales into a salted hash. Each step takes the previous result
 * as its salt, so reordering the fields changes the hash values.
 */
#include "strata/Data/Time/Orphans.hpp"

namespace strata::chronoshim {

using hashable::Hashable;
using hashable::hashInt;

// A quarter second is 250000000000 picoseconds, which reduces to 1 / 4, so 1 and then 4 are
// hashed.
Int hashPicoDuration(Int salt, const Integer& t) {
  // One gcd and two exact divisions; zero becomes 0 / 1.
  return Hashable<Rational>::hashWithSalt(salt, Rational(t, Integer(1000000000000)));
}

Int hashTimeZone(Int s, const time::TimeZone& z) {
  return Hashable<String>::hashWithSalt(hashInt(hashInt(s, z.timeZoneMinutes), z.timeZoneSummerOnly ? 1 : 0),
                                        z.timeZoneName);
}

namespace {
// The list step: each element in order, then the element count.
template <class A, class Step>
Int hashElements(Int s, const std::vector<A>& xs, Step step) {
  for (const A& x : xs) s = step(s, x);
  // The count marks where a list ends: without it, moving the last weekday to the front of the
  // months would leave the hash unchanged.
  return hashInt(s, static_cast<Int>(xs.size()));
}
Int hashNames(Int s, const std::pair<String, String>& p) {
  return Hashable<String>::hashWithSalt(Hashable<String>::hashWithSalt(s, p.first), p.second);
}
}  // namespace

Int hashTimeLocale(Int s, const time::TimeLocale& l) {
  s = hashElements(s, l.wDays, hashNames);
  s = hashElements(s, l.months, hashNames);
  s = hashNames(s, l.amPm);
  for (const String* f : {&l.dateTimeFmt, &l.dateFmt, &l.timeFmt, &l.time12Fmt})
    s = Hashable<String>::hashWithSalt(s, *f);
  return hashElements(s, l.knownTimeZones, hashTimeZone);
}

}  // namespace strata::chronoshim
