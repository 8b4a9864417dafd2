// The interactive form of Data.Functor.Compose.Compat: the same names.
#pragma once

#include "Data/Functor/Compose/Compat.hpp"
