// The interactive form of System.IO.Compat: the same names.
#pragma once

#include "strata/System/IO/Compat.hpp"
