// The interactive form of Data.Bifoldable.Compat: the same names.
#pragma once

#include "strata/Data/Bifoldable/Compat.hpp"
