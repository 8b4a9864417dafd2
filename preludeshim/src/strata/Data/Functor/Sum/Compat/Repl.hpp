// The interactive form of Data.Functor.Sum.Compat: the same names.
#pragma once

#include "strata/Data/Functor/Sum/Compat.hpp"
