// The magnitude of a big number: BigNat is the array of 64-bit limbs, least
// significant first and with no zero limb at the top, that an Integer
// outside the Int64 range and a Natural of 2^64 or more are held as. It
// shares the number's storage, so taking it copies nothing.
//
//   Maybe<BigNat> m = integerBigNat(-power(Integer(2), 64));   // limbs {0, 1}
//   Int n = m->byteCount();                                    // 16
//   Maybe<BigNat> none = naturalBigNat(Natural(5));            // small: Nothing
#pragma once

#include <compare>

#include "strata/Basic.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Kiln/Num/Integer.hpp"

namespace strata {

class BigNat {
 public:
  Int limbCount() const noexcept { return static_cast<Int>(mpz_size(v_.bigMpz())); }
  // Eight bytes per limb; the bytes are the limbs in order, each little-endian.
  Int byteCount() const noexcept { return 8 * limbCount(); }
  const Word64* limbs() const noexcept { return mpz_limbs_read(v_.bigMpz()); }
  Natural toNatural() const;

  friend bool operator==(const BigNat& a, const BigNat& b) noexcept;
  friend std::strong_ordering operator<=>(const BigNat& a, const BigNat& b) noexcept;

 private:
  explicit BigNat(const Integer& held) noexcept : v_(held) {}
  Integer v_;  // held in GMP storage; its sign is not the BigNat's

  friend Maybe<BigNat> integerBigNat(const Integer& x);
  friend Maybe<BigNat> naturalBigNat(const Natural& x);
};

// The magnitude of a value outside the Int64 range; Nothing inside it.
Maybe<BigNat> integerBigNat(const Integer& x);
// The value itself when it is 2^64 or more; Nothing below.
Maybe<BigNat> naturalBigNat(const Natural& x);

}  // namespace strata
