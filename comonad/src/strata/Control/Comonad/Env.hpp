// The env comonad: its transformer with its free operations, and the env
// capability. One include gives both.
//
//   #include "Control/Comonad/Env.hpp"
#pragma once

#include "strata/Control/Comonad/Env/Class.hpp"
#include "strata/Control/Comonad/Trans/Env.hpp"
