// The interactive form of Data.Traversable.Compat: the same names.
#pragma once

#include "Data/Traversable/Compat.hpp"
