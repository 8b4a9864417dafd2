// The identity comonad: the platform's Identity and IdentityT with their
// comonad, transformer and hoisting implementations. One include gives all.
//
//   #include "Control/Comonad/Identity.hpp"
#pragma once

#include "strata/Control/Comonad/Trans/Identity.hpp"
