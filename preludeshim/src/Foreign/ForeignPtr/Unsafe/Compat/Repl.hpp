// The interactive form of Foreign.ForeignPtr.Unsafe.Compat: the same names.
#pragma once

#include "Foreign/ForeignPtr/Unsafe/Compat.hpp"
