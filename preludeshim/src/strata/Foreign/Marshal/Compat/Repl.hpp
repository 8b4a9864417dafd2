// The interactive form of Foreign.Marshal.Compat: the same names.
#pragma once

#include "strata/Foreign/Marshal/Compat.hpp"
