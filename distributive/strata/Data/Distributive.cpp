/*
 * Defines the two distribute instantiations that the header declares extern; keep both lists
 * matching.
 */
#include "strata/Data/Distributive.hpp"

namespace strata::distributive {

template auto Distributive<TyConFn<Int>>::distribute(const List<Function<Int(Int)>>&);
template auto Distributive<TyCon<Complex>>::distribute(const List<Complex<Double>>&);

}  // namespace strata::distributive
