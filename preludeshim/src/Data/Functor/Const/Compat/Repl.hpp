// The interactive form of Data.Functor.Const.Compat: the same names.
#pragma once

#include "Data/Functor/Const/Compat.hpp"
