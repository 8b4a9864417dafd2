// The interactive form of Data.Ratio.Compat: the same names.
#pragma once

#include "Data/Ratio/Compat.hpp"
