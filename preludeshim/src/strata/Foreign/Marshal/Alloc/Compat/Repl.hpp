// The interactive form of Foreign.Marshal.Alloc.Compat: the same names.
#pragma once

#include "strata/Foreign/Marshal/Alloc/Compat.hpp"
