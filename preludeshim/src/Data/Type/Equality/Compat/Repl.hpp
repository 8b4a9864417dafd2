// The interactive form of Data.Type.Equality.Compat: the same names.
#pragma once

#include "Data/Type/Equality/Compat.hpp"
