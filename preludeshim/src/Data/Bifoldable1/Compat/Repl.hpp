// The interactive form of Data.Bifoldable1.Compat: the same names.
#pragma once

#include "Data/Bifoldable1/Compat.hpp"
