// The interactive form of Data.IORef.Compat: the same names.
#pragma once

#include "strata/Data/IORef/Compat.hpp"
