// The interactive form of System.Exit.Compat: the same names.
#pragma once

#include "System/Exit/Compat.hpp"
