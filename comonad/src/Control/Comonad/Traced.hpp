// The traced comonad: its transformer with its free operations, and the traced
// capability. One include gives both.
//
//   #include "Control/Comonad/Traced.hpp"
#pragma once

#include "Control/Comonad/Traced/Class.hpp"
#include "Control/Comonad/Trans/Traced.hpp"
