// Where each interface of a calendar day becomes usable: the day's header
// declares them, and the interface's own header, included beside it, brings
// the definitions (the text form from Text/Show.hpp, the reflection from
// Data/Data.hpp, deep evaluation from Control/DeepSeq.hpp; a result that is
// a list needs Data/List.hpp). Compiled as a unit of its own (no batch), so
// no other test's includes help it.
#include <gtest/gtest.h>

#include "strata/Control/DeepSeq.hpp"
#include "strata/Data/Data.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Text/Show.hpp"

namespace {
using namespace strata;
using namespace strata::time;

TEST(VisibleWithTheInterface, ADayAndItsDuration) {
  Day d = fromGregorian(2024, 2, 30);
  EXPECT_EQ(show(d), "2024-02-29");
  String s;
  showsPrec(11, d, s);
  EXPECT_EQ(s, "2024-02-29");  // never parenthesised
  EXPECT_EQ(show(diffGregorianDurationClip(fromGregorian(2024, 4, 1), d)), "P1M3D");
  EXPECT_EQ(show(sappend(calendarYear, calendarMonth)), "P13M0D");

  EXPECT_EQ(showConstr(toConstr(d)), "ModifiedJulianDay");
  EXPECT_EQ(dataTypeName(dataTypeOf(d)), "Data.Time.Calendar.Days.Day");
  rnf(d);

  List<Day> week = Enum<Day>::enumFromTo(d, addDays(6, d));
  EXPECT_EQ(length(week), 7);
  EXPECT_EQ(show(week), "[2024-02-29,2024-03-01,2024-03-02,2024-03-03,2024-03-04,2024-03-05,2024-03-06]");
  EXPECT_EQ(length(periodAllDays(Integer(2024))), 366);
}
}  // namespace
