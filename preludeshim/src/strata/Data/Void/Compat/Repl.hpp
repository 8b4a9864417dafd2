// The interactive form of Data.Void.Compat: the same names.
#pragma once

#include "strata/Data/Void/Compat.hpp"
