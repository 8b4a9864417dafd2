// The interactive form of System.IO.Error.Compat: the same names.
#pragma once

#include "strata/System/IO/Error/Compat.hpp"
