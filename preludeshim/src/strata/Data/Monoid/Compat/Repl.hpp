// The interactive form of Data.Monoid.Compat: the same names.
#pragma once

#include "strata/Data/Monoid/Compat.hpp"
