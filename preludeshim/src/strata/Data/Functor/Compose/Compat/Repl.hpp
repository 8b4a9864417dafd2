// The interactive form of Data.Functor.Compose.Compat: the same names.
#pragma once

#include "strata/Data/Functor/Compose/Compat.hpp"
