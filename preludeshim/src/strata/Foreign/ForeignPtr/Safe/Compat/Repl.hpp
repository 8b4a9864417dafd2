// The interactive form of Foreign.ForeignPtr.Safe.Compat: the same names.
#pragma once

#include "strata/Foreign/ForeignPtr/Safe/Compat.hpp"
