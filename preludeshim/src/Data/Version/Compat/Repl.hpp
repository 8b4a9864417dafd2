// The interactive form of Data.Version.Compat: the same names.
#pragma once

#include "Data/Version/Compat.hpp"
