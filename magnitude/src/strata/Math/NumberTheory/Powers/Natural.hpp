// Powers of naturals by machine-word exponents, with the steps of
// integerPower. The exponent is examined first: for e = 0 the result is 1 and
// a deferred base is never forced, and a negative Int exponent fails before
// the base is looked at.
//
//   Natural a = naturalWordPower(Natural(3), 5);   // 243
//   Natural b = naturalPower(Natural(2), 64);      // 2^64
//   naturalPower(lazy([]() -> Natural { throw 1; }), 0);   // 1
#pragma once

#include "strata/Basic.hpp"
#include "strata/Kiln/Num/Integer.hpp"
#include "strata/Lazy.hpp"

namespace strata::magnitude {

// base^e; a negative e raises "Negative exponent", e = 0 gives 1.
Natural naturalPower(const Natural& base, Int e);
Natural naturalPower(const Lazy<Natural>& base, Int e);

// base^e; e = 0 gives 1.
Natural naturalWordPower(const Natural& base, Word e);
Natural naturalWordPower(const Lazy<Natural>& base, Word e);

}  // namespace strata::magnitude
