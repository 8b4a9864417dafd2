// Direct scanners of the fixed-shape ISO 8601 texts, used as the fast path
// of the whole-text readers. Each reads exactly its pattern at p (advancing
// it) and gives Nothing where it cannot tell; the format's own reader then
// decides, so a scanner may only accept what that reader accepts, with the
// same value.
#pragma once

#include "strata/Data/Time/Format/ISO8601.hpp"

namespace strata::time::detail::iso8601 {

Maybe<Day> scanCalendarDate(FormatExtension fe, const char*& p, const char* e);
Maybe<TimeOfDay> scanTimeOfDay(FormatExtension fe, const char*& p, const char* e);
Maybe<TimeZone> scanOffset(FormatExtension fe, const char*& p, const char* e);

Maybe<Day> wholeCalendarDate(FormatExtension fe, std::string_view text);
Maybe<TimeOfDay> wholeTimeOfDay(FormatExtension fe, std::string_view text);
Maybe<TimeZone> wholeOffset(FormatExtension fe, std::string_view text);
// The default extended forms: date "T" time, then nothing, an offset or "Z".
Maybe<LocalTime> wholeLocalTime(std::string_view text);
Maybe<ZonedTime> wholeZonedTime(std::string_view text);
Maybe<UTCTime> wholeUTCTime(std::string_view text);

}  // namespace strata::time::detail::iso8601

namespace strata::time::detail::iso8601 {
// Direct printers of the default extended forms for the common range (years
// 0 to 9999, no leap second); false leaves the value to the general printer.
bool printUTCTimeDirect(const UTCTime& t, String& out);
bool printLocalTimeDirect(const LocalTime& t, String& out);
}  // namespace strata::time::detail::iso8601
