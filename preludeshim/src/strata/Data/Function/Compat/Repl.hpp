// The interactive form of Data.Function.Compat: the same names.
#pragma once

#include "strata/Data/Function/Compat.hpp"
