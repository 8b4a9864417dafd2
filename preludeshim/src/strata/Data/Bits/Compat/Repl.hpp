// The interactive form of Data.Bits.Compat: the same names.
#pragma once

#include "strata/Data/Bits/Compat.hpp"
