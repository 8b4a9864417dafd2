// The interactive form of Control.Monad.Compat: the same names.
#pragma once

#include "strata/Control/Monad/Compat.hpp"
