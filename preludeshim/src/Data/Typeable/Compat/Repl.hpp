// The interactive form of Data.Typeable.Compat: the same names.
#pragma once

#include "Data/Typeable/Compat.hpp"
