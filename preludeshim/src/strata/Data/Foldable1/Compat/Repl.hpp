// The interactive form of Data.Foldable1.Compat: the same names.
#pragma once

#include "strata/Data/Foldable1/Compat.hpp"
