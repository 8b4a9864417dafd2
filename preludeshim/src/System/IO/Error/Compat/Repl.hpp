// The interactive form of System.IO.Error.Compat: the same names.
#pragma once

#include "System/IO/Error/Compat.hpp"
