// Months as one count, as Calendar/Month.hpp gives them, without their
// periods of days, which need the Gregorian calendar that header adds: what
// a header that holds, formats or parses a Month includes.
#pragma once

#include <compare>
#include <utility>
#include <vector>

#include "strata/Data/Time/Calendar/Days/Values.hpp"
#include "strata/Data/Time/Calendar/Private.hpp"
#include "strata/Basic.hpp"
#include "strata/Fwd/Describe.hpp"
#include "strata/Fwd/Interfaces.hpp"
#include "strata/Fwd/Values.hpp"
#include "strata/Kiln/Num/IntegerCore.hpp"
#include "strata/Data/Maybe.hpp"

namespace strata::time {

class Month {
 public:
  explicit Month(Integer n) noexcept : count(std::move(n)) {}
  friend bool operator==(const Month&, const Month&) = default;
  friend std::strong_ordering operator<=>(const Month&, const Month&) = default;

  Integer count;  // months since January of year 0
};

STRATA_DATA_PLAIN(Month, "time", "Data.Time.Calendar.Month.Month", "MkMonth", (count))
STRATA_OMIT(Month, strata::Show)
STRATA_OMIT(Month, strata::Read)

inline Month MkMonth(Integer n) { return Month(std::move(n)); }
// The count, as matching the constructor gives it.
inline const Integer& matchMkMonth(const Month& m) { return m.count; }

inline Month addMonths(const Integer& n, const Month& m) { return Month(m.count + n); }
inline Integer diffMonths(const Month& a, const Month& b) { return a.count - b.count; }

}  // namespace strata::time

namespace strata {

// "YYYY-MM", the year padded to four digits, never parenthesised.
template <>
struct Show<time::Month> {
  static void showsPrec(Int, const time::Month& m, String& out);
};

template <>
struct Enum<time::Month> {
  using M = time::Month;
  static M succ(const M& m) { return M(m.count + 1); }
  static M pred(const M& m) { return M(m.count - 1); }
  static M toEnum(Int n) { return M(Integer(n)); }
  static Int fromEnum(const M& m) { return static_cast<Int>(m.count.toInt64Wrap()); }
  static List<M> enumFrom(const M& a);
  static List<M> enumFromThen(const M& a, const M& b);
  static List<M> enumFromTo(const M& a, const M& e);
  static List<M> enumFromThenTo(const M& a, const M& b, const M& e);
};

// As the counts index: the error names "Integer" and shows the counts.
template <>
struct Ix<time::Month> {
  using M = time::Month;
  using B = Bounds<M>;
  static List<M> range(const B& b);
  static Int index(const B& b, const M& i);
  static Int unsafeIndex(const B& b, const M& i) { return index(b, i); }
  static Bool inRange(const B& b, const M& i) { return b.first <= i && i <= b.second; }
  static Int rangeSize(const B& b);
  static Int unsafeRangeSize(const B& b);
};


// The year (the platform's integer reader at the caller's precedence), "-"
// directly after it, then the month number, clipped into 1..12: "2020-3" and
// "2020- 3" read, "2020 -03" and "(2020-03)" do not.
template <>
struct Read<time::Month> {
  static ReadPrec<time::Month> readPrec();
  static ReadPrec<std::vector<time::Month>> readListPrec();  // the standard list form
};

}  // namespace strata
