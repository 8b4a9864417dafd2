// The salted hashes of the time types, as generic code finds them: the
// thirteen types of the hashing table have a Hashable record, and the time
// types the table leaves out have none. The headers of every type are
// included first, so a record missing or extra shows.
#include "strata/Data/Time/Calendar/CalendarDiffDays.hpp"
#include "strata/Data/Time/Calendar/WeekDate.hpp"
#include "strata/Data/Time/Clock/Internal/AbsoluteTime.hpp"
#include "strata/Data/Time/Clock/Internal/SystemTime.hpp"
#include "strata/Data/Time/LocalTime/Internal/CalendarDiffTime.hpp"
#include "strata/Data/Time/LocalTime/Internal/ZonedTime/Values.hpp"
#include "strata/Data/Time/Orphans.hpp"

namespace test_chronoshim_records {

using namespace strata;
using namespace strata::time;
using hashable::IsHashable;

static_assert(IsHashable<Day> && IsHashable<Month> && IsHashable<Quarter> && IsHashable<QuarterOfYear> &&
              IsHashable<DayOfWeek> && IsHashable<UniversalTime> && IsHashable<DiffTime> &&
              IsHashable<NominalDiffTime> && IsHashable<UTCTime> && IsHashable<TimeZone> && IsHashable<TimeOfDay> &&
              IsHashable<LocalTime> && IsHashable<TimeLocale>);
static_assert(!IsHashable<ZonedTime> && !IsHashable<AbsoluteTime> && !IsHashable<SystemTime> &&
              !IsHashable<CalendarDiffDays> && !IsHashable<CalendarDiffTime> && !IsHashable<FirstWeekType>);

}  // namespace test_chronoshim_records
