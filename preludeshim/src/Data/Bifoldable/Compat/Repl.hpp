// The interactive form of Data.Bifoldable.Compat: the same names.
#pragma once

#include "Data/Bifoldable/Compat.hpp"
