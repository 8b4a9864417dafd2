// The interactive form of Data.Traversable.Compat: the same names.
#pragma once

#include "strata/Data/Traversable/Compat.hpp"
