// The interface records of the legacy locale, as generic code finds them:
// compared, ordered and shown, and nothing more (no reader, no reflection,
// no combination). Every interface header is included first, so a record
// missing or extra shows.
#include <concepts>

#include "strata/Control/DeepSeq.hpp"
#include "strata/Data/Data.hpp"
#include "strata/Fwd/Semigroup.hpp"
#include "strata/System/Locale.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"

namespace test_calendarwords_records {

using namespace strata;
using calendarwords::TimeLocale;

static_assert(std::equality_comparable<TimeLocale> && std::totally_ordered<TimeLocale> && IsShow<TimeLocale>);
static_assert(!IsRead<TimeLocale> && !IsData<TimeLocale> && !IsSemigroup<TimeLocale>);

}  // namespace test_calendarwords_records
