// The interactive form of Foreign.Marshal.Safe.Compat: the same names.
#pragma once

#include "strata/Foreign/Marshal/Safe/Compat.hpp"
