/*
 * Compiles the Int getters and setters once, matching the header's extern template declarations.
 */
#include "strata/Data/Accessor.hpp"

namespace strata::accessor {

template struct HasGetter<IORef<Int>>;
template struct HasSetter<IORef<Int>>;
template struct HasGetter<TVar<Int>>;
template struct HasSetter<TVar<Int>>;

}  // namespace strata::accessor
