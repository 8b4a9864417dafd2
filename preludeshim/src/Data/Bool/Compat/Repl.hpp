// The interactive form of Data.Bool.Compat: the same names.
#pragma once

#include "Data/Bool/Compat.hpp"
