// The interactive form of Control.Concurrent.MVar.Compat: the same names.
#pragma once

#include "strata/Control/Concurrent/MVar/Compat.hpp"
