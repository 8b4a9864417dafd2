// The identity comonad transformer: the platform's IdentityT with its
// comonad, transformer and hoisting implementations.
//
//   IdentityT<TyIdentity, Int> x{Identity(Int(3))};
//   Int v = comonad::extract(x);   // 3
#pragma once

#include "strata/Control/Comonad/Hoist/Class.hpp"
#include "strata/Control/Comonad/Trans/Class.hpp"
