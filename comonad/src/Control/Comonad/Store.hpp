// The store comonad: its transformer with its free operations, and the store
// capability. One include gives both.
//
//   #include "Control/Comonad/Store.hpp"
#pragma once

#include "Control/Comonad/Store/Class.hpp"
#include "Control/Comonad/Trans/Store.hpp"
