// The interactive form of Data.Tuple.Compat: the same names.
#pragma once

#include "strata/Data/Tuple/Compat.hpp"
