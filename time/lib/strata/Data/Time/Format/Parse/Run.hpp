// parseTimeM and parseTimeOrError for the time types of the library (Day,
// Month, TimeOfDay, LocalTime, TimeZone, ZonedTime, UTCTime, UniversalTime,
// the durations and the calendar differences), whose matching is compiled
// in the library: a unit that parses times with these types compiles no
// parser. Data/Time/Format/Parse.hpp includes this header and gives the
// same two operations for any type with a ParseTime implementation, with
// the ReadP forms and the time types' readers; where it is included its
// forms are chosen (more constrained), and the match is compiled in the
// unit, where it inlines (the call into the library costs a tenth of a
// UTCTime parse).
//
//   Maybe<UTCTime> t = parseTimeM<TyMaybe, UTCTime>(true, defaultTimeLocale(), "%FT%TZ", "2024-02-29T13:45:30Z");
#pragma once

#include <string_view>
#include <type_traits>
#include <utility>

#include "strata/Data/Time/Calendar/CalendarDiffDays.hpp"
#include "strata/Data/Time/Calendar/Days/Values.hpp"
#include "strata/Data/Time/Calendar/Month/Values.hpp"
#include "strata/Data/Time/Clock/Internal/DiffTime.hpp"
#include "strata/Data/Time/Clock/Internal/NominalDiffTime.hpp"
#include "strata/Data/Time/Clock/Internal/UTCTime.hpp"
#include "strata/Data/Time/Clock/Internal/UniversalTime.hpp"
#include "strata/Data/Time/Format/Locale/Values.hpp"
#include "strata/Data/Time/LocalTime/Internal/CalendarDiffTime.hpp"
#include "strata/Data/Time/LocalTime/Internal/LocalTime/Values.hpp"
#include "strata/Data/Time/LocalTime/Internal/TimeOfDay.hpp"
#include "strata/Data/Time/LocalTime/Internal/TimeZone.hpp"
#include "strata/Data/Time/LocalTime/Internal/ZonedTime/Values.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/TyCon.hpp"

namespace strata {
template <class F>
struct Applicative;  // Control/Applicative.hpp
template <class F>
struct MonadFail;  // Control/Monad.hpp
}  // namespace strata

namespace strata::time {

namespace detail::parse {
// The types whose whole-input match and build are compiled in the library.
template <class T>
inline constexpr bool compiledParse = false;
template <class T>
concept CompiledParse = compiledParse<T>;

// "<who>: no parse of " / "<who>: multiple parses of " and the quoted input.
String noParseText(std::string_view who, std::string_view input);
String multipleParsesText(std::string_view who, std::string_view input);
inline constexpr std::string_view cannotConstruct = "parseTimeM: cannot construct";

// The types, for X(T) of each: the declarations here, the definitions in
// the library.
#define STRATA_TIME_COMPILED_PARSE_TYPES(X) \
  X(Day) X(Month) X(TimeOfDay) X(LocalTime) X(TimeZone) X(ZonedTime) X(UTCTime) X(UniversalTime) \
  X(NominalDiffTime) X(DiffTime) X(CalendarDiffDays) X(CalendarDiffTime)

// Matches the whole input and builds v from the one match (Nothing when its
// pairs build nothing); the failure text for `who` when there is no one match.
// parseMaybeCompiled is parseTimeM into Maybe whole, so that a unit parsing
// into Maybe instantiates neither the failure text's Maybe nor its moves.
#define STRATA_TIME_COMPILED_PARSE(T)                                                                         \
  template <>                                                                                                 \
  inline constexpr bool compiledParse<T> = true;                                                              \
  [[gnu::visibility("default")]] Maybe<String> matchAndBuildCompiled(                                        \
      std::string_view who, const TimeLocale& l, std::string_view format, bool acceptWS, std::string_view input, \
      Maybe<T>& v);                                                                                           \
  [[gnu::visibility("default")]] Maybe<T> parseMaybeCompiled(std::type_identity<T>, const TimeLocale& l,      \
                                                             std::string_view format, bool acceptWS,          \
                                                             std::string_view input);
STRATA_TIME_COMPILED_PARSE_TYPES(STRATA_TIME_COMPILED_PARSE)
#undef STRATA_TIME_COMPILED_PARSE
}  // namespace detail::parse

namespace detail::parse {
// The result of a match and build: the failure text through fail_ of M,
// "parseTimeM: cannot construct" when v is empty, v otherwise.
// M is not Maybe (which fails as Nothing, without the monad interface): it
// takes its MonadFail, whose header the unit includes.
template <class M, class T>
App<M, T> builtOrFail(Maybe<String> failed, Maybe<T>& v) {
  if (failed) return MonadFail<M>::template fail_<T>(std::move(*failed));
  if (!v) return MonadFail<M>::template fail_<T>(String(cannotConstruct));
  return Applicative<M>::template pure<T>(std::move(*v));
}
// The same, raising ErrorCall with the failure text, or "parseTimeOrError:
// no parse of ..." when v is empty.
template <class T>
T builtOrError(Maybe<String> failed, Maybe<T>& v, std::string_view input) {
  if (failed) error(std::move(*failed));
  if (!v) error(noParseText("parseTimeOrError", input));
  return std::move(*v);
}
}  // namespace detail::parse

// One value from one input: fails (fail_ of M) with "parseTimeM: no parse
// of ..." / "parseTimeM: multiple parses of ..." and the quoted input, or
// "parseTimeM: cannot construct" when the one match builds nothing. M is
// TyMaybe or a monad whose MonadFail the unit includes (Control/Monad.hpp).
template <class M, class T>
  requires detail::parse::CompiledParse<T>
App<M, T> parseTimeM(bool acceptWS, const TimeLocale& l, std::string_view format, std::string_view input) {
  if constexpr (std::is_same_v<M, TyMaybe>) {
    return detail::parse::parseMaybeCompiled(std::type_identity<T>{}, l, format, acceptWS, input);
  } else {
    Maybe<T> v;
    Maybe<String> failed = detail::parse::matchAndBuildCompiled("parseTimeM", l, format, acceptWS, input, v);
    return detail::parse::builtOrFail<M>(std::move(failed), v);
  }
}

// The value, or ErrorCall "parseTimeOrError: no parse of ..." (no complete
// parse, or pairs that build nothing) / "parseTimeOrError: multiple parses of ...".
template <class T>
  requires detail::parse::CompiledParse<T>
T parseTimeOrError(bool acceptWS, const TimeLocale& l, std::string_view format, std::string_view input) {
  Maybe<T> v;
  Maybe<String> failed = detail::parse::matchAndBuildCompiled("parseTimeOrError", l, format, acceptWS, input, v);
  return detail::parse::builtOrError(std::move(failed), v, input);
}

}  // namespace strata::time
