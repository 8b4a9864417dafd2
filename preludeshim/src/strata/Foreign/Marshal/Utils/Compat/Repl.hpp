// The interactive form of Foreign.Marshal.Utils.Compat: the same names.
#pragma once

#include "strata/Foreign/Marshal/Utils/Compat.hpp"
