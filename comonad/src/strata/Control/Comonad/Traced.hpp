// The traced comonad: its transformer with its free operations, and the traced
// capability. One include gives both.
//
//   #include "Control/Comonad/Traced.hpp"
#pragma once

#include "strata/Control/Comonad/Traced/Class.hpp"
#include "strata/Control/Comonad/Trans/Traced.hpp"
