// The interactive form of Data.List.Compat: the same names.
#pragma once

#include "Data/List/Compat.hpp"
