// The interactive form of Control.Monad.ST.Lazy.Unsafe.Compat: the same names.
#pragma once

#include "strata/Control/Monad/ST/Lazy/Unsafe/Compat.hpp"
