// The interactive form of Control.Concurrent.Compat: the same names.
#pragma once

#include "strata/Control/Concurrent/Compat.hpp"
