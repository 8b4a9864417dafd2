// The interactive form of Data.Tuple.Compat: the same names.
#pragma once

#include "Data/Tuple/Compat.hpp"
