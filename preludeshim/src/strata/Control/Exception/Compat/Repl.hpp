// The interactive form of Control.Exception.Compat: the same names.
#pragma once

#include "strata/Control/Exception/Compat.hpp"
