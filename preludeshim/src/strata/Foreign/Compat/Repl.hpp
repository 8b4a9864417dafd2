// The interactive form of Foreign.Compat: the same names.
#pragma once

#include "strata/Foreign/Compat.hpp"
