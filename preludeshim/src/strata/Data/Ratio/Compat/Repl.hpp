// The interactive form of Data.Ratio.Compat: the same names.
#pragma once

#include "strata/Data/Ratio/Compat.hpp"
