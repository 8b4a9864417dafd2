/*
 * Mixes a raw address into the salt.
 */
#include "strata/Data/Hashable/Generic/Instances.hpp"

#include <cstdint>

namespace strata::hashable {

// Only the address counts; p is never dereferenced.
Int ghashUAddr(Int s, const void* p) { return hashWord64(s, reinterpret_cast<std::uintptr_t>(p)); }

}  // namespace strata::hashable
