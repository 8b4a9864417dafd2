// The interactive form of Data.Functor.Const.Compat: the same names.
#pragma once

#include "strata/Data/Functor/Const/Compat.hpp"
