// The interactive form of Prelude.Compat: the same names.
#pragma once

#include "strata/Prelude/Compat.hpp"
