/*
 * Compiles four NonEmpty<Int> queries once, providing the definitions that the header's extern
 * template declarations keep including files from instantiating.
 */
#include "strata/Data/Foldable1.hpp"

namespace strata::reducible {

template Int Foldable1<TyCon<NonEmpty>>::maximum(const NonEmpty<Int>&);
template Int Foldable1<TyCon<NonEmpty>>::minimum(const NonEmpty<Int>&);
template Int Foldable1<TyCon<NonEmpty>>::last(const NonEmpty<Int>&);
template NonEmpty<Int> Foldable1<TyCon<NonEmpty>>::toNonEmpty(const NonEmpty<Int>&);

}  // namespace strata::reducible
