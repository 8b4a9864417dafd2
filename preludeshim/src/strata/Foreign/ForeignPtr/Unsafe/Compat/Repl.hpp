// The interactive form of Foreign.ForeignPtr.Unsafe.Compat: the same names.
#pragma once

#include "strata/Foreign/ForeignPtr/Unsafe/Compat.hpp"
