// The interactive form of Data.List.Compat: the same names.
#pragma once

#include "strata/Data/List/Compat.hpp"
