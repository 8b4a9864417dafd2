// The interactive form of Data.Foldable.Compat: the same names.
#pragma once

#include "strata/Data/Foldable/Compat.hpp"
