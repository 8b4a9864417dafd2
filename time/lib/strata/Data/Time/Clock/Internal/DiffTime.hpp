// Lengths of time in SI seconds, counted exactly in picoseconds. DiffTime and
// NominalDiffTime (its sibling module) share one implementation, PicoDuration:
// exact + and -, every other operation rounds down to the picosecond.
//
//   DiffTime t = secondsToDiffTime(3) + picosecondsToDiffTime(1);
//   String s = show(t);                                  // "3.000000000001s"
//   Maybe<DiffTime> r = readMaybe<DiffTime>("1.5s");
#pragma once

#include <string_view>
#include <vector>

#include "strata/Control/Exception/Raise.hpp"
#include "strata/Data/Fixed.hpp"
#include "strata/Kiln/Num/IntegerCore.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Fwd/Interfaces.hpp"
#include "strata/Fwd/Values.hpp"
#include "strata/Data/Ratio.hpp"

namespace strata::time {

inline constexpr Int64 picosPerSecond = 1000000000000LL;

// The arithmetic common to both duration types; Self is the derived type.
template <class Self>
class PicoDuration {
 public:
  PicoDuration() = default;
  explicit constexpr PicoDuration(Pico p) noexcept : pico_(std::move(p)) {}

  const Pico& pico() const noexcept { return pico_; }
  const Integer& picos() const noexcept { return pico_.value(); }

  friend Self operator+(const Self& a, const Self& b) { return Self(a.pico_ + b.pico_); }
  friend Self operator-(const Self& a, const Self& b) { return Self(a.pico_ - b.pico_); }
  friend Self operator*(const Self& a, const Self& b) { return Self(a.pico_ * b.pico_); }
  // A zero divisor raises the division-by-zero arithmetic error.
  friend Self operator/(const Self& a, const Self& b) {
    if (b.picos().signum() == 0) divZeroError();
    return Self(a.pico_ / b.pico_);
  }
  Self operator-() const { return Self(-pico_); }
  Self& operator+=(const Self& b) { return self() = self() + b; }
  Self& operator-=(const Self& b) { return self() = self() - b; }

  friend bool operator==(const Self& a, const Self& b) { return a.pico_ == b.pico_; }
  friend std::strong_ordering operator<=>(const Self& a, const Self& b) { return a.pico_ <=> b.pico_; }

  static Self fromInteger(const Integer& seconds) { return Self(Pico::fromInteger(seconds)); }
  static Self fromRational(const Rational& r) { return Self(strata::fromRational<Pico>(r)); }
  static Self fromPicoseconds(Integer n) { return Self(MkFixed<E12>(std::move(n))); }
  static Self toEnum(Int n) { return fromPicoseconds(Integer(n)); }

 private:
  Self& self() { return static_cast<Self&>(*this); }
  Pico pico_;
};

template <class T>
concept IsPicoDuration = std::derived_from<T, PicoDuration<T>>;

template <IsPicoDuration D>
D negate(const D& x) { return -x; }
template <IsPicoDuration D>
D abs(const D& x) { return x.picos().signum() < 0 ? -x : x; }
// -1 s, 0 or 1 s by the sign.
template <IsPicoDuration D>
D signum(const D& x) { return D::fromInteger(Integer(x.picos().signum())); }
template <IsPicoDuration D>
D recip(const D& x) {
  if (x.picos().signum() == 0) divZeroError();
  return D(strata::recip(x.pico()));
}
template <IsPicoDuration D>
Rational toRational(const D& x) { return strata::toRational(x.pico()); }

template <class R = Integer, IsPicoDuration D>
R truncate(const D& x) { return strata::truncate<R>(x.pico()); }
template <class R = Integer, IsPicoDuration D>
R floor(const D& x) { return strata::floor<R>(x.pico()); }
template <class R = Integer, IsPicoDuration D>
R ceiling(const D& x) { return strata::ceiling<R>(x.pico()); }
// Halves go to the even integer.
template <class R = Integer, IsPicoDuration D>
R round(const D& x) { return strata::round<R>(x.pico()); }
// (n, f): n toward zero, f with the sign of x.
template <class R = Integer, IsPicoDuration D>
std::pair<R, D> properFraction(const D& x) {
  auto [q, r] = quotRem(x.picos(), Integer(picosPerSecond));
  return {kiln::fromIntegerTo<R>(q), D::fromPicoseconds(std::move(r))};
}

namespace detail::duration {
// The integers' own enumerations of the counts (in the library, so that a
// duration's header does not bring the Enum interface).
List<Integer> countsFrom(const Integer& a);
List<Integer> countsFromThen(const Integer& a, const Integer& b);
List<Integer> countsFromTo(const Integer& a, const Integer& e);
List<Integer> countsFromThenTo(const Integer& a, const Integer& b, const Integer& e);
// The counts as durations (defined in the library for DiffTime and
// NominalDiffTime, so that a duration's header does not bring the list).
template <class D>
List<D> fromCounts(List<Integer> ns);

// The enumeration of both duration types (their Enum records): on the
// picosecond count, as the integers' own. succ and pred step by one
// picosecond and never fail; fromEnum keeps the low 64 bits of the count.
// The list forms are made on demand, so a range of 10^12 picoseconds costs
// only the cells taken; their results are lists, so a unit that calls them
// includes Data/List.hpp.
template <class D>
struct DurationEnum {
  static D succ(const D& x) { return D::fromPicoseconds(x.picos() + 1); }
  static D pred(const D& x) { return D::fromPicoseconds(x.picos() - 1); }
  static D toEnum(Int n) { return D::toEnum(n); }
  static Int fromEnum(const D& x) { return static_cast<Int>(x.picos().toInt64Wrap()); }
  // The endless a, a+1ps, a+2ps, ...
  static List<D> enumFrom(const D& a) { return fromCounts<D>(countsFrom(a.picos())); }
  // The endless a, a+s, a+2s, ... with s = b - a (any sign, zero included).
  static List<D> enumFromThen(const D& a, const D& b) { return fromCounts<D>(countsFromThen(a.picos(), b.picos())); }
  // a, a+1ps, ..., e (empty when a > e).
  static List<D> enumFromTo(const D& a, const D& e) { return fromCounts<D>(countsFromTo(a.picos(), e.picos())); }
  // Step s = b - a, while the element is <= e (s >= 0) or >= e (s < 0); a
  // zero step repeats a endlessly when a <= e.
  static List<D> enumFromThenTo(const D& a, const D& b, const D& e) {
    return fromCounts<D>(countsFromThenTo(a.picos(), b.picos(), e.picos()));
  }
};

// "-"? whole seconds, "." and up to twelve digits without trailing zeros.
void appendSeconds(String& out, const Integer& picos);
}  // namespace detail::duration

class DiffTime : public PicoDuration<DiffTime> {
 public:
  using PicoDuration::PicoDuration;
};
class NominalDiffTime;  // Clock/Internal/NominalDiffTime.hpp

// The enumeration of both types as free functions beside their Enum records,
// defined in the library. Plain overloads, so that they and the generic
// strata::succ, ... in scope together pick these rather than clash.
#define STRATA_PP_DURATION_ENUM_FORMS(D)                     \
  D succ(const D& x);                                       \
  D pred(const D& x);                                       \
  Int fromEnum(const D& x);                                 \
  List<D> enumFrom(const D& a);                             \
  List<D> enumFromThen(const D& a, const D& b);             \
  List<D> enumFromTo(const D& a, const D& e);               \
  List<D> enumFromThenTo(const D& a, const D& b, const D& e);
STRATA_PP_DURATION_ENUM_FORMS(DiffTime)
STRATA_PP_DURATION_ENUM_FORMS(NominalDiffTime)
#undef STRATA_PP_DURATION_ENUM_FORMS

namespace detail::duration {
// The reflection of a duration (Data/Data.hpp derives it from this): one
// prefix constructor Con over its Pico, without field names; Names gives the
// qualified type name and Con.
template <IsPicoDuration D, class Names>
struct DurationData {
  static constexpr std::string_view type = Names::type;
  static constexpr std::string_view con = Names::con;
  static const Pico& field(const D& x) { return x.pico(); }
  static D make(Pico p) { return D(std::move(p)); }
};
struct DiffTimeNames {
  static constexpr std::string_view type = "Data.Time.Clock.Internal.DiffTime.DiffTime";
  static constexpr std::string_view con = "MkDiffTime";
};
}  // namespace detail::duration
detail::duration::DurationData<DiffTime, detail::duration::DiffTimeNames> strataDataWrapper(const DiffTime*);

inline DiffTime MkDiffTime(Pico p) { return DiffTime(std::move(p)); }
inline DiffTime secondsToDiffTime(const Integer& n) { return DiffTime::fromInteger(n); }
inline DiffTime picosecondsToDiffTime(Integer n) { return DiffTime::fromPicoseconds(std::move(n)); }
inline const Integer& diffTimeToPicoseconds(const DiffTime& t) { return t.picos(); }

}  // namespace strata::time

namespace strata {
template <>
struct Show<time::DiffTime> {
  static void showsPrec(Int, const time::DiffTime& x, String& out) {
    time::detail::duration::appendSeconds(out, x.picos());
    out += 's';
  }
};
// A fixed-point number of seconds read as a Pico is (white space and
// parentheses allowed, no exponent), then "s" at once.
template <>
struct Read<time::DiffTime> {
  static ReadPrec<time::DiffTime> readPrec();
  static ReadPrec<std::vector<time::DiffTime>> readListPrec();  // the standard list form
};
template <>
struct Enum<time::DiffTime> : time::detail::duration::DurationEnum<time::DiffTime> {};
template <>
struct FromRational<time::DiffTime> {
  static time::DiffTime fromRational(const Rational& r) { return time::DiffTime::fromRational(r); }
};

template <>
struct NFData<time::DiffTime> : NFDataPlain<time::DiffTime> {};
}  // namespace strata
