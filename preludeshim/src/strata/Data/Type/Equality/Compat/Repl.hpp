// The interactive form of Data.Type.Equality.Compat: the same names.
#pragma once

#include "strata/Data/Type/Equality/Compat.hpp"
