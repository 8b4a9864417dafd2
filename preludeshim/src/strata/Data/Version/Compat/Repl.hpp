// The interactive form of Data.Version.Compat: the same names.
#pragma once

#include "strata/Data/Version/Compat.hpp"
