// The interactive form of Data.STRef.Compat: the same names.
#pragma once

#include "Data/STRef/Compat.hpp"
