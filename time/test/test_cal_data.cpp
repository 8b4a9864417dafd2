/*
 * Checks the reflection data and deep evaluation of the calendar types. Type, constructor and
 * field names are compared as exact strings, so renaming one in the library breaks these tests.
 * Fields are then visited through the generic queries, and rnf and deepseq are run on sample
 * values.
 */
#include <gtest/gtest.h>

#include <vector>

#include "strata/Data/Time/Calendar/CalendarDiffDays.hpp"
#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Calendar/Month.hpp"
#include "strata/Data/Time/Calendar/Quarter.hpp"
#include "strata/Data/Time/Calendar/Week.hpp"
#include "strata/Data/Data.hpp"
#include "strata/Control/DeepSeq.hpp"

using namespace strata;
using namespace strata::time;

namespace test_cal_data {

// The index counts constructors from 1, so the default suits types with a single constructor, and
// enumerations pass their own.
template <class T>
void expectDescription(const T& x, const char* type, const char* con, std::vector<String> fields,
                       Int index = 1) {
  Constr c = toConstr(x);
  EXPECT_EQ(dataTypeName(dataTypeOf(x)), type);
  EXPECT_EQ(showConstr(c), con);
  EXPECT_EQ(constrFields(c), fields);
  EXPECT_EQ(constrIndex(c), index);
  EXPECT_EQ(constrFixity(c), Fixity::Prefix);
}

TEST(CalendarReflection, Descriptions) {
  expectDescription(ModifiedJulianDay(3), "Data.Time.Calendar.Days.Day", "ModifiedJulianDay",
                    {"toModifiedJulianDay"});
  expectDescription(CalendarDiffDays(1, 2), "Data.Time.Calendar.CalendarDiffDays.CalendarDiffDays",
                    "CalendarDiffDays", {"cdMonths", "cdDays"});
  // The empty list means that the constructor has no named fields, not that it holds no value.
  expectDescription(MkMonth(5), "Data.Time.Calendar.Month.Month", "MkMonth", {});
  expectDescription(MkQuarter(5), "Data.Time.Calendar.Quarter.Quarter", "MkQuarter", {});
  // Constructors are numbered from Monday, which puts Sunday at 7.
  expectDescription(Sunday, "Data.Time.Calendar.Week.DayOfWeek", "Sunday", {}, 7);
  expectDescription(Q3, "Data.Time.Calendar.Quarter.QuarterOfYear", "Q3", {}, 3);
  EXPECT_EQ(maxConstrIndex(dataTypeOf(Monday)), 7);
}

TEST(CalendarReflection, FieldsAreTheCounts) {
  // The lambda is generic because the queries may hand it fields of different types.
  auto shown = [](const auto& f) { return show(f); };
  std::vector<String> fields;
  for (const String& s : gmapQ<String>(shown, CalendarDiffDays(1, -2))) fields.push_back(s);
  EXPECT_EQ(fields, (std::vector<String>{"1", "-2"}));
  EXPECT_EQ(gmapQi<String>(0, shown, ModifiedJulianDay(-4)), "-4");
  // A Day has one field, at index 0, so index 1 must raise an error.
  EXPECT_THROW(gmapQi<String>(1, shown, ModifiedJulianDay(-4)), ErrorCall);
  EXPECT_TRUE(gmapQ<String>(shown, Monday).null());
}

TEST(CalendarReflection, DeepEvaluation) {
  // These calls have no result to compare and pass by compiling and returning. The first value
  // needs more than 64 bits.
  rnf(ModifiedJulianDay(Integer(1) << 80));
  rnf(CalendarDiffDays(1, 2));
  rnf(YearMonth(2024, 2));
  rnf(YearQuarter(2024, Q2));
  rnf(Friday);
  rnf(Q4);
  EXPECT_EQ(deepseq(MkMonth(3), 42), 42);
}

}  // namespace test_cal_data
