// Parsing formatted times: the entry points that run the specifier matcher
// on an input, decide what may be left over, count the parses and build the
// value; and the text-form readers (Read) of Day, TimeOfDay, LocalTime,
// TimeZone, ZonedTime, UTCTime and UniversalTime. An input that matches in
// two ways is ambiguous and fails; the failure texts end with the quoted input.
//
//   Maybe<Day> d = parseTimeM<TyMaybe, Day>(false, defaultTimeLocale(), "%Y-%m-%d", "2024-02-05");
//   UTCTime t = parseTimeOrError<UTCTime>(true, defaultTimeLocale(), "%FT%T", " 2024-02-05T10:20:30");
//   auto rs = readSTime<TimeOfDay>(false, defaultTimeLocale(), "%-H", "12:30");  // two readings
#pragma once

#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "strata/Data/Time/Format/Locale.hpp"
#include "strata/Data/Time/Format/Parse/Class.hpp"
#include "strata/Data/Time/Format/Parse/Instances.hpp"
#include "strata/Data/Time/Format/Parse/Run.hpp"
#include "strata/Control/Monad.hpp"
#include "strata/Text/Read.hpp"

namespace strata::time {

namespace detail::parse {
// Runs the matcher p of parseSpecifiers over the whole input: leading white
// space as readPSpecifiers allows it, the rest empty, or white space when
// acceptWS. Stops at the second complete parse; on One appends its pairs.
Outcome matchWhole(const readp::ReadP<SpecifierPairs>& p, bool acceptWS, std::string_view input,
                   SpecifierPairs& out);
// The same on the parser machine, for every kind of letter reader.
Outcome matchWholeByMachine(const readp::ReadP<SpecifierPairs>& p, bool acceptWS, std::string_view input,
                            SpecifierPairs& out);
// matchWhole of parseSpecifiers<T>(l, format), the parser built or found once.
template <class T>
Outcome matchWholeFormat(const TimeLocale& l, std::string_view format, bool acceptWS, std::string_view input,
                         SpecifierPairs& out) {
  Maybe<readp::ReadP<SpecifierPairs>> p;
  if (Maybe<Outcome> r = matchFormat(letterSourceOf<T>(), l, format, acceptWS, input, out, p)) return *r;
  return matchWholeByMachine(*p, acceptWS, input, out);
}
// White space skipped first, unless then nothing reads: p alone.
readp::ReadP<SpecifierPairs> afterLeadingSpace(readp::ReadP<SpecifierPairs> p);
// The same choice, made by what the matcher p reads, for run: p without the
// branches that cannot build a value.
readp::ReadP<SpecifierPairs> afterLeadingSpace(readp::ReadP<SpecifierPairs> p, readp::ReadP<SpecifierPairs> run);
// Matches the whole input into out; the failure text for `who` unless
// there was exactly one complete match.
template <class T>
Maybe<String> matchOne(std::string_view who, const TimeLocale& l, std::string_view format, bool acceptWS,
                       std::string_view input, SpecifierPairs& out) {
  switch (matchWholeFormat<T>(l, format, acceptWS, input, out)) {
    case Outcome::One: return Nothing;
    case Outcome::None: return noParseText(who, input);
    case Outcome::Multiple: break;
  }
  return multipleParsesText(who, input);
}
// The whole-input match of format into views, the parser machine last.
Outcome matchWholeViews(const LetterSource& src, const TimeLocale& l, std::string_view format, bool acceptWS,
                        std::string_view input, PairViews& out);
// Matches the whole input and builds v from the one match (Nothing when its
// pairs build nothing); the failure text for `who` when there is no one match.
template <class T>
Maybe<String> matchAndBuild(std::string_view who, const TimeLocale& l, std::string_view format, bool acceptWS,
                            std::string_view input, Maybe<T>& v) {
  if constexpr (BuildsFromViews<T>) {
    if (Maybe<Outcome> r = parsePlain(std::type_identity<T>(), l, format, acceptWS, input, v)) {
      if (*r == Outcome::One) return Nothing;
      return noParseText(who, input);
    }
    PairViews pairs;
    switch (matchWholeViews(letterSourceOf<T>(), l, format, acceptWS, input, pairs)) {
      case Outcome::One: break;
      case Outcome::None: return noParseText(who, input);
      case Outcome::Multiple: return multipleParsesText(who, input);
    }
    v = buildFromViews(std::type_identity<T>(), l, pairs.view());
  } else {
    SpecifierPairs pairs;
    if (auto failed = matchOne<T>(who, l, format, acceptWS, input, pairs)) return failed;
    v = ParseTime<T>::buildTime(l, pairs);
  }
  return Nothing;
}
// The locale kept by a parser: the default locale by reference, others copied.
std::shared_ptr<const TimeLocale> keepLocale(const TimeLocale& l);
}  // namespace detail::parse

// The matcher, with leading white space allowed when acceptWS.
template <class T>
  requires IsParseTime<T>
readp::ReadP<SpecifierPairs> readPSpecifiers(bool acceptWS, const TimeLocale& l, std::string_view format) {
  auto p = parseSpecifiers<T>(l, format);
  if (!acceptWS) return p;
  return detail::parse::afterLeadingSpace(std::move(p));
}

namespace detail::parse {
// readPSpecifiers less the branches whose digit texts T's builder refuses by
// range: what readPTime builds from, with the same readings once built.
template <class T>
readp::ReadP<SpecifierPairs> buildableSpecifiers(bool acceptWS, const TimeLocale& l, std::string_view format) {
  if constexpr (!requires { DigitWindowsOf<T>::window(U'm'); }) {
    return readPSpecifiers<T>(acceptWS, l, format);
  } else {
    auto run = buildableSpecifiersWith(letterSourceOf<T>(), &DigitWindowsOf<T>::window, l, format);
    if (!acceptWS) return run;
    return afterLeadingSpace(parseSpecifiers<T>(l, format), std::move(run));
  }
}
}  // namespace detail::parse

// Every reading of a T: the matcher, then buildTime on each set of pairs;
// readings whose pairs build nothing are dropped. Trailing text is the rest.
template <class T>
  requires IsParseTime<T>
readp::ReadP<T> readPTime(bool acceptWS, const TimeLocale& l, std::string_view format) {
  return readp::bind(detail::parse::buildableSpecifiers<T>(acceptWS, l, format),
                     [loc = detail::parse::keepLocale(l)](SpecifierPairs&& ps) -> readp::ReadP<T> {
                       Maybe<T> v = ParseTime<T>::buildTime(*loc, ps);
                       if (!v) return readp::pfail<T>();
                       return readp::pure(std::move(*v));
                     });
}

// The readings of readPTime on input, each with its rest, fewest characters
// consumed first.
template <class T>
  requires IsParseTime<T>
std::vector<std::pair<T, String>> readSTime(bool acceptWS, const TimeLocale& l, std::string_view format,
                                            std::string_view input) {
  return readp::readP_to_S(readPTime<T>(acceptWS, l, format), input);
}
// The same as a function of the input.
template <class T>
  requires IsParseTime<T>
auto readSTime(bool acceptWS, const TimeLocale& l, std::string_view format) {
  return [p = readPTime<T>(acceptWS, l, format)](std::string_view input) { return readp::readP_to_S(p, input); };
}

// One value from several (format, input) pairs: each input must have exactly
// one complete parse; the pairs of all are built together. Fails (fail_ of M)
// with the text of the first failing input, or "parseTimeM: cannot construct".
template <class M, class T>
  requires IsMonadFail<M> && IsParseTime<T>
App<M, T> parseTimeMultipleM(bool acceptWS, const TimeLocale& l,
                             const std::vector<std::pair<String, String>>& formatsAndInputs) {
  SpecifierPairs pairs;
  for (const auto& [format, input] : formatsAndInputs)
    if (auto failed = detail::parse::matchOne<T>("parseTimeM", l, format, acceptWS, input, pairs))
      return MonadFail<M>::template fail_<T>(std::move(*failed));
  Maybe<T> v = ParseTime<T>::buildTime(l, pairs);
  if (!v) return MonadFail<M>::template fail_<T>(String(detail::parse::cannotConstruct));
  return Applicative<M>::template pure<T>(std::move(*v));
}

namespace detail::parse {
template <class M, class T>
App<M, T> parseTimeMHere(bool acceptWS, const TimeLocale& l, std::string_view format, std::string_view input) {
  Maybe<T> v;
  if constexpr (std::is_same_v<M, TyMaybe>) {
    // Built in the result's place: a failure leaves it empty.
    matchAndBuild<T>("parseTimeM", l, format, acceptWS, input, v);
    return v;
  } else {
    Maybe<String> failed = matchAndBuild<T>("parseTimeM", l, format, acceptWS, input, v);
    return builtOrFail<M>(std::move(failed), v);
  }
}
template <class T>
T parseTimeOrErrorHere(bool acceptWS, const TimeLocale& l, std::string_view format, std::string_view input) {
  Maybe<T> v;
  Maybe<String> failed = matchAndBuild<T>("parseTimeOrError", l, format, acceptWS, input, v);
  return builtOrError(std::move(failed), v, input);
}
}  // namespace detail::parse

// One value from one input; the failures of parseTimeMultipleM. The match
// is compiled here for every type, the library's too: these forms are more
// constrained than Parse/Run.hpp's, which call into the library.
template <class M, class T>
  requires IsMonadFail<M> && detail::parse::CompiledParse<T> && IsParseTime<T>
App<M, T> parseTimeM(bool acceptWS, const TimeLocale& l, std::string_view format, std::string_view input) {
  return detail::parse::parseTimeMHere<M, T>(acceptWS, l, format, input);
}
template <class M, class T>
  requires IsMonadFail<M> && IsParseTime<T> && (!detail::parse::CompiledParse<T>)
App<M, T> parseTimeM(bool acceptWS, const TimeLocale& l, std::string_view format, std::string_view input) {
  return detail::parse::parseTimeMHere<M, T>(acceptWS, l, format, input);
}

// The value, or ErrorCall "parseTimeOrError: no parse of ..." (no complete
// parse, or pairs that build nothing) / "parseTimeOrError: multiple parses of ...".
template <class T>
  requires detail::parse::CompiledParse<T> && IsParseTime<T>
T parseTimeOrError(bool acceptWS, const TimeLocale& l, std::string_view format, std::string_view input) {
  return detail::parse::parseTimeOrErrorHere<T>(acceptWS, l, format, input);
}
template <class T>
  requires IsParseTime<T> && (!detail::parse::CompiledParse<T>)
T parseTimeOrError(bool acceptWS, const TimeLocale& l, std::string_view format, std::string_view input) {
  return detail::parse::parseTimeOrErrorHere<T>(acceptWS, l, format, input);
}

}  // namespace strata::time

// ---- text-form readers --------------------------------------------------------
// Each reads what the type's Show writes, under the default locale with
// leading white space allowed, case ignored and the rest left as it is; all
// but UTCTime and UniversalTime also inside any number of parentheses.
// readsPrec gives the readings in the order of their definition: for UTCTime
// each local time's zoned readings come before its reading as UTC.

namespace strata {

// readWhole (what readMaybe asks first) counts the complete readings of a
// text without parentheses with the format matcher, over the formats the
// reader's parts read; texts with parentheses go to the general reader.
#define STRATA_TIME_READ(T)                                                       \
  template <>                                                                     \
  struct Read<time::T> : ReadDefaults<Read<time::T>, time::T> {                   \
    static ReadPrec<time::T> readPrec();                                          \
    static std::vector<std::pair<time::T, String>> readsPrec(Int d, std::string_view s); \
    static Maybe<ReadOutcome> readWhole(std::string_view s, Maybe<time::T>& out); \
  };
STRATA_TIME_READ(Day)
STRATA_TIME_READ(TimeOfDay)
STRATA_TIME_READ(LocalTime)
STRATA_TIME_READ(TimeZone)
STRATA_TIME_READ(ZonedTime)
STRATA_TIME_READ(UTCTime)
STRATA_TIME_READ(UniversalTime)
#undef STRATA_TIME_READ

}  // namespace strata
