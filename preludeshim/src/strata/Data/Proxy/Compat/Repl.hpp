// The interactive form of Data.Proxy.Compat: the same names.
#pragma once

#include "strata/Data/Proxy/Compat.hpp"
