// The interactive form of Data.Function.Compat: the same names.
#pragma once

#include "Data/Function/Compat.hpp"
