// The interactive form of Data.Bifoldable1.Compat: the same names.
#pragma once

#include "strata/Data/Bifoldable1/Compat.hpp"
