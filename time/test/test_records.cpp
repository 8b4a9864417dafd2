// The interface records of every type of the time library, as generic code
// finds them: what each type implements and, for a few interfaces it is
// known to lack, that the trait says no. Compile-time only.
#include <concepts>

#include "strata/Control/DeepSeq.hpp"
#include "strata/Data/Data.hpp"
#include "strata/Data/Enum.hpp"
#include "strata/Data/Functor.hpp"
#include "strata/Data/Ix.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Data/Semigroup.hpp"
#include "strata/Data/Time/Calendar/CalendarDiffDays.hpp"
#include "strata/Data/Time/Calendar/Days.hpp"
#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Calendar/Month.hpp"
#include "strata/Data/Time/Calendar/Private.hpp"
#include "strata/Data/Time/Calendar/Quarter.hpp"
#include "strata/Data/Time/Calendar/Week.hpp"
#include "strata/Data/Time/Calendar/WeekDate.hpp"
#include "strata/Data/Time/Clock.hpp"
#include "strata/Data/Time/Format.hpp"
#include "strata/Data/Time/Format/ISO8601.hpp"
#include "strata/Data/Time/Format/Locale.hpp"
#include "strata/Data/Time/Format/Parse.hpp"
#include "strata/Data/Time/LocalTime.hpp"
#include "strata/Data/Typeable.hpp"
#include "strata/Foreign/Storable.hpp"
#include "strata/Kiln/Generics.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"

namespace test_records {

using namespace strata;
using namespace strata::time;
using generics::IsGeneric;

// The text form, reflection and deep evaluation most types share.
template <class T>
constexpr bool shownReflected = IsShow<T> && IsData<T> && IsNFData<T>;
// The letters of the % language in both directions.
template <class T>
constexpr bool formatsAndParses = IsFormatTime<T> && IsParseTime<T>;

// ---- calendar dates --------------------------------------------------------

static_assert(std::totally_ordered<Day> && IsEnum<Day> && IsIx<Day> && shownReflected<Day> && IsDayPeriod<Day>);
static_assert(IsRead<Day> && formatsAndParses<Day> && IsISO8601<Day>);
static_assert(!IsBounded<Day> && !IsSemigroup<Day>);

static_assert(IsDayPeriod<Integer>);  // a Gregorian year
static_assert(IsShowPadded<Int> && IsShowPadded<Integer>);
static_assert(!IsShowPadded<Int32> && !IsShowPadded<Word> && !IsShowPadded<Pico>);
// No equality, ordering or text form of its own.
static_assert(!std::equality_comparable<PadOption> && !IsShow<PadOption>);

// Exactly equality, ordering, text form, parser, reflection, index ranges,
// enumeration and deep evaluation, and a run-time representation.
static_assert(std::totally_ordered<DayOfWeek> && IsShow<DayOfWeek> && IsRead<DayOfWeek> && IsData<DayOfWeek>);
static_assert(IsIx<DayOfWeek> && IsEnum<DayOfWeek> && IsNFData<DayOfWeek> && IsTypeable<DayOfWeek>);
static_assert(!IsBounded<DayOfWeek> && !IsGeneric<DayOfWeek>);
static_assert(IsFormatTime<DayOfWeek> && !IsParseTime<DayOfWeek> && !IsISO8601<DayOfWeek>);

// Equality and a run-time representation only (deep evaluation, as every
// enumeration, is no record of its own).
static_assert(std::equality_comparable<FirstWeekType> && IsTypeable<FirstWeekType>);
static_assert(!std::totally_ordered<FirstWeekType> && !IsShow<FirstWeekType> && !IsRead<FirstWeekType>);
static_assert(!IsEnum<FirstWeekType> && !IsBounded<FirstWeekType> && !IsIx<FirstWeekType>);
static_assert(!IsData<FirstWeekType> && !IsGeneric<FirstWeekType>);

static_assert(std::equality_comparable<CalendarDiffDays> && shownReflected<CalendarDiffDays>);
static_assert(IsSemigroup<CalendarDiffDays> && IsMonoid<CalendarDiffDays>);
static_assert(formatsAndParses<CalendarDiffDays> && IsISO8601<CalendarDiffDays>);
static_assert(!std::totally_ordered<CalendarDiffDays> && !IsRead<CalendarDiffDays>);

static_assert(std::totally_ordered<Month> && IsRead<Month> && IsEnum<Month> && IsIx<Month> && shownReflected<Month>);
static_assert(IsDayPeriod<Month> && formatsAndParses<Month>);
static_assert(!IsBounded<Month> && !IsISO8601<Month>);

static_assert(std::totally_ordered<QuarterOfYear> && IsRead<QuarterOfYear> && shownReflected<QuarterOfYear>);
static_assert(IsEnum<QuarterOfYear> && IsBounded<QuarterOfYear> && IsIx<QuarterOfYear>);
static_assert(!IsFormatTime<QuarterOfYear> && !IsParseTime<QuarterOfYear>);

static_assert(std::totally_ordered<Quarter> && IsRead<Quarter> && shownReflected<Quarter>);
static_assert(IsEnum<Quarter> && IsIx<Quarter> && IsDayPeriod<Quarter>);
static_assert(!IsBounded<Quarter> && !IsFormatTime<Quarter> && !IsParseTime<Quarter>);

// ---- clocks, zones and local time ---------------------------------------------

template <class D>
constexpr bool durationRecords = std::totally_ordered<D> && IsEnum<D> && IsRead<D> && shownReflected<D> &&
                                 formatsAndParses<D> && !IsBounded<D> && !IsIx<D> && !IsISO8601<D> &&
                                 !IsSemigroup<D>;
static_assert(durationRecords<DiffTime> && durationRecords<NominalDiffTime>);

static_assert(std::totally_ordered<UTCTime> && shownReflected<UTCTime> && IsRead<UTCTime>);
static_assert(formatsAndParses<UTCTime> && IsISO8601<UTCTime> && !IsEnum<UTCTime>);

static_assert(std::totally_ordered<SystemTime> && shownReflected<SystemTime>);
static_assert(!IsRead<SystemTime> && !IsFormatTime<SystemTime> && !IsParseTime<SystemTime>);

// The operating system's records: Storable and nothing else.
template <class R>
constexpr bool storableOnly = IsStorable<R> && !std::equality_comparable<R> && !IsShow<R> && !IsData<R> &&
                              !IsNFData<R>;
static_assert(storableOnly<CTimespec> && storableOnly<CTimeval>);

static_assert(std::totally_ordered<AbsoluteTime> && shownReflected<AbsoluteTime>);
static_assert(!IsRead<AbsoluteTime> && !IsFormatTime<AbsoluteTime> && !IsParseTime<AbsoluteTime>);

static_assert(std::totally_ordered<UniversalTime> && shownReflected<UniversalTime> && IsRead<UniversalTime>);
static_assert(formatsAndParses<UniversalTime> && !IsISO8601<UniversalTime>);

static_assert(std::totally_ordered<TimeZone> && shownReflected<TimeZone> && IsRead<TimeZone>);
static_assert(formatsAndParses<TimeZone> && IsISO8601<TimeZone>);

static_assert(std::totally_ordered<TimeOfDay> && shownReflected<TimeOfDay> && IsRead<TimeOfDay>);
static_assert(formatsAndParses<TimeOfDay> && IsISO8601<TimeOfDay>);

static_assert(std::totally_ordered<LocalTime> && shownReflected<LocalTime> && IsRead<LocalTime>);
static_assert(formatsAndParses<LocalTime> && IsISO8601<LocalTime>);

// Neither equality nor order, in any library.
static_assert(shownReflected<ZonedTime> && IsRead<ZonedTime> && formatsAndParses<ZonedTime> && IsISO8601<ZonedTime>);
static_assert(!std::equality_comparable<ZonedTime> && !std::totally_ordered<ZonedTime>);

static_assert(std::equality_comparable<CalendarDiffTime> && shownReflected<CalendarDiffTime>);
static_assert(IsSemigroup<CalendarDiffTime> && IsMonoid<CalendarDiffTime>);
static_assert(formatsAndParses<CalendarDiffTime> && IsISO8601<CalendarDiffTime>);
static_assert(!std::totally_ordered<CalendarDiffTime> && !IsRead<CalendarDiffTime>);

// ---- formatting and parsing ------------------------------------------------------

static_assert(std::totally_ordered<TimeLocale> && IsShow<TimeLocale>);

// Format is the one implementation of the format-description interfaces; it
// prints what it reads, so it maps in both directions and is no Functor.
static_assert(IsIsoVariant<TyFormat> && IsProductish<TyFormat> && IsSummish<TyFormat>);
static_assert(!IsFunctor<TyFormat> && !IsIsoVariant<TyMaybe>);

}  // namespace test_records
