// The interactive form of Data.Bool.Compat: the same names.
#pragma once

#include "strata/Data/Bool/Compat.hpp"
