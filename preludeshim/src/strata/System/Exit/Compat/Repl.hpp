// The interactive form of System.Exit.Compat: the same names.
#pragma once

#include "strata/System/Exit/Compat.hpp"
