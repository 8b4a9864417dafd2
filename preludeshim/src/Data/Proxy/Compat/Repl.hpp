// The interactive form of Data.Proxy.Compat: the same names.
#pragma once

#include "Data/Proxy/Compat.hpp"
