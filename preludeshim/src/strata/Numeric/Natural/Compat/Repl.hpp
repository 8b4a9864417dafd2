// The interactive form of Numeric.Natural.Compat: the same names.
#pragma once

#include "strata/Numeric/Natural/Compat.hpp"
