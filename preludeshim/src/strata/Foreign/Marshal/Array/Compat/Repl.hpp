// The interactive form of Foreign.Marshal.Array.Compat: the same names.
#pragma once

#include "strata/Foreign/Marshal/Array/Compat.hpp"
