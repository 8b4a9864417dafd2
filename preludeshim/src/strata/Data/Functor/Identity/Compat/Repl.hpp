// The interactive form of Data.Functor.Identity.Compat: the same names.
#pragma once

#include "strata/Data/Functor/Identity/Compat.hpp"
