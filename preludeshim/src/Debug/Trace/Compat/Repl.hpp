// The interactive form of Debug.Trace.Compat: the same names.
#pragma once

#include "Debug/Trace/Compat.hpp"
