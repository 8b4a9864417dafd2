// The interactive form of Data.Functor.Contravariant.Compat: the same names.
#pragma once

#include "strata/Data/Functor/Contravariant/Compat.hpp"
