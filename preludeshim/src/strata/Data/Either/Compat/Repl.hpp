// The interactive form of Data.Either.Compat: the same names.
#pragma once

#include "strata/Data/Either/Compat.hpp"
