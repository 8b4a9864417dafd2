// The interactive form of Numeric.Compat: the same names.
#pragma once

#include "strata/Numeric/Compat.hpp"
