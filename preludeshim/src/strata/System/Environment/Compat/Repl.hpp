// The interactive form of System.Environment.Compat: the same names.
#pragma once

#include "strata/System/Environment/Compat.hpp"
