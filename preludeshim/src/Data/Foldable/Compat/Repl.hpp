// The interactive form of Data.Foldable.Compat: the same names.
#pragma once

#include "Data/Foldable/Compat.hpp"
