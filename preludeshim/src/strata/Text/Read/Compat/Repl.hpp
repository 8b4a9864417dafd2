// The interactive form of Text.Read.Compat: the same names.
#pragma once

#include "strata/Text/Read/Compat.hpp"
