// The interactive form of Data.STRef.Compat: the same names.
#pragma once

#include "strata/Data/STRef/Compat.hpp"
