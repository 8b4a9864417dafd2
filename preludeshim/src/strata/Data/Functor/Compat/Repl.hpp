// The interactive form of Data.Functor.Compat: the same names.
#pragma once

#include "strata/Data/Functor/Compat.hpp"
