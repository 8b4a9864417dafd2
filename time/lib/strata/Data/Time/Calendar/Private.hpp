// Small helpers shared by the calendar and clock modules: the padding of every
// number in a date or time text and of seconds with a fraction, clipping into
// a range, floor division by 100, truncating division of real numbers, and
// the split of an unbounded count into whole cycles and a machine-sized
// remainder, on which every calendar conversion rests.
//
//   showPaddedNum(Pad(4, '0'), Integer(-5));   // "-0005": the sign stands outside
//   clip(Int(1), Int(12), Int(13));            // 12
//   auto [cycles, rest] = divModSmall(days, 146097);
#pragma once

#include <concepts>
#include <utility>

#include "strata/Basic.hpp"
#include "strata/Fwd/Values.hpp"
#include "strata/Kiln/Num/IntegerCore.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Numeric.hpp"

namespace strata {
// The exact rationals of the real-number types that quotBy, remBy and
// quotRemBy serve, as Data/Ratio.hpp declares them: for double and the
// machine integers no argument-dependent lookup finds them later. The
// calendar does not include that header; a unit that uses those three
// includes it.
Rational toRational(double x);
template <MachineIntegral T>
Rational toRational(T x);
}  // namespace strata

namespace strata::time {

// How a number is padded: Pad(width, character) pads the digits on the left up
// to the width; NoPad leaves them alone.
class PadOption {
 public:
  struct Pad {
    Int width;
    Char padChar;
  };
  struct NoPad {};
  constexpr PadOption(Pad p) : pad_(p) {}                // NOLINT: a constructor converts
  constexpr PadOption(NoPad) : pad_{0, 0}, noPad_(true) {}   // NOLINT
  // 0 for Pad, 1 for NoPad.
  Int index() const { return noPad_ ? 1 : 0; }
  const Pad* pad() const { return noPad_ ? nullptr : &pad_; }
  bool isNoPad() const { return noPad_; }

 private:
  // A two-way choice kept as a flag, so that the calendar's header does not
  // parse <variant>.
  Pad pad_;
  bool noPad_ = false;
};

inline PadOption Pad(Int width, Char padChar) { return PadOption::Pad{width, padChar}; }
inline constexpr PadOption NoPad = PadOption::NoPad{};

// NoPad: the text. Pad w c: (w - length) copies of c, then the text; a text
// already w characters long or longer is never cut. Lengths count code points.
String showPadded(const PadOption& p, const String& text);

// Number types with a padded decimal text; implemented for Int and Integer.
template <class T>
struct ShowPadded;

template <class T>
concept IsShowPadded = requires(const PadOption& p, const T& x, String& out) {
  { ShowPadded<T>::showPaddedNum(p, x) } -> std::same_as<String>;
};

// The padded text appended to out: "-" then the padded magnitude for a
// negative number; the 64-bit minimum keeps its plain text under any padding.
void appendPaddedNum(String& out, const PadOption& p, Int x);
void appendPaddedNum(String& out, const PadOption& p, const Integer& x);

template <>
struct ShowPadded<Int> {
  static String showPaddedNum(const PadOption& p, Int x) {
    String out;
    appendPaddedNum(out, p, x);
    return out;
  }
};
template <>
struct ShowPadded<Integer> {
  static String showPaddedNum(const PadOption& p, const Integer& x) {
    String out;
    appendPaddedNum(out, p, x);
    return out;
  }
};

// Any machine integer is shown as the 64-bit Int.
template <class T>
using PaddedAs = std::conditional_t<MachineIntegral<T>, Int, T>;

template <class T>
  requires IsShowPadded<PaddedAs<T>>
String showPaddedNum(const PadOption& p, const T& x) {
  return ShowPadded<PaddedAs<T>>::showPaddedNum(p, static_cast<const PaddedAs<T>&>(x));
}
template <class T>
  requires IsShowPadded<PaddedAs<T>>
String show2(const T& x) {
  return showPaddedNum(Pad(2, U'0'), x);
}
template <class T>
  requires IsShowPadded<PaddedAs<T>>
String show3(const T& x) {
  return showPaddedNum(Pad(3, U'0'), x);
}
template <class T>
  requires IsShowPadded<PaddedAs<T>>
String show4(const T& x) {
  return showPaddedNum(Pad(4, U'0'), x);
}

// Seconds with a fraction: the fixed-point text with the fraction's trailing
// zeros cut, with a "0" in front of anything below 10 ("05.5", "00",
// "0-1.5"), so whole seconds keep two digits.
String show2Fixed(const Pico& x);

// Floor remainder (0..99) and floor quotient by 100.
template <MachineIntegral T>
constexpr T mod100(T x) {
  return strata::mod(x, T(100));
}
template <MachineIntegral T>
constexpr T div100(T x) {
  return strata::div(x, T(100));
}
inline Integer mod100(const Integer& x) { return mod(x, Integer(100)); }
inline Integer div100(const Integer& x) { return div(x, Integer(100)); }

// a when x < a, else b when x > b, else x (tested in that order).
template <class T>
constexpr T clip(const T& a, const T& b, const T& x) {
  if (x < a) return a;
  if (x > b) return b;
  return x;
}
// x when a <= x <= b, else Nothing.
template <class T>
constexpr Maybe<T> clipValid(const T& a, const T& b, const T& x) {
  if (x < a) return Nothing;
  if (x > b) return Nothing;
  return x;
}

// A whole number in a real-number type: integers, rationals, fixed-point
// numbers and doubles.
template <class A>
A realFromInteger(const Integer& q) {
  if constexpr (std::same_as<A, Integer>) {
    return q;
  } else if constexpr (MachineIntegral<A>) {
    return q.toIntegralWrap<A>();
  } else if constexpr (std::floating_point<A>) {
    return static_cast<A>(q.toDouble());
  } else {
    return A::fromInteger(q);
  }
}

// n / d computed exactly as rationals and truncated toward zero, in the
// integral type R; a zero divisor raises the rational zero-denominator error.
template <class R = Integer, class A>
R quotBy(const A& d, const A& n) {
  auto q = toRational(n) / toRational(d);
  Integer t = quot(q.numerator(), q.denominator());
  if constexpr (std::same_as<R, Integer>) {
    return t;
  } else {
    return t.toIntegralWrap<R>();
  }
}
// n minus the truncated quotient times d: the sign of n.
template <class A>
A remBy(const A& d, const A& n) {
  return n - realFromInteger<A>(quotBy<Integer>(d, n)) * d;
}
template <class R = Integer, class A>
std::pair<R, A> quotRemBy(const A& d, const A& n) {
  Integer q = quotBy<Integer>(d, n);
  A r = n - realFromInteger<A>(q) * d;
  if constexpr (std::same_as<R, Integer>) {
    return {std::move(q), std::move(r)};
  } else {
    return {q.toIntegralWrap<R>(), std::move(r)};
  }
}

// Floor division of an unbounded count by a small positive divisor: the
// quotient unbounded, the remainder 0..b-1 as a machine integer. Inline and
// allocation-free while the count fits 64 bits.
inline std::pair<Integer, Int64> divModSmall(const Integer& a, Int64 b) {
  if (a.fitsInt64()) {
    Int64 x = a.toInt64Wrap();
    Int64 q = x / b, r = x % b;
    if (r < 0) {
      --q;
      r += b;
    }
    return {Integer(q), r};
  }
  auto [q, r] = divMod(a, Integer(b));
  return {std::move(q), r.toInt64Wrap()};
}

// Floor division of machine integers by a positive divisor, without checks.
constexpr Int64 floorDiv(Int64 x, Int64 b) {
  Int64 q = x / b;
  return (x % b < 0) ? q - 1 : q;
}
constexpr Int64 floorMod(Int64 x, Int64 b) {
  Int64 r = x % b;
  return r < 0 ? r + b : r;
}

// Year and month n months after (y, m) in a calendar of twelve months, the
// month kept in 1..12 by floor division.
std::pair<Integer, Int> shiftMonths(const Integer& y, Int m, const Integer& n);

// The whole months from d1 towards d2 (a month counts once its day of the
// month is reached) and the day they lead to from d1, in the calendar whose
// (year, month, day) toYMD gives and whose month arithmetic add is: what a
// calendar duration between two days is made of.
template <class Day, class ToYMD, class Add>
std::pair<Integer, Day> wholeMonthsBetween(const Day& d2, const Day& d1, ToYMD toYMD, Add add) {
  auto [y1, m1, t1] = toYMD(d1);
  auto [y2, m2, t2] = toYMD(d2);
  Integer k = (y2 * 12 + m2) - (y1 * 12 + m1);
  Integer months = d2 >= d1 ? (t2 >= t1 ? k : k - 1) : (t2 <= t1 ? k : k + 1);
  Day a = add(months, d1);
  return {std::move(months), std::move(a)};
}

}  // namespace strata::time
