// The interactive form of Foreign.Marshal.Utils.Compat: the same names.
#pragma once

#include "Foreign/Marshal/Utils/Compat.hpp"
