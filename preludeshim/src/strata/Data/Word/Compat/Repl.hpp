// The interactive form of Data.Word.Compat: the same names.
#pragma once

#include "strata/Data/Word/Compat.hpp"
