/*
 * Compiles regroup and unregroup for pairs and Either of Int, the instantiations that the header
 * declares extern.
 */
#include "strata/Data/Bifunctor/Regroup.hpp"

namespace strata::regroup {

// Keep these signatures in step with the header's extern declarations, or callers may fail to
// link.
template std::pair<Int, std::pair<Int, Int>> Regroup<TyCon2<std::pair>>::regroup(const std::pair<std::pair<Int, Int>, Int>&);
template std::pair<std::pair<Int, Int>, Int> Regroup<TyCon2<std::pair>>::unregroup(const std::pair<Int, std::pair<Int, Int>>&);
template Either<Int, Either<Int, Int>> Regroup<TyCon2<Either>>::regroup(const Either<Either<Int, Int>, Int>&);
template Either<Either<Int, Int>, Int> Regroup<TyCon2<Either>>::unregroup(const Either<Int, Either<Int, Int>>&);

}  // namespace strata::regroup
