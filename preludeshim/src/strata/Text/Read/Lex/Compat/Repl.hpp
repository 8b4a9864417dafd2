// The interactive form of Text.Read.Lex.Compat: the same names.
#pragma once

#include "strata/Text/Read/Lex/Compat.hpp"
