// The interactive form of Data.Void.Compat: the same names.
#pragma once

#include "Data/Void/Compat.hpp"
