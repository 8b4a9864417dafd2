// The interactive form of Data.Functor.Sum.Compat: the same names.
#pragma once

#include "Data/Functor/Sum/Compat.hpp"
