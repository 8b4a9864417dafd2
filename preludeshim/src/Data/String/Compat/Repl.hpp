// The interactive form of Data.String.Compat: the same names.
#pragma once

#include "Data/String/Compat.hpp"
