// The interactive form of Data.Functor.Product.Compat: the same names.
#pragma once

#include "Data/Functor/Product/Compat.hpp"
