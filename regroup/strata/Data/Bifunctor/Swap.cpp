/*
 * Compiles swap for pairs and Either of Int, which the header declares extern.
 */
#include "strata/Data/Bifunctor/Swap.hpp"

namespace strata::regroup {

template std::pair<Int, Int> Swap<TyCon2<std::pair>>::swap(const std::pair<Int, Int>&);
template Either<Int, Int> Swap<TyCon2<Either>>::swap(const Either<Int, Int>&);

}  // namespace strata::regroup
