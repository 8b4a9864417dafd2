// The interactive form of Numeric.Natural.Compat: the same names.
#pragma once

#include "Numeric/Natural/Compat.hpp"
