// The unbounded signed Integer: the class and its numeric operations, what a
// value type holding an Integer needs. Kiln/Num/Integer.hpp includes this and
// adds Natural and magnitudeBytes (a vector). A value that fits a signed
// 64-bit integer is held inline and every small-value path (arithmetic,
// comparison, division) is inline here and allocates nothing; larger values
// live in shared, immutable GMP storage (a copy bumps a reference count, the
// storage is freed by the last holder).
//
//   Integer y = Integer(2024) * 365 + 1;
//   auto [q, r] = divMod(Integer(-7), 2);      // (-4, 1): floor division
#pragma once

#include <gmp.h>

#include <compare>
#include <concepts>
#include <cstddef>
#include <limits>
#include <string_view>
#include <type_traits>
#include <utility>

#include "strata/Basic.hpp"
#include "strata/Control/Exception/Raise.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Numeric.hpp"

namespace strata {

class Natural;

namespace platform::detail {
// GMP storage of a value outside the Int64 range; immutable once published.
// The count is handled through the compiler's atomic builtins rather than
// std::atomic, whose header every unit holding an Integer would parse.
struct Big {
  std::int64_t refs;
  mpz_t z;
};
void release(Big* b) noexcept;  // frees b's storage (refcount already at 0)
void drop(Big* b) noexcept;     // one holder fewer: the last one releases
}  // namespace platform::detail

class Integer {
 public:
  constexpr Integer() noexcept = default;

  // Any machine integer, Word/Word64 above 2^63 included.
  template <MachineIntegral T>
  constexpr Integer(T v) {  // NOLINT: implicit by design, so x + 1 and x == 0 read naturally
    if constexpr (std::is_signed_v<T> || sizeof(T) < sizeof(Int64)) {
      small_ = static_cast<Int64>(v);
    } else if (v <= static_cast<T>(std::numeric_limits<Int64>::max())) {
      small_ = static_cast<Int64>(v);
    } else {
      *this = fromWord64Slow(static_cast<Word64>(v));
    }
  }
  Integer(const Natural& n);  // NOLINT: every natural is an integer

  constexpr Integer(const Integer& o) noexcept : small_(o.small_), big_(o.big_) {
    if (big_) __atomic_fetch_add(&big_->refs, 1, __ATOMIC_RELAXED);
  }
  constexpr Integer(Integer&& o) noexcept : small_(o.small_), big_(o.big_) {
    o.big_ = nullptr;
    o.small_ = 0;
  }
  constexpr Integer& operator=(const Integer& o) noexcept {
    Integer t(o);
    swap(t);
    return *this;
  }
  constexpr Integer& operator=(Integer&& o) noexcept {
    swap(o);
    return *this;
  }
  // Two instructions for an inline value, so that it inlines wherever
  // values are moved and dropped; the count is handled out of line.
  constexpr ~Integer() {
    if (big_) [[unlikely]]
      platform::detail::drop(big_);
  }
  constexpr void swap(Integer& o) noexcept {
    std::swap(small_, o.small_);
    std::swap(big_, o.big_);
  }

  // Optional '-' then one or more decimal digits, nothing else.
  static Maybe<Integer> fromString(std::string_view s);
  // Decimal text, '-' for negatives.
  String toString() const;

  // Truncates toward zero, exactly; NaN and infinities give 0.
  static Integer fromDouble(double d);
  // The nearest double, ties to even; beyond the double range, +-infinity.
  double toDouble() const;

  constexpr bool fitsInt64() const noexcept { return big_ == nullptr; }
  // Low 64 bits as two's complement (the platform's conversion to Int64).
  constexpr Int64 toInt64Wrap() const noexcept { return big_ ? lowBitsSlow() : small_; }
  // Low bits of the two's complement value, wrapped into T.
  template <MachineIntegral T>
  constexpr T toIntegralWrap() const noexcept {
    return static_cast<T>(static_cast<Word64>(toInt64Wrap()));
  }

  constexpr int signum() const noexcept {
    if (!big_) return small_ > 0 ? 1 : small_ < 0 ? -1 : 0;
    return mpz_sgn(big_->z);
  }
  constexpr bool isNegative() const noexcept { return signum() < 0; }

  // The value as GMP sees it; for inline values the view points at scratch
  // limbs inside the call, so f must not keep it.
  template <class Fn>
  decltype(auto) withMpz(Fn&& f) const {
    if (big_) return std::forward<Fn>(f)(static_cast<mpz_srcptr>(big_->z));
    mp_limb_t limb;
    mpz_t view;
    makeView(view, &limb);
    return std::forward<Fn>(f)(static_cast<mpz_srcptr>(view));
  }
  // Sets an initialised mpz to the value.
  void toMpz(mpz_ptr out) const;
  static Integer fromMpz(mpz_srcptr z);

  // -- arithmetic -----------------------------------------------------------
  friend constexpr Integer operator+(const Integer& a, const Integer& b) {
    Int64 r;
    if (!a.big_ && !b.big_ && !__builtin_add_overflow(a.small_, b.small_, &r)) return small(r);
    return addSlow(a, b);
  }
  friend constexpr Integer operator-(const Integer& a, const Integer& b) {
    Int64 r;
    if (!a.big_ && !b.big_ && !__builtin_sub_overflow(a.small_, b.small_, &r)) return small(r);
    return subSlow(a, b);
  }
  friend constexpr Integer operator*(const Integer& a, const Integer& b) {
    Int64 r;
    if (!a.big_ && !b.big_ && !__builtin_mul_overflow(a.small_, b.small_, &r)) return small(r);
    return mulSlow(a, b);
  }
  constexpr Integer operator-() const {
    if (!big_ && small_ != std::numeric_limits<Int64>::min()) return small(-small_);
    return negSlow(*this);
  }
  constexpr Integer operator+() const { return *this; }
  constexpr Integer& operator+=(const Integer& b) { return *this = *this + b; }
  constexpr Integer& operator-=(const Integer& b) { return *this = *this - b; }
  constexpr Integer& operator*=(const Integer& b) { return *this = *this * b; }
  constexpr Integer& operator++() { return *this += 1; }
  constexpr Integer& operator--() { return *this -= 1; }
  constexpr Integer operator++(int) {
    Integer t(*this);
    ++*this;
    return t;
  }
  constexpr Integer operator--(int) {
    Integer t(*this);
    --*this;
    return t;
  }

  // -- comparison -----------------------------------------------------------
  friend constexpr bool operator==(const Integer& a, const Integer& b) noexcept {
    // Inline values are exactly those in the Int64 range, so a mix differs.
    if (!a.big_ || !b.big_) return !a.big_ && !b.big_ && a.small_ == b.small_;
    return cmpSlow(a, b) == 0;
  }
  friend constexpr std::strong_ordering operator<=>(const Integer& a, const Integer& b) noexcept {
    if (!a.big_ && !b.big_) return a.small_ <=> b.small_;
    return cmpSlow(a, b) <=> 0;
  }

  // -- bits (two's complement with endless sign extension) -------------------
  friend constexpr Integer operator&(const Integer& a, const Integer& b) {
    if (!a.big_ && !b.big_) return small(a.small_ & b.small_);
    return bitSlow(a, b, '&');
  }
  friend constexpr Integer operator|(const Integer& a, const Integer& b) {
    if (!a.big_ && !b.big_) return small(a.small_ | b.small_);
    return bitSlow(a, b, '|');
  }
  friend constexpr Integer operator^(const Integer& a, const Integer& b) {
    if (!a.big_ && !b.big_) return small(a.small_ ^ b.small_);
    return bitSlow(a, b, '^');
  }
  constexpr Integer operator~() const {
    if (!big_) return small(~small_);
    return bitSlow(*this, Integer(), '~');
  }
  Integer& operator&=(const Integer& b) { return *this = *this & b; }
  Integer& operator|=(const Integer& b) { return *this = *this | b; }
  Integer& operator^=(const Integer& b) { return *this = *this ^ b; }

  // Inline representation, for code that specialises on it (hashing, encoding).
  constexpr bool isSmall() const noexcept { return big_ == nullptr; }
  constexpr Int64 smallValue() const noexcept { return small_; }  // valid when isSmall()
  mpz_srcptr bigMpz() const noexcept { return big_ ? big_->z : nullptr; }
  // The magnitude of a value in GMP storage (not isSmall()): its count of
  // 64-bit limbs and its most significant limb, which is never zero.
  Int bigLimbCount() const noexcept { return static_cast<Int>(mpz_size(big_->z)); }
  Word64 bigTopLimb() const noexcept { return mpz_getlimbn(big_->z, static_cast<mp_size_t>(mpz_size(big_->z) - 1)); }

  // Out-of-line halves of the operations above (Kiln/Num/Integer.cpp).
  static Integer addSlow(const Integer& a, const Integer& b);
  static Integer subSlow(const Integer& a, const Integer& b);
  static Integer mulSlow(const Integer& a, const Integer& b);
  static Integer negSlow(const Integer& a);
  static int cmpSlow(const Integer& a, const Integer& b) noexcept;
  static Integer bitSlow(const Integer& a, const Integer& b, char op);
  // floor: floor division, else truncating. A zero b raises divZeroError().
  static std::pair<Integer, Integer> divideSlow(const Integer& a, const Integer& b, bool floor);
  // One half of divideSlow, for callers that need only it.
  static Integer quotientSlow(const Integer& a, const Integer& b, bool floor);
  static Integer remainderSlow(const Integer& a, const Integer& b, bool floor);
  static Integer fromWord64Slow(Word64 v);

 private:
  static constexpr Integer small(Int64 v) noexcept {
    Integer r;
    r.small_ = v;
    return r;
  }
  Int64 lowBitsSlow() const noexcept;
  void makeView(mpz_ptr view, mp_limb_t* limb) const noexcept;

  Int64 small_ = 0;
  platform::detail::Big* big_ = nullptr;  // non-null iff outside the Int64 range

  friend class Natural;
  friend struct IntegerAccess;
};

// -- division -----------------------------------------------------------------
// Floor (div/mod: remainder has the divisor's sign) and truncating (quot/rem:
// remainder has the dividend's sign). A zero divisor raises divZeroError().

constexpr std::pair<Integer, Integer> divMod(const Integer& a, const Integer& b) {
  if (a.isSmall() && b.isSmall()) {
    Int64 x = a.smallValue(), y = b.smallValue();
    if (y == 0) divZeroError();
    if (y != -1) {
      Int64 q = x / y, r = x % y;
      if (r != 0 && ((r < 0) != (y < 0))) {
        --q;
        r += y;
      }
      return {Integer(q), Integer(r)};
    }
  } else if (b.signum() == 0) {
    divZeroError();
  }
  return Integer::divideSlow(a, b, true);
}
constexpr std::pair<Integer, Integer> quotRem(const Integer& a, const Integer& b) {
  if (a.isSmall() && b.isSmall()) {
    Int64 x = a.smallValue(), y = b.smallValue();
    if (y == 0) divZeroError();
    if (y != -1) return {Integer(x / y), Integer(x % y)};
  } else if (b.signum() == 0) {
    divZeroError();
  }
  return Integer::divideSlow(a, b, false);
}
// The single results compute only themselves: no second value is made.
constexpr Integer div(const Integer& a, const Integer& b) {
  if (a.isSmall() && b.isSmall() && b.smallValue() != -1 && b.smallValue() != 0)
    return Integer(strata::div(a.smallValue(), b.smallValue()));
  return Integer::quotientSlow(a, b, true);
}
constexpr Integer mod(const Integer& a, const Integer& b) {
  if (a.isSmall() && b.isSmall() && b.smallValue() != 0)
    return Integer(strata::mod(a.smallValue(), b.smallValue()));
  return Integer::remainderSlow(a, b, true);
}
constexpr Integer quot(const Integer& a, const Integer& b) {
  if (a.isSmall() && b.isSmall() && b.smallValue() != -1 && b.smallValue() != 0)
    return Integer(a.smallValue() / b.smallValue());
  return Integer::quotientSlow(a, b, false);
}
constexpr Integer rem(const Integer& a, const Integer& b) {
  if (a.isSmall() && b.isSmall() && b.smallValue() != 0)
    return Integer(strata::rem(a.smallValue(), b.smallValue()));
  return Integer::remainderSlow(a, b, false);
}

// -- other numeric operations ---------------------------------------------------
constexpr Integer negate(const Integer& a) { return -a; }
constexpr Integer abs(const Integer& a) { return a.signum() < 0 ? -a : a; }
constexpr Integer signum(const Integer& a) { return Integer(a.signum()); }
// Non-negative; gcd(0, 0) == 0.
Integer gcd(const Integer& a, const Integer& b);
// Non-negative; zero when either is zero.
Integer lcm(const Integer& a, const Integer& b);
// base to the power e (the platform's ^ for a non-negative exponent).
Integer power(const Integer& base, Word e);
// Floor of the base-2 logarithm: the index of the highest set bit, for x > 0;
// -1 for x <= 0.
Int integerLog2(const Integer& x);

// Shifts by n bits; negative n shifts the other way. shiftR rounds toward
// negative infinity (arithmetic shift).
Integer shiftL(const Integer& x, Int n);
Integer shiftR(const Integer& x, Int n);
inline Integer operator<<(const Integer& x, Int n) { return shiftL(x, n); }
inline Integer operator>>(const Integer& x, Int n) { return shiftR(x, n); }
// Bit i of the two's complement value (negatives extend their ones forever).
bool testBit(const Integer& x, Int i);
// Set bits of a non-negative value; for a negative x, -popCount(-x).
Int popCount(const Integer& x);

// The value from the bytes of its magnitude, least significant first, and a
// sign (magnitudeBytes, in Kiln/Num/Integer.hpp, gives such bytes).
Integer fromMagnitudeBytes(const Word8* bytes, std::size_t n, bool negative);

// The value in T when it fits, else Nothing.
template <MachineIntegral T>
Maybe<T> toIntegralSized(const Integer& x) {
  if (!x.isSmall()) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) == 8) {
      if (x.signum() > 0 && mpz_sizeinbase(x.bigMpz(), 2) <= 64)
        return static_cast<T>(x.toIntegralWrap<Word64>());
    }
    return Nothing;
  }
  Int64 v = x.smallValue();
  if constexpr (std::is_signed_v<T>) {
    if (v < static_cast<Int64>(std::numeric_limits<T>::min()) ||
        v > static_cast<Int64>(std::numeric_limits<T>::max()))
      return Nothing;
  } else {
    if (v < 0) return Nothing;
    if constexpr (sizeof(T) < 8) {
      if (v > static_cast<Int64>(std::numeric_limits<T>::max())) return Nothing;
    }
  }
  return static_cast<T>(v);
}

}  // namespace strata
