// The interactive form of Control.Monad.Fail.Compat: the same names.
#pragma once

#include "strata/Control/Monad/Fail/Compat.hpp"
