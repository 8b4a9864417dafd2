// The interactive form of Data.Complex.Compat: the same names.
#pragma once

#include "Data/Complex/Compat.hpp"
