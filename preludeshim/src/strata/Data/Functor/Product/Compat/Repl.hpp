// The interactive form of Data.Functor.Product.Compat: the same names.
#pragma once

#include "strata/Data/Functor/Product/Compat.hpp"
