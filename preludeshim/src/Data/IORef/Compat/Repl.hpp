// The interactive form of Data.IORef.Compat: the same names.
#pragma once

#include "Data/IORef/Compat.hpp"
