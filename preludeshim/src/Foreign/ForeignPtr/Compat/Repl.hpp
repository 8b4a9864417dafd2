// The interactive form of Foreign.ForeignPtr.Compat: the same names.
#pragma once

#include "Foreign/ForeignPtr/Compat.hpp"
