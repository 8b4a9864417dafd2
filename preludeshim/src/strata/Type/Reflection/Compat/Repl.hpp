// The interactive form of Type.Reflection.Compat: the same names.
#pragma once

#include "strata/Type/Reflection/Compat.hpp"
