// The interactive form of Data.Functor.Compat: the same names.
#pragma once

#include "Data/Functor/Compat.hpp"
