// The interactive form of Data.String.Compat: the same names.
#pragma once

#include "strata/Data/String/Compat.hpp"
