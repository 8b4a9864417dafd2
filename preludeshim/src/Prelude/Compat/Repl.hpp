// The interactive form of Prelude.Compat: the same names.
#pragma once

#include "Prelude/Compat.hpp"
