// The interactive form of Data.Word.Compat: the same names.
#pragma once

#include "Data/Word/Compat.hpp"
