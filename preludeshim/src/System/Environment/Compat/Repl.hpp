// The interactive form of System.Environment.Compat: the same names.
#pragma once

#include "System/Environment/Compat.hpp"
