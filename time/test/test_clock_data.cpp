/*
 * Checks the reflection and deep evaluation of the clock and local-time types. The tests first
 * compare the description of a type and its constructor, then query fields, rebuild values through
 * a function applied to their fields, and finally make values from a constructor alone. Recursive
 * helpers carry these one-level operations down to the integers inside. The sample values below
 * are constants that the tests share and only read.
 */
#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Clock/Internal/UniversalTime.hpp"
#include "strata/Data/Time/Clock/TAI.hpp"
#include "strata/Data/Time/LocalTime/Internal/CalendarDiffTime.hpp"
#include "strata/Data/Time/LocalTime/Internal/ZonedTime.hpp"
#include "strata/Data/Data.hpp"
#include "strata/Control/DeepSeq.hpp"

using namespace strata;
using namespace strata::time;

namespace test_clock_data {

// These constants build on one another: local needs day and tod, and zoned needs local and zone.
// Objects at namespace scope in one file are initialised in the order they are written, so that
// order must be kept.
const Day day = fromGregorian(2024, 3, 1);
// The seconds are a raw count of 10^-12 units, so this is 12:34:56.5.
const TimeOfDay tod(12, 34, MkFixed<E12>(Integer(56500000000000LL)));
const LocalTime local(day, tod);
const TimeZone zone(330, true, "IST");
const ZonedTime zoned(local, zone);
// 45296 seconds is 12:34:56, that is 43200 + 2040 + 56, without the half second that tod has.
const UTCTime instant(day, picosecondsToDiffTime(Integer(45296) * Integer(picosPerSecond)));

// Takes for granted that the type has exactly one constructor and that it is written prefix, so it
// does not suit Rational, which has an infix one. The fields argument lists labels, so it is empty
// for a constructor whose fields have none. The trace adds the type name to a failure, since the
// checks are shared by all callers.
template <class T>
void expectDescription(const T& x, const char* type, const char* con, std::vector<String> fields) {
  SCOPED_TRACE(type);
  Constr c = toConstr(x);
  EXPECT_EQ(dataTypeName(dataTypeOf(x)), type);
  EXPECT_EQ(showConstr(c), con);
  EXPECT_EQ(constrFields(c), fields);
  // Constructor indices start at 1, unlike the field positions taken by gmapQi, which start at 0.
  EXPECT_EQ(constrIndex(c), 1);
  EXPECT_EQ(constrFixity(c), Fixity::Prefix);
  EXPECT_EQ(maxConstrIndex(dataTypeOf(x)), 1);
  EXPECT_EQ(constrType(c), dataTypeOf(x));
}

TEST(ClockReflection, Descriptions) {
  // Type names are qualified by module and constructor names are bare. The empty list means no
  // labels, not no fields: a DiffTime still has one field, as the field tests show.
  expectDescription(secondsToDiffTime(3), "Data.Time.Clock.Internal.DiffTime.DiffTime", "MkDiffTime", {});
  expectDescription(nominalDay, "Data.Time.Clock.Internal.NominalDiffTime.NominalDiffTime",
                    "MkNominalDiffTime", {});
  expectDescription(instant, "Data.Time.Clock.Internal.UTCTime.UTCTime", "UTCTime",
                    {"utctDay", "utctDayTime"});
  expectDescription(tod, "Data.Time.LocalTime.Internal.TimeOfDay.TimeOfDay", "TimeOfDay",
                    {"todHour", "todMin", "todSec"});
  expectDescription(local, "Data.Time.LocalTime.Internal.LocalTime.LocalTime", "LocalTime",
                    {"localDay", "localTimeOfDay"});
  expectDescription(zoned, "Data.Time.LocalTime.Internal.ZonedTime.ZonedTime", "ZonedTime",
                    {"zonedTimeToLocalTime", "zonedTimeZone"});
  expectDescription(ModJulianDate(Rational(1, 2)), "Data.Time.Clock.Internal.UniversalTime.UniversalTime",
                    "ModJulianDate", {"getModJulianDate"});
  expectDescription(taiEpoch, "Data.Time.Clock.Internal.AbsoluteTime.AbsoluteTime", "MkAbsoluteTime", {});
  expectDescription(CalendarDiffTime(Integer(2), nominalDay),
                    "Data.Time.LocalTime.Internal.CalendarDiffTime.CalendarDiffTime", "CalendarDiffTime",
                    {"ctMonths", "ctTime"});
}

TEST(ClockReflection, NumericFieldTypes) {
  Pico p = MkFixed<E12>(Integer(1500000000000LL));
  EXPECT_EQ(dataTypeName(dataTypeOf(p)), "Data.Fixed.Fixed");
  EXPECT_EQ(showConstr(toConstr(p)), "MkFixed");
  // The single field is the raw count of picoseconds, not the number of seconds.
  EXPECT_EQ(gmapQi<Integer>(0, [](const Integer& n) { return n; }, p), Integer(1500000000000LL));

  Constr r = toConstr(Rational(-3, 4));
  EXPECT_EQ(showConstr(r), ":%");
  EXPECT_EQ(constrFixity(r), Fixity::Infix);
  auto asInteger = [](const Integer& n) { return n; };
  // The fields are seen after normalisation: 6/-8 is reduced by 2 and its sign moves to the
  // numerator, giving -3 and 4. A function that takes just Integer is enough because both fields
  // have that type.
  List<Integer> parts = gmapQ<Integer>(asInteger, Rational(6, -8));
  EXPECT_EQ(std::vector<Integer>(parts.begin(), parts.end()), (std::vector<Integer>{Integer(-3), Integer(4)}));
}

// The constructor names of the fields, one level down.
std::vector<String> fieldConstrs(const auto& x) {
  // The lambda is generic because gmapQ calls it with a different type for each field.
  List<String> names = gmapQ<String>([](const auto& f) { return showConstr(toConstr(f)); }, x);
  return std::vector<String>(names.begin(), names.end());
}

TEST(ClockReflection, FieldsInDeclarationOrder) {
  EXPECT_EQ(fieldConstrs(secondsToDiffTime(1)), (std::vector<String>{"MkFixed"}));
  EXPECT_EQ(fieldConstrs(instant), (std::vector<String>{"ModifiedJulianDay", "MkDiffTime"}));
  // A number counts as its own constructor, so hour and minute appear as their digits, while the
  // seconds stop at the wrapper because the query does not go deeper.
  EXPECT_EQ(fieldConstrs(tod), (std::vector<String>{"12", "34", "MkFixed"}));
  EXPECT_EQ(fieldConstrs(local), (std::vector<String>{"ModifiedJulianDay", "TimeOfDay"}));
  EXPECT_EQ(fieldConstrs(zoned), (std::vector<String>{"LocalTime", "TimeZone"}));
  EXPECT_EQ(fieldConstrs(ModJulianDate(Rational(1, 2))), (std::vector<String>{":%"}));
  EXPECT_EQ(fieldConstrs(addAbsoluteTime(secondsToDiffTime(5), taiEpoch)), (std::vector<String>{"MkDiffTime"}));
  EXPECT_EQ(fieldConstrs(CalendarDiffTime(Integer(-7), nominalDay)),
            (std::vector<String>{"-7", "MkNominalDiffTime"}));

  auto shown = [](const auto& f) { return show(f); };
  EXPECT_EQ(gmapQi<String>(1, shown, instant), "45296s");
  // UTCTime has fields 0 and 1, so position 2 is past the end and raises an error; a
  // NominalDiffTime has one field, so 1 is already too far.
  EXPECT_THROW(gmapQi<String>(2, shown, instant), ErrorCall);
  EXPECT_THROW(gmapQi<String>(1, shown, nominalDay), ErrorCall);
}

// The unbounded integers anywhere inside a value, found through the
// reflection of every field type.
template <class T>
std::vector<Integer> integersIn(const T& x) {
  // An Integer ends the recursion by returning itself. Anything else gathers the results of its
  // fields in declaration order, and a value with no Integer inside gives an empty vector.
  if constexpr (std::is_same_v<T, Integer>) {
    return {x};
  } else {
    std::vector<Integer> out;
    for (const auto& part : gmapQ<std::vector<Integer>>([](const auto& f) { return integersIn(f); }, x))
      out.insert(out.end(), part.begin(), part.end());
    return out;
  }
}

TEST(ClockReflection, DeepTraversalReachesEveryCount) {
  Integer mjd = toModifiedJulianDay(day);
  EXPECT_EQ(integersIn(instant), (std::vector<Integer>{mjd, Integer(45296) * Integer(picosPerSecond)}));
  // Two numbers come back for the whole zoned time. Hour, minute and zone offset are fixed-width
  // Int, a different type from Integer, and so add nothing.
  EXPECT_EQ(integersIn(zoned), (std::vector<Integer>{mjd, Integer(56500000000000LL)}));
  // 117699/2 is already in lowest terms, so both parts come back as written.
  EXPECT_EQ(integersIn(ModJulianDate(Rational(117699, 2))), (std::vector<Integer>{Integer(117699), Integer(2)}));
  EXPECT_EQ(integersIn(CalendarDiffTime(Integer(3), nominalDay)),
            (std::vector<Integer>{Integer(3), Integer(86400) * Integer(picosPerSecond)}));
}

// Adds one to every unbounded integer it is given, leaves other fields alone.
struct BumpIntegers {
  // The branch is picked at compile time from the field's type. Integer is tested first so that a
  // count is raised rather than handed on to gmapT, which would call this object on its fields.
  // The result has the argument's type, as a rebuild needs.
  template <class F>
  F operator()(const F& f) const {
    if constexpr (std::is_same_v<F, Integer>) {
      return f + 1;
    } else if constexpr (IsData<F>) {
      return gmapT(*this, f);
    } else {
      return f;
    }
  }
};

TEST(ClockReflection, RebuildsThroughTheConstructor) {
  auto same = [](const auto& f) { return f; };
  EXPECT_EQ(gmapT(same, instant), instant);
  // The rebuilt zoned time is compared through its two parts.
  EXPECT_EQ(gmapT(same, zoned).zonedTimeToLocalTime, local);
  EXPECT_EQ(gmapT(same, zoned).zonedTimeZone, zone);
  EXPECT_EQ(gmapT(same, taiEpoch), taiEpoch);

  // The unit is the picosecond, so adding one to 2 seconds gives 2000000000001.
  EXPECT_EQ(BumpIntegers{}(secondsToDiffTime(2)), picosecondsToDiffTime(Integer(2000000000001LL)));
  TimeOfDay bumped = BumpIntegers{}(tod);
  EXPECT_EQ(bumped, TimeOfDay(12, 34, MkFixed<E12>(Integer(56500000000001LL))));
  // A rebuilt rational is normalised again: 2/4 becomes 1/2 after (1+1)/(3+1).
  EXPECT_EQ(BumpIntegers{}(ModJulianDate(Rational(1, 3))).getModJulianDate, Rational(1, 2));

  // Rebuilding goes through the rational's own construction, so a zero denominator raises instead
  // of producing a broken value.
  auto zero = [](const Integer&) { return Integer(0); };
  EXPECT_THROW(gmapT(zero, Rational(1, 3)), ArithException);
}

// Makes every field from scratch: 7 for numbers, "x" for text, and any
// other field by its own constructor.
struct Sevens {
  // There is no argument to deduce F from, so callers name the type explicitly. Text and numbers
  // end the recursion; another type is built from its first constructor, with this object called
  // again for each field.
  template <class F>
  F operator()() const {
    if constexpr (std::is_same_v<F, Integer>) {
      return Integer(7);
    } else if constexpr (std::is_integral_v<F>) {
      // Bool is an integral type as well, and bool(7) is true, which is why the zone expected
      // below has true as its second part.
      return F(7);
    } else if constexpr (std::is_same_v<F, String>) {
      return "x";
    } else {
      return fromConstrB<F>(*this, indexConstr(Data<F>::dataTypeOf(), 1));
    }
  }
};

TEST(ClockReflection, BuildsFromTheConstructorAlone) {
  Sevens b;
  Pico seven = MkFixed<E12>(Integer(7));
  // The 7 lands in the innermost count, so the duration is 7 picoseconds, not 7 seconds.
  EXPECT_EQ(b.operator()<DiffTime>(), picosecondsToDiffTime(Integer(7)));
  EXPECT_EQ(b.operator()<UTCTime>(), UTCTime(ModifiedJulianDay(7), picosecondsToDiffTime(Integer(7))));
  ZonedTime z = b.operator()<ZonedTime>();
  EXPECT_EQ(z.zonedTimeToLocalTime, LocalTime(ModifiedJulianDay(7), TimeOfDay(7, 7, seven)));
  EXPECT_EQ(z.zonedTimeZone, TimeZone(7, true, "x"));
  // Numerator and denominator are both 7, and 7/7 normalises to 1.
  EXPECT_EQ(b.operator()<UniversalTime>(), ModJulianDate(Rational(1)));
  EXPECT_EQ(b.operator()<AbsoluteTime>(), addAbsoluteTime(picosecondsToDiffTime(Integer(7)), taiEpoch));
  EXPECT_EQ(b.operator()<CalendarDiffTime>(),
            CalendarDiffTime(Integer(7), NominalDiffTime::fromPicoseconds(Integer(7))));
}

TEST(ClockDeepEvaluation, EveryTypeForces) {
  // These calls have no result to compare; the test passes when they return without raising. The
  // shifted values exceed 64 bits, so the larger integers are forced as well.
  rnf(secondsToDiffTime(Integer(1) << 80));
  rnf(nominalDay);
  rnf(instant);
  rnf(tod);
  rnf(local);
  rnf(zoned);
  rnf(ModJulianDate(Rational(Integer(1) << 90, 7)));
  rnf(taiEpoch);
  rnf(CalendarDiffTime(Integer(1), nominalDay));
  rnf(MkFixed<E12>(Integer(5)));
  // deepseq forces its first argument and hands back the second.
  EXPECT_EQ(deepseq(zoned, 7), 7);
}

}  // namespace test_clock_data
