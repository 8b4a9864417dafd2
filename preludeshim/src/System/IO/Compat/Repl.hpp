// The interactive form of System.IO.Compat: the same names.
#pragma once

#include "System/IO/Compat.hpp"
