// The interactive form of Data.Type.Coercion.Compat: the same names.
#pragma once

#include "strata/Data/Type/Coercion/Compat.hpp"
