// The interactive form of Data.Complex.Compat: the same names.
#pragma once

#include "strata/Data/Complex/Compat.hpp"
