// The interactive form of System.IO.Unsafe.Compat: the same names.
#pragma once

#include "strata/System/IO/Unsafe/Compat.hpp"
