// The interactive form of Debug.Trace.Compat: the same names.
#pragma once

#include "strata/Debug/Trace/Compat.hpp"
