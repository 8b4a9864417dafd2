/*
 * Finds floor logarithms by estimate and divide: the base-2 logarithm of the current n, times a
 * fraction at or just below log 2 / log b, gives an exponent that cannot be too high; n is divided
 * by that power of b, and the exponents add up until the quotient is small. logBaseSteps takes its
 * fractions from a table, while log10Steps has one built in. The public functions settle bad
 * arguments and easy cases before entering these loops.
 */
#include "strata/Math/NumberTheory/Logarithms.hpp"

#include <cstring>
#include <utility>

#include "strata/Data/Array/Base.hpp"
#include "strata/Math/NumberTheory/Powers/Integer.hpp"
#include "strata/Control/Exception.hpp"

namespace strata::magnitude {

namespace {

CallStack at(Int line, Int c1, Int c2) {
  return CallStack{{"error", SrcLoc{"magnitude", "Math.NumberTheory.Logarithms",
                                    "src/Math/NumberTheory/Logarithms", line, c1, line, c2}}};
}

[[noreturn]] void integerLogBaseArgument() {
  error("Math.NumberTheory.Logarithms.integerLogBase: argument must be positive.", at(76, 19, 24));
}
[[noreturn]] void integerLogBaseBase() {
  error("Math.NumberTheory.Logarithms.integerLogBase: base must be greater than one.", at(79, 19, 24));
}
[[noreturn]] void naturalLogBaseArgument() {
  error("Math.NumberTheory.Logarithms.naturalLogBase: argument must be positive.", at(102, 19, 24));
}
[[noreturn]] void naturalLogBaseBase() {
  error("Math.NumberTheory.Logarithms.naturalLogBase: base must be greater than one.", at(105, 19, 24));
}

// Pairs (u, v) for the bases 2 to 32, u/v a lower approximation of
// log 2 / log b: b^u <= 2^v, with equality exactly for powers of two.
constexpr Int kLogPairs[62] = {
    1,       1,       190537, 301994,  1,      2,       1936274, 4495889, 190537,  492531,
    91313,   256348,  1,      3,       190537, 603988,  1936274, 6432163, 1686227, 5833387,
    190537,  683068,  5458,   20197,   91313,  347661,  416263,  1626294, 1,       4,
    32631,   133378,  190537, 794525,  163451, 694328,  1936274, 8368437, 1454590, 6389021,
    1686227, 7519614, 785355, 3552602, 190537, 873605,  968137,  4495889, 5458,    25655,
    190537,  905982,  91313,  438974,  390321, 1896172, 416263,  2042557, 709397,  3514492,
    1,       5};

using LogTable = array::UArray<Int, Int>;

// Built on first use from its four parts and kept for the process.
const LogTable& logArr() {
  static const LogTable table = [] {
    array::Buffer payload = array::ByteBuffer::allocate(62 * 8);  // cleared
    std::memcpy(payload->data(), kLogPairs, sizeof kLogPairs);
    return LogTable(0, 61, 62, std::move(payload));
  }();
  return table;
}

// No bounds are checked here: i must lie in 0 to 61, so a direct lookup works for bases 2 to 32
// only.
inline Int entry(const LogTable& t, Int i) noexcept { return array::IArray<LogTable>::unsafeAt(t, i); }

// floor(u * ln / v), exact for any bit count.
inline Int scaled(Int u, Int ln, Int v) {
  return static_cast<Int>(static_cast<__int128>(u) * ln / v);
}

// The estimate-and-divide rule for b >= 2.
Int logBaseSteps(const Integer& b, Integer n) {
  Int acc = 0;
  const Int lb = integerLog2Unchecked(b);
  for (;;) {
    if (n < b) return acc;
    const Int ln = integerLog2Unchecked(n);
    // ln < 2 * lb means n < 2^(2 * lb) <= b^2, so exactly one more factor fits. With b = 10 (lb =
    // 3) and n = 35 (ln = 5) the answer is 1.
    if (ln - lb < lb) return acc + 1;
    const LogTable& t = logArr();
    Int ex;
    if (b.isSmall() && b.smallValue() < 33) {
      const Int k = 2 * b.smallValue();
      const Int u = entry(t, k - 4), v = entry(t, k - 3);
      // For a power of two v is log2 b exactly, so this quotient is final: b = 32 and n = 2^100
      // give 100 / 5 = 20.
      if (u == 1) return acc + ln / v;
      ex = scaled(u, ln, v);
    } else {
      // The five leading bits bi of b: b < (bi + 1) * 2^s, so the pair of
      // bi + 1 scaled by 2^s bounds log 2 / log b from below.
      const Int s = lb - 4;
      // For b = 33 and n = 35937, s = 1 and bi = 16 select 32631 / 133378, v becomes 166009 and ex
      // = 32631 * 15 / 166009 = 2; the quotient 33 then adds the last 1, giving 3.
      const Int bi = shiftR(b, s).smallValue();
      const Int u = entry(t, 2 * bi - 2), w = entry(t, 2 * bi - 1);
      const __int128 v = static_cast<__int128>(w) + static_cast<__int128>(s) * u;
      ex = static_cast<Int>(static_cast<__int128>(u) * ln / v);
    }
    acc += ex;
    // Because b^ex <= n, the quotient is at least 1 and its floor logarithm is exactly ex smaller.
    // ex is at least 1 here, so n shrinks and the loop ends.
    n = quot(n, detail::powerPositive(b, static_cast<Word>(ex)));
  }
}

}  // namespace

void detail::intLog2Error() {
  error("Math.NumberTheory.Logarithms.intLog2: argument must be positive", at(119, 27, 32));
}
void detail::wordLog2Error() {
  error("Math.NumberTheory.Logarithms.wordLog2: argument must not be 0.", at(126, 35, 40));
}
void detail::integerLog2Error() {
  error("Math.NumberTheory.Logarithms.integerLog2: argument must be positive", at(86, 19, 24));
}
void detail::naturalLog2Error() {
  error("Math.NumberTheory.Logarithms.naturalLog2: argument must be non-zero", at(112, 19, 24));
}
void detail::integerLog10Error() {
  error("Math.NumberTheory.Logarithms.integerLog10: argument must be positive", at(153, 17, 22));
}
void detail::naturalLog10Error() {
  error("Math.NumberTheory.Logarithms.naturalaLog10: argument must be non-zero", at(160, 17, 22));
}

// 1936274 / 6432163 lies below log10(2), so 10^ex never exceeds n.
Int detail::log10Steps(const Integer& start) {
  static const Integer ten(10);
  Int acc = 0;
  Integer n = start;
  for (;;) {
    if (n.isSmall()) {
      Int64 v = n.smallValue();
      if (v < 10) return acc;
      if (v < 100) return acc + 1;
    }
    // For n = 1000, the base-2 logarithm 9 gives ex = 2; the quotient 10 then returns 2 + 1 = 3.
    const Int ex = scaled(1936274, integerLog2Unchecked(n), 6432163);
    acc += ex;
    n = quot(n, detail::powerPositive(ten, static_cast<Word>(ex)));
  }
}

Int integerLogBaseUnchecked(const Integer& b, const Integer& n) {
  // Below 2 the table index would fall outside logArr.
  if (b < Integer(2)) integerLogBaseBase();
  return logBaseSteps(b, n);
}

Int integerLogBase(const Integer& b, const Integer& n) {
  if (n < Integer(1)) integerLogBaseArgument();
  // A base below 2 cannot slip out here: n is at least 1 by now, so n < b is false and the base
  // test is still reached.
  if (n < b) return 0;
  if (b == Integer(2)) return integerLog2Unchecked(n);
  if (b < Integer(2)) integerLogBaseBase();
  return logBaseSteps(b, n);
}

Int naturalLogBase(const Natural& b, const Natural& n) {
  if (n.signum() == 0) naturalLogBaseArgument();
  if (n < b) return 0;
  // Qualified because the overload of this namespace takes an Integer, not a Natural.
  if (b == Natural(2)) return strata::integerLog2(n);
  if (b < Natural(2)) naturalLogBaseBase();
  return logBaseSteps(b.toInteger(), n.toInteger());
}

}  // namespace strata::magnitude
