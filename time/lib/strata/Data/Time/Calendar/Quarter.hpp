// Quarters: QuarterOfYear is Q1..Q4, enumerated 1..4 and wrapping around;
// Quarter is one count, year * 4 + (quarter number - 1), so MkQuarter(8080)
// is 2020-Q1 and MkQuarter(-1) is -0001-Q4. Quarters are periods of days,
// built on months; YearQuarter and QuarterDay are their two-way patterns.
//
//   Quarter q = YearQuarter(2024, Q1);          // shows as "2024-Q1"
//   Int n = periodLength(q);                    // 91
//   Quarter r = dayQuarter(fromGregorian(2024, 4, 1));   // 2024-Q2
#pragma once

#include <compare>
#include <utility>
#include <vector>

#include "strata/Data/Time/Calendar/Days.hpp"
#include "strata/Data/Time/Calendar/Month.hpp"
#include "strata/Data/Time/Calendar/Private.hpp"
#include "strata/Basic.hpp"
#include "strata/Fwd/Describe.hpp"
#include "strata/Data/Enum.hpp"
#include "strata/Kiln/Num/IntegerCore.hpp"
#include "strata/Data/Ix.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Text/Show.hpp"

namespace strata::time {

enum class QuarterOfYear : signed char { Q1, Q2, Q3, Q4 };
inline constexpr QuarterOfYear Q1 = QuarterOfYear::Q1;
inline constexpr QuarterOfYear Q2 = QuarterOfYear::Q2;
inline constexpr QuarterOfYear Q3 = QuarterOfYear::Q3;
inline constexpr QuarterOfYear Q4 = QuarterOfYear::Q4;

class Quarter {
 public:
  explicit Quarter(Integer n) noexcept : count(std::move(n)) {}
  friend bool operator==(const Quarter&, const Quarter&) = default;
  friend std::strong_ordering operator<=>(const Quarter&, const Quarter&) = default;

  Integer count;  // quarters since Q1 of year 0
};

STRATA_DATA_PLAIN(Quarter, "time", "Data.Time.Calendar.Quarter.Quarter", "MkQuarter", (count))
STRATA_OMIT(Quarter, strata::Show)
STRATA_OMIT(Quarter, strata::Read)
STRATA_DESCRIBE_ENUM(QuarterOfYear, "time", "Data.Time.Calendar.Quarter.QuarterOfYear", Q1, Q2, Q3, Q4)
STRATA_OMIT(QuarterOfYear, strata::Show)
STRATA_OMIT(QuarterOfYear, strata::Read)
STRATA_OMIT(QuarterOfYear, strata::Enum)
STRATA_OMIT(QuarterOfYear, strata::Ix)
STRATA_OMIT(QuarterOfYear, strata::Bounded)

inline Quarter MkQuarter(Integer n) { return Quarter(std::move(n)); }
inline const Integer& matchMkQuarter(const Quarter& q) { return q.count; }

inline Quarter addQuarters(const Integer& n, const Quarter& q) { return Quarter(q.count + n); }
inline Integer diffQuarters(const Quarter& a, const Quarter& b) { return a.count - b.count; }

inline Quarter YearQuarter(const Integer& y, QuarterOfYear q) {
  return Quarter(y * 4 + Integer(static_cast<Int>(q)));
}
inline std::pair<Integer, QuarterOfYear> matchYearQuarter(const Quarter& q) {
  auto [y, r] = divModSmall(q.count, 4);
  return {std::move(y), static_cast<QuarterOfYear>(r)};
}

// Q1 up to month 3, Q2 to 6, Q3 to 9, Q4 beyond; never fails.
constexpr QuarterOfYear monthOfYearQuarter(Int m) {
  return m <= 3 ? Q1 : m <= 6 ? Q2 : m <= 9 ? Q3 : Q4;
}
inline Quarter monthQuarter(const Month& m) {
  auto [y, k] = matchYearMonth(m);
  return YearQuarter(y, monthOfYearQuarter(k));
}
inline Quarter dayQuarter(const Day& d) { return monthQuarter(matchMonthDay(d).first); }

template <>
struct DayPeriod<Quarter> {
  static Day periodFirstDay(const Quarter& q) {
    auto [y, k] = matchYearQuarter(q);
    return time::periodFirstDay(YearMonth(y, static_cast<Int>(k) * 3 + 1));
  }
  static Day periodLastDay(const Quarter& q) {
    auto [y, k] = matchYearQuarter(q);
    return time::periodLastDay(YearMonth(y, static_cast<Int>(k) * 3 + 3));
  }
  static Quarter dayPeriod(const Day& d) { return dayQuarter(d); }
};

// Day n of quarter q, unclipped; the predecessor bound error for the smallest Int.
inline Day QuarterDay(const Quarter& q, Int n) { return periodToDay(q, n); }
inline std::pair<Quarter, Int> matchQuarterDay(const Day& d) { return periodFromDay<Quarter>(d); }

}  // namespace strata::time

namespace strata {

template <>
struct Show<time::QuarterOfYear> {
  static void showsPrec(Int, time::QuarterOfYear q, String& out) {
    out += 'Q';
    out += static_cast<char>('1' + static_cast<int>(q));
  }
};
// "YYYY-Qn", never parenthesised.
template <>
struct Show<time::Quarter> {
  static void showsPrec(Int, const time::Quarter& q, String& out);
};

// Numbered 1..4, wrapping: toEnum(0) is Q4, succ(Q4) is Q1; enumFromTo never
// wraps, the open forms cycle up to the 64-bit bound.
template <>
struct Enum<time::QuarterOfYear> : EnumDefaults<Enum<time::QuarterOfYear>, time::QuarterOfYear> {
  using Q = time::QuarterOfYear;
  static Q toEnum(Int n) {
    Int r = time::floorMod(n, 4);
    return static_cast<Q>(r == 0 ? 3 : r - 1);
  }
  static Int fromEnum(Q q) { return static_cast<Int>(q) + 1; }
  static Q succ(Q q) { return toEnum(fromEnum(q) + 1); }
  static Q pred(Q q) { return toEnum(fromEnum(q) - 1); }
};

template <>
struct Bounded<time::QuarterOfYear> {
  static time::QuarterOfYear minBound() { return time::Q1; }
  static time::QuarterOfYear maxBound() { return time::Q4; }
};

// By position 0..3; the index error is the plain array-index error.
template <>
struct Ix<time::QuarterOfYear> {
  using Q = time::QuarterOfYear;
  static Int pos(Q q) { return static_cast<Int>(q); }
  static List<Q> range(const Bounds<Q>& b) {
    return list::map([](Int p) { return static_cast<Q>(p); }, rangeFromTo(pos(b.first), pos(b.second)));
  }
  static Bool inRange(const Bounds<Q>& b, Q i) { return pos(b.first) <= pos(i) && pos(i) <= pos(b.second); }
  static Int unsafeIndex(const Bounds<Q>& b, Q i) { return pos(i) - pos(b.first); }
  static Int index(const Bounds<Q>& b, Q i) {
    if (inRange(b, i)) return unsafeIndex(b, i);
    hopelessIndexError();
  }
  static Int rangeSize(const Bounds<Q>& b) {
    return pos(b.second) < pos(b.first) ? 0 : pos(b.second) - pos(b.first) + 1;
  }
  static Int unsafeRangeSize(const Bounds<Q>& b) { return pos(b.second) - pos(b.first) + 1; }
};

template <>
struct Enum<time::Quarter> {
  using Q = time::Quarter;
  static Q succ(const Q& q) { return Q(q.count + 1); }
  static Q pred(const Q& q) { return Q(q.count - 1); }
  static Q toEnum(Int n) { return Q(Integer(n)); }
  static Int fromEnum(const Q& q) { return static_cast<Int>(q.count.toInt64Wrap()); }
  static List<Q> enumFrom(const Q& a) { return quarters(Enum<Integer>::enumFrom(a.count)); }
  static List<Q> enumFromThen(const Q& a, const Q& b) {
    return quarters(Enum<Integer>::enumFromThen(a.count, b.count));
  }
  static List<Q> enumFromTo(const Q& a, const Q& e) {
    return quarters(Enum<Integer>::enumFromTo(a.count, e.count));
  }
  static List<Q> enumFromThenTo(const Q& a, const Q& b, const Q& e) {
    return quarters(Enum<Integer>::enumFromThenTo(a.count, b.count, e.count));
  }
  static List<Q> quarters(List<Integer> ns) {
    return list::map([](const Integer& n) { return Q(n); }, std::move(ns));
  }
};

template <>
struct Ix<time::Quarter> {
  using Q = time::Quarter;
  using B = Bounds<Q>;
  static Bounds<Integer> counts(const B& b) { return {b.first.count, b.second.count}; }
  static List<Q> range(const B& b) { return Enum<Q>::enumFromTo(b.first, b.second); }
  static Int index(const B& b, const Q& i) { return Ix<Integer>::index(counts(b), i.count); }
  static Int unsafeIndex(const B& b, const Q& i) { return index(b, i); }
  static Bool inRange(const B& b, const Q& i) { return b.first <= i && i <= b.second; }
  static Int rangeSize(const B& b) { return Ix<Integer>::rangeSize(counts(b)); }
  static Int unsafeRangeSize(const B& b) { return Ix<Integer>::unsafeRangeSize(counts(b)); }
};


// "Q1".."Q4", case-sensitive, inside any parentheses and white space.
template <>
struct Read<time::QuarterOfYear> {
  static ReadPrec<time::QuarterOfYear> readPrec();
  static ReadPrec<std::vector<time::QuarterOfYear>> readListPrec();  // the standard list form
};
// The year, "-" directly after it, then a quarter of the year: "2020-(Q3)" reads.
template <>
struct Read<time::Quarter> {
  static ReadPrec<time::Quarter> readPrec();
  static ReadPrec<std::vector<time::Quarter>> readListPrec();  // the standard list form
};

}  // namespace strata
