// The interactive form of Data.Bifunctor.Compat: the same names.
#pragma once

#include "strata/Data/Bifunctor/Compat.hpp"
