// The interactive form of Foreign.ForeignPtr.Compat: the same names.
#pragma once

#include "strata/Foreign/ForeignPtr/Compat.hpp"
