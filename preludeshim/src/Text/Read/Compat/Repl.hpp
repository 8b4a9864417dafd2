// The interactive form of Text.Read.Compat: the same names.
#pragma once

#include "Text/Read/Compat.hpp"
