/*
 * Compiles the two enumerations that the header declares extern, for its includers to link
 * against.
 */
#include "strata/Data/Orphans.hpp"

namespace strata {

template struct Enum<Down<Int>>;
template struct Enum<Down<Bool>>;

}  // namespace strata
