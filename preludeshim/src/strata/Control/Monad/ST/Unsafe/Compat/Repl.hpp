// The interactive form of Control.Monad.ST.Unsafe.Compat: the same names.
#pragma once

#include "strata/Control/Monad/ST/Unsafe/Compat.hpp"
