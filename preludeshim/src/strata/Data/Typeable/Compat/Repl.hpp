// The interactive form of Data.Typeable.Compat: the same names.
#pragma once

#include "strata/Data/Typeable/Compat.hpp"
