// The interactive form of Foreign.Marshal.Compat: the same names.
#pragma once

#include "Foreign/Marshal/Compat.hpp"
