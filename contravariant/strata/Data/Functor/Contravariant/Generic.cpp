/*
 * Backs the empty-type case of generic deciding with a throw.
 */
#include "strata/Data/Functor/Contravariant/Generic.hpp"

namespace strata::contravariant {

// Throwing keeps the declaration's [[noreturn]] promise, since no Void is returned.
Void absurd1(const generics::V1&) { throw ErrorCall("absurd1: a value of an empty type"); }

}  // namespace strata::contravariant
