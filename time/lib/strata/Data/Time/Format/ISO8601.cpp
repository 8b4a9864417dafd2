/*
 * Builds two-way formats, which both read and write text, for ISO 8601 dates, times of day,
 * offsets, date-times and durations. Small number and literal formats are joined into nested pairs
 * in text order, then mapMFormat or isoMap turns the pairs into calendar values and back, with
 * Nothing where the fields name no value. A FormatExtension decides whether "-" and ":" stand
 * between the fields. Fractional hours and minutes and the time part of durations go through exact
 * picosecond or Integer arithmetic, so that splitting and rejoining them loses nothing. Date-time
 * formats are layered on the day and time formats that the caller passes in.
 */
#include "strata/Data/Time/Format/ISO8601.hpp"

#include <limits>
#include <type_traits>

#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Calendar/OrdinalDate.hpp"
#include "strata/Data/Time/Calendar/WeekDate.hpp"
#include "private/Data/Time/Format/ISO8601/Scan.hpp"

namespace strata::time {

namespace {

Format<Int> digitsInt(Int n) { return integerFormat<Int>(NoSign, n); }

template <class A>
Format<A> separated(FormatExtension fe, const char* sep, const Format<A>& f) {
  // In the basic form f is returned as it is, so the separator is neither written nor accepted
  // there.
  return fe == ExtendedFormat ? pSeqRight(literalFormat(sep), f) : f;
}
template <class A>
Format<A> dash(FormatExtension fe, const Format<A>& f) {
  return separated(fe, "-", f);
}
template <class A>
Format<A> colon(FormatExtension fe, const Format<A>& f) {
  return separated(fe, ":", f);
}

Format<Integer> fourDigitYear() { return integerFormat<Integer>(NegSign, 4); }
Format<Integer> expandedYear(Int n) { return integerFormat<Integer>(PosNegSign, n); }
Format<Int> weekField() { return pSeqRight(literalFormat("W"), digitsInt(2)); }

using YMD = std::pair<Integer, std::pair<Int, Int>>;
using YD = std::pair<Integer, Int>;

Format<Day> calendarOver(const Format<Integer>& year, FormatExtension fe) {
  // The digits alone do not make a date: 2023-02-30 matches the layout but has no day, so the
  // validity check leaves it without a reading.
  return mapMFormat([](YMD&& f) { return fromGregorianValid(f.first, f.second.first, f.second.second); },
                    [](const Day& d) -> Maybe<YMD> {
                      auto [y, m, dd] = toGregorian(d);
                      return YMD(std::move(y), {m, dd});
                    },
                    pPair(year, pPair(dash(fe, digitsInt(2)), dash(fe, digitsInt(2)))));
}

// The day of the year has three digits, so 29 February 2024 is 2024-060 (31 + 29). Day 366 is
// valid in leap years only, which is why the year takes part in the check.
Format<Day> ordinalOver(const Format<Integer>& year, FormatExtension fe) {
  return mapMFormat([](YD&& f) { return fromOrdinalDateValid(f.first, f.second); },
                    [](const Day& d) -> Maybe<YD> { return toOrdinalDate(d); },
                    pPair(year, dash(fe, digitsInt(3))));
}

Format<Day> weekDateOver(const Format<Integer>& year, FormatExtension fe) {
  return mapMFormat([](YMD&& f) { return fromWeekDateValid(f.first, f.second.first, f.second.second); },
                    [](const Day& d) -> Maybe<YMD> {
                      // The year of a week date can differ from the calendar year near 1 January:
                      // 1 January 2021 is 2020-W53-5. It has to come from toWeekDate together with
                      // the week, not from the Gregorian date.
                      auto [y, w, n] = toWeekDate(d);
                      return YMD(std::move(y), {w, n});
                    },
                    pPair(year, pPair(dash(fe, weekField()), dash(fe, digitsInt(1)))));
}

// The result stays a pair of year and week; no day is built, so nothing here checks that the year
// has such a week.
Format<YD> yearWeekOver(const Format<Integer>& year, FormatExtension fe) {
  return pPair(year, dash(fe, weekField()));
}

// The hyphen is fixed instead of depending on a FormatExtension, so there is one form, such as
// 2024-03. As with the year and week, the pair is not checked against the calendar.
Format<YD> yearMonthOver(const Format<Integer>& year) {
  return pPair(year, pSeqRight(literalFormat("-"), digitsInt(2)));
}

constexpr Int64 ps = picosPerSecond;

// Formats of a fixed extension are built once per form and shared (each
// call site has its own lambda type, hence its own pair).
template <class Build>
auto perExtension(FormatExtension fe, Build build) -> decltype(build(fe)) {
  // The first call builds both forms, whichever one is asked for, and later calls ignore the build
  // they pass. A lambda given here or to once must therefore not capture anything that varies
  // between calls; it may use only its own parameter.
  static const decltype(build(fe)) ext = build(ExtendedFormat);
  static const decltype(build(fe)) basic = build(BasicFormat);
  return fe == ExtendedFormat ? ext : basic;
}
template <class Build>
auto once(Build build) -> decltype(build()) {
  static const decltype(build()) f = build();
  return f;
}

// A time of day of s picoseconds since midnight: one below a day, or the
// end of the day exactly.
Maybe<TimeOfDay> timeOfDayOfSeconds(const Integer& picos) {
  auto [d, t] = timeToDaysAndTimeOfDay(NominalDiffTime::fromPicoseconds(picos));
  if (d == 0) return t;
  // 86400 s splits into day 1 and 00:00 and comes back as 24:00, which keeps the end of a day
  // distinct from its start. One picosecond more, or a negative count, falls through to Nothing.
  if (d == 1 && t == midnight) return TimeOfDay(24, 0, Pico());
  return Nothing;
}

// Does not reduce hour 24, so 24:00 gives 86400 s in picoseconds and timeOfDayOfSeconds turns that
// back into 24:00.
Integer secondsOfTimeOfDay(const TimeOfDay& t) { return daysAndTimeOfDayToTime(0, t).picos(); }

}  // namespace

// ---- dates ----------------------------------------------------------------

Format<Day> calendarFormat(FormatExtension fe) {
  return perExtension(fe, [](FormatExtension fe) {
    // The reader for a whole text stands beside the one assembled from the parts, so a change to
    // the accepted syntax has to be made in both.
    return calendarOver(fourDigitYear(), fe).withWholeReader(
        [fe](std::string_view t) { return detail::iso8601::wholeCalendarDate(fe, t); });
  });
}
Format<std::pair<Integer, Int>> yearMonthFormat() {
  return once([] { return yearMonthOver(fourDigitYear()); });
}
Format<Integer> yearFormat() {
  return once([] { return fourDigitYear(); });
}
Format<Integer> centuryFormat() {
  return once([] { return integerFormat<Integer>(NegSign, 2); });
}
// The digit count n differs between calls, so the expanded formats are built anew each time;
// keeping one in a static would freeze the first n.
Format<Day> expandedCalendarFormat(Int n, FormatExtension fe) { return calendarOver(expandedYear(n), fe); }
Format<std::pair<Integer, Int>> expandedYearMonthFormat(Int n) { return yearMonthOver(expandedYear(n)); }
Format<Integer> expandedYearFormat(Int n) { return expandedYear(n); }
Format<Integer> expandedCenturyFormat(Int n) { return expandedYear(n); }
Format<Day> ordinalDateFormat(FormatExtension fe) { return ordinalOver(fourDigitYear(), fe); }
Format<Day> expandedOrdinalDateFormat(Int n, FormatExtension fe) { return ordinalOver(expandedYear(n), fe); }
Format<Day> weekDateFormat(FormatExtension fe) { return weekDateOver(fourDigitYear(), fe); }
Format<std::pair<Integer, Int>> yearWeekFormat(FormatExtension fe) { return yearWeekOver(fourDigitYear(), fe); }
Format<Day> expandedWeekDateFormat(Int n, FormatExtension fe) { return weekDateOver(expandedYear(n), fe); }
Format<std::pair<Integer, Int>> expandedYearWeekFormat(Int n, FormatExtension fe) {
  return yearWeekOver(expandedYear(n), fe);
}

// ---- times of day ---------------------------------------------------------

Maybe<TimeOfDay> isoMakeTimeOfDayValid(Int h, Int m, const Pico& s) {
  // Hour 24 is outside the range of makeTimeOfDayValid, so the end of the day is let through
  // first. It needs zero minutes and exactly zero seconds: 24:00:00.5 goes on to the ordinary
  // check and is refused.
  if (h == 24 && m == 0 && s.value() == 0) return TimeOfDay(24, 0, Pico());
  return makeTimeOfDayValid(h, m, s);
}

Format<TimeOfDay> timeOfDayFormat(FormatExtension fe) {
  return perExtension(fe, [](FormatExtension fe) {
    using F = std::pair<Int, std::pair<Int, Pico>>;
    return mapMFormat([](F&& f) { return isoMakeTimeOfDayValid(f.first, f.second.first, f.second.second); },
                      [](const TimeOfDay& t) -> Maybe<F> { return F(t.todHour, {t.todMin, t.todSec}); },
                      pPair(digitsInt(2), pPair(colon(fe, digitsInt(2)), colon(fe, decimalFormat<Pico>(NoSign, 2)))))
        .withWholeReader([fe](std::string_view t) { return detail::iso8601::wholeTimeOfDay(fe, t); });
  });
}

Format<TimeOfDay> hourMinuteFormat(FormatExtension fe) {
  return perExtension(fe, [](FormatExtension fe) {
    using E14F = Fixed<E14>;
    using F = std::pair<Int, E14F>;
    constexpr Int64 minute14 = 60LL * 100000000000000LL;  // an hour, in 10^-14 minutes
    return mapMFormat(
        [](F&& f) -> Maybe<TimeOfDay> {
          // h hours and m minutes in picoseconds: m has 14 fraction digits, so
          // 60 m seconds are 0.6 m-units of a picosecond, rounded to nearest.
          Integer p = Integer(f.first) * Integer(3600 * ps) + div(f.second.value() * 6 + 5, Integer(10));
          // The total decides validity, so 24:00 is accepted as the end of the day while 24:00.5
          // is refused.
          return timeOfDayOfSeconds(p);
        },
        [](const TimeOfDay& t) -> Maybe<F> {
          // A unit of 10^-14 minutes is 0.6 ps, fine enough that truncating here and rounding on
          // reading restores every picosecond: 1 ps gives quot(100, 60) = 1 unit, and reading
          // gives div(1 * 6 + 5, 10) = 1 ps.
          Integer total = quot(secondsOfTimeOfDay(t) * 100, Integer(60));  // minutes, 14 fraction digits
          Integer h = quot(total, Integer(minute14));
          // An hour count beyond 64 bits gives no text instead of a wrapped number.
          if (!h.fitsInt64()) return Nothing;
          return F(static_cast<Int>(h.toInt64Wrap()), MkFixed<E14>(total - h * Integer(minute14)));
        },
        pPair(digitsInt(2), colon(fe, decimalFormat<E14F>(NoSign, 2))));
  });
}

Format<TimeOfDay> hourFormat() {
  return once([] {
    using E16F = Fixed<E16>;
    return mapMFormat(
        [](E16F&& h) -> Maybe<TimeOfDay> {
          // 3600 h seconds are 0.36 h-units of a picosecond, rounded to nearest.
          return timeOfDayOfSeconds(div(h.value() * 36 + 50, Integer(100)));
        },
        [](const TimeOfDay& t) -> Maybe<E16F> {
          // Units are 10^-16 hours, or 0.36 ps each, so the round trip is exact here too: 1 ps
          // gives quot(10000, 3600) = 2 units, and reading gives div(2 * 36 + 50, 100) = 1 ps. As
          // an hour, 06.5 stands for 06:30.
          return MkFixed<E16>(quot(secondsOfTimeOfDay(t) * 10000, Integer(3600)));
        },
        decimalFormat<E16F>(NoSign, 2));
  });
}

// ---- offsets and date-times -----------------------------------------------

Format<TimeZone> timeOffsetFormat(FormatExtension fe) {
  return perExtension(fe, [](FormatExtension fe) {
    using HM = Either<Int, std::pair<Int, Int>>;
    // Hours are not limited; minutes above 59 name no offset, as for "%z".
    Format<Int> minutes = mapMFormat(
        [](HM&& e) -> Maybe<Int> {
          // Left is the form with hours alone: 05 gives 300 minutes, and 05:30 on the right gives
          // 330. Writing uses the right side in every case, so 300 minutes come out as 05:00 and
          // not as 05.
          if (e.isLeft()) return e.left() * 60;
          if (e.right().second > 59) return Nothing;
          return e.right().first * 60 + e.right().second;
        },
        [](const Int& m) -> Maybe<HM> { return HM(Right(std::pair<Int, Int>(m / 60, m % 60))); },
        pEither(digitsInt(2), pPair(digitsInt(2), colon(fe, digitsInt(2)))));
    using F = std::pair<Int, Int>;
    return mapMFormat([](F&& f) -> Maybe<TimeZone> { return minutesToTimeZone(f.first * f.second); },
                      [](const TimeZone& z) -> Maybe<F> {
                        // The sign is split off first because the digit fields take unsigned
                        // numbers: -330 becomes (-1, 330), and the magnitude then splits into 5
                        // and 30. Reading multiplies the two parts together again.
                        Int o = z.timeZoneMinutes;
                        // The smallest Int has no positive counterpart, so negating it below would
                        // overflow.
                        if (o == std::numeric_limits<Int>::min()) return Nothing;
                        return F(o > 0 ? 1 : o < 0 ? -1 : 0, o < 0 ? -o : o);
                      },
                      pPair(mandatorySignFormat<Int>(), minutes))
        .withWholeReader([fe](std::string_view t) { return detail::iso8601::wholeOffset(fe, t); });
  });
}

Format<std::pair<TimeOfDay, TimeZone>> timeOfDayAndOffsetFormat(FormatExtension fe) {
  return pPair(timeOfDayFormat(fe), timeOffsetFormat(fe));
}

Format<LocalTime> localTimeFormat(const Format<Day>& fd, const Format<TimeOfDay>& ft) {
  using P = std::pair<Day, TimeOfDay>;
  return isoMap([](P&& p) { return LocalTime(std::move(p.first), std::move(p.second)); },
                [](const LocalTime& l) { return P(l.localDay, l.localTimeOfDay); }, dayAndTimeFormat(fd, ft));
}

// The argument fe governs the offset alone; fd and ft already carry their own extension, so the
// caller has to pass matching ones to get a consistent text.
Format<ZonedTime> zonedTimeFormat(const Format<Day>& fd, const Format<TimeOfDay>& ft, FormatExtension fe) {
  using P = std::pair<LocalTime, TimeZone>;
  return isoMap([](P&& p) { return ZonedTime(std::move(p.first), std::move(p.second)); },
                [](const ZonedTime& z) { return P(z.zonedTimeToLocalTime, z.zonedTimeZone); },
                timeAndOffsetFormat(localTimeFormat(fd, ft), fe));
}

Format<UTCTime> utcTimeFormat(const Format<Day>& fd, const Format<TimeOfDay>& ft) {
  // The instant is handled as the local time in the utc zone, so the text needs no numeric offset,
  // only the designator added around the local format.
  return isoMap([](LocalTime&& l) { return localTimeToUTC(utc, l); },
                [](const UTCTime& t) { return utcToLocalTime(utc, t); }, withUTCDesignator(localTimeFormat(fd, ft)));
}

// ---- durations ------------------------------------------------------------

namespace detail::iso8601 {

namespace {
// The subtraction is unsigned: a character below U'0' wraps to a huge value, so one comparison
// checks both ends of the range.
bool asciiDigit(Char c) { return c - U'0' < 10u; }

// The number and its letter, printed as the two formats. Only the whole run
// of digits can stand before the letter, which is not a digit, so reading
// takes the run greedily and converts it once: the readings of every run
// length followed by the letter, without a value per length.
template <class T, class Digits>
Format<T> designated(const Format<T>& number, const String& letter, const ReadP<Digits>& digits) {
  Format<T> shown = pSeqLeft(number, literalFormat(letter));
  ReadP<T> read = format::readMapMaybe(readp::thenLeft(digits, readp::string(letter)), [](Digits&& ds) {
    // Digits is a plain String for whole numbers, which have an empty fraction, and a pair of
    // integer and fraction digits for seconds.
    if constexpr (std::is_same_v<Digits, String>) {
      return FormatNumber<T>::fromDigits(false, ds, {});
    } else {
      return FormatNumber<T>::fromDigits(false, ds.first, ds.second);
    }
  });
  // Only the printer of shown is kept. Its reader is dropped, so what is accepted depends on
  // digits and letter, and a change to number alone alters only the writing.
  return Format<T>(shown.formatShowM.printer(), std::move(read));
}
}  // namespace

template <class T>
Format<T> intDesignator(Char letter) {
  // The cast keeps a single byte, so the letter must be ASCII.
  String l(1, static_cast<char>(letter));
  // Zero is the default of the optional field: a missing field reads as 0, and a 0 is left out of
  // the text.
  return optionalFormat(T(0), designated(integerFormat<T>(NoSign, Nothing), l, readp::munch1(asciiDigit)));
}
Format<Integer> intDesignatorInteger(Char letter) { return intDesignator<Integer>(letter); }
Format<Int> intDesignatorInt(Char letter) { return intDesignator<Int>(letter); }

Format<Pico> decimalDesignator() {
  using Digits = std::pair<String, String>;
  auto point = readp::satisfy([](Char c) { return c == U'.' || c == U','; });
  // Both readings are offered, with and without a fraction, and the letter that follows settles
  // it: for "1.5S" the reading that stops after 1 meets "." instead of "S" and fails. A point
  // needs at least one digit after it.
  auto fraction = readp::plus(readp::pure(String()), readp::then(point, readp::munch1(asciiDigit)));
  auto digits = readp::liftA2([](const String& ds, String&& fs) { return Digits(ds, std::move(fs)); },
                              readp::munch1(asciiDigit), fraction);
  return optionalFormat(Pico(), designated(decimalFormat<Pico>(NoSign, Nothing), String("S"), digits));
}

Format<CalendarDiffDays> daysDesigs() {
  using F = std::pair<Integer, std::pair<Integer, std::pair<Integer, Integer>>>;
  return isoMap(
      [](F&& f) {
        // Years fold into months and weeks into days: 1Y2M is 14 months and 2W3D is 17 days. Weeks
        // are not recovered on writing, where that field is set to 0, so 17 days come out as 17D.
        return CalendarDiffDays(f.first * 12 + f.second.first, f.second.second.first * 7 + f.second.second.second);
      },
      [](const CalendarDiffDays& d) { return F(quot(d.cdMonths, 12), {rem(d.cdMonths, 12), {0, d.cdDays}}); },
      pPair(intDesignatorInteger(U'Y'),
            pPair(intDesignatorInteger(U'M'), pPair(intDesignatorInteger(U'W'), intDesignatorInteger(U'D')))));
}

}  // namespace detail::iso8601

namespace {
using HMS = std::pair<Int, std::pair<Int, Pico>>;

NominalDiffTime timeOfFields(const Integer& days, const HMS& t) {
  // Integer arithmetic keeps large day counts from overflowing. One day with 2 h 3 min is ((24 +
  // 2) * 60 + 3) * 60 = 93780 s.
  Integer secs = ((days * 24 + t.first) * 60 + t.second.first) * 60;
  return NominalDiffTime(Pico::fromInteger(secs) + t.second.second);
}
std::pair<CalendarDiffDays, HMS> fieldsOfTime(const CalendarDiffTime& c) {
  // Whole days first, exactly: the split of the rest then never meets a
  // count of minutes beyond 64 bits.
  auto [d, rest] = divMod(c.ctTime.picos(), Integer(86400 * picosPerSecond));
  // The rest is at least zero and below one day because divMod rounds down, so the day count of
  // this second split is 0 and can be dropped. A time of -1 s becomes day -1 with 23:59:59.
  TimeOfDay t = timeToDaysAndTimeOfDay(NominalDiffTime::fromPicoseconds(std::move(rest))).second;
  return {CalendarDiffDays(c.ctMonths, std::move(d)), HMS(t.todHour, {t.todMin, t.todSec})};
}
}  // namespace

Format<CalendarDiffDays> durationDaysFormat() {
  return once([] {
    // With every field zero, all the optional parts would vanish and leave a bare "P", so zero is
    // written as "P0D". The special case concerns writing only; reading "P0D" goes through the
    // ordinary fields.
    return specialCaseShowFormat(std::pair<CalendarDiffDays, String>(CalendarDiffDays(0, 0), "P0D"),
                                 pSeqRight(literalFormat("P"), detail::iso8601::daysDesigs()));
  });
}

Format<CalendarDiffTime> durationTimeFormat() {
  return once([] {
    using namespace detail::iso8601;
    using P = std::pair<CalendarDiffDays, HMS>;
    // The "T" belongs to the optional part and disappears when hours, minutes and seconds are all
    // zero. Since whole days have moved to "D", 90000 s is written P1DT1H and 86400 s is P1D.
    auto timePart = optionalFormat(HMS(0, {0, Pico()}),
                                   pSeqRight(literalFormat("T"), pPair(intDesignatorInt(U'H'),
                                                                       pPair(intDesignatorInt(U'M'), decimalDesignator()))));
    auto body = isoMap([](P&& p) { return CalendarDiffTime(p.first.cdMonths, timeOfFields(p.first.cdDays, p.second)); },
                       [](const CalendarDiffTime& c) { return fieldsOfTime(c); },
                       pSeqRight(literalFormat("P"), pPair(daysDesigs(), timePart)));
    return specialCaseShowFormat(std::pair<CalendarDiffTime, String>(CalendarDiffTime(0, NominalDiffTime()), "P0D"),
                                 body);
  });
}

Format<CalendarDiffDays> alternativeDurationDaysFormat(FormatExtension fe) {
  return perExtension(fe, [](FormatExtension fe) {
    using F = std::pair<Integer, std::pair<Integer, Integer>>;
    // Both bounds are inclusive. Days are not carried into months, so a difference of 45 days lies
    // outside the last field's range of 0 to 30.
    auto field = [](Int digits, Int hi) {
      return clipFormat<Integer>({Integer(0), Integer(hi)}, integerFormat<Integer>(NegSign, digits));
    };
    // All fields are present, even zero ones, unlike the form with letters: 14 months and 3 days
    // are P0001-02-03, or P00010203 in the basic form.
    return isoMap([](F&& f) { return CalendarDiffDays(f.first * 12 + f.second.first, f.second.second); },
                  [](const CalendarDiffDays& d) { return F(quot(d.cdMonths, 12), {rem(d.cdMonths, 12), d.cdDays}); },
                  pSeqRight(literalFormat("P"), pPair(field(4, 9999), pPair(dash(fe, field(2, 12)), dash(fe, field(2, 30))))));
  });
}

Format<CalendarDiffTime> alternativeDurationTimeFormat(FormatExtension fe) {
  return perExtension(fe, [](FormatExtension fe) {
    using P = std::pair<CalendarDiffDays, HMS>;
    // On writing, hours stay below 24 and minutes below 60 because fieldsOfTime has split off the
    // whole days. The upper limits 24 and 60 therefore matter for reading, where timeOfFields
    // simply adds them up: T24:00:00 counts as 86400 s.
    auto field = [](Int hi) { return clipFormat<Int>({0, hi}, integerFormat<Int>(NegSign, 2)); };
    auto secs = clipFormat<Pico>({Pico(), Pico::fromInteger(60)}, decimalFormat<Pico>(NegSign, 2));
    auto timePart = pSeqRight(literalFormat("T"), pPair(field(24), pPair(colon(fe, field(60)), colon(fe, secs))));
    // The leading "P" comes from the days format, so it is not added again here. The time part is
    // not optional and "T" is present even for a zero time.
    return isoMap([](P&& p) { return CalendarDiffTime(p.first.cdMonths, timeOfFields(p.first.cdDays, p.second)); },
                  [](const CalendarDiffTime& c) { return fieldsOfTime(c); },
                  pPair(alternativeDurationDaysFormat(fe), timePart));
  });
}

}  // namespace strata::time
