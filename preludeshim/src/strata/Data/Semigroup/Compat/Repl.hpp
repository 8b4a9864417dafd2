// The interactive form of Data.Semigroup.Compat: the same names.
#pragma once

#include "strata/Data/Semigroup/Compat.hpp"
