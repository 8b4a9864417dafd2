// The interactive form of Foreign.Marshal.Unsafe.Compat: the same names.
#pragma once

#include "strata/Foreign/Marshal/Unsafe/Compat.hpp"
