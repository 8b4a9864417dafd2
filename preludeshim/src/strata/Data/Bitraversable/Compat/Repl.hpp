// The interactive form of Data.Bitraversable.Compat: the same names.
#pragma once

#include "strata/Data/Bitraversable/Compat.hpp"
