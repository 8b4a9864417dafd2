// The interactive form of Data.Bits.Compat: the same names.
#pragma once

#include "Data/Bits/Compat.hpp"
