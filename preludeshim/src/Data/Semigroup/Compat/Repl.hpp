// The interactive form of Data.Semigroup.Compat: the same names.
#pragma once

#include "Data/Semigroup/Compat.hpp"
