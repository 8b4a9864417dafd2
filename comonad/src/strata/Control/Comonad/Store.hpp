// The store comonad: its transformer with its free operations, and the store
// capability. One include gives both.
//
//   #include "Control/Comonad/Store.hpp"
#pragma once

#include "strata/Control/Comonad/Store/Class.hpp"
#include "strata/Control/Comonad/Trans/Store.hpp"
