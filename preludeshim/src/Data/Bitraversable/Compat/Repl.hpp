// The interactive form of Data.Bitraversable.Compat: the same names.
#pragma once

#include "Data/Bitraversable/Compat.hpp"
