// The interactive form of Control.Exception.Compat: the same names.
#pragma once

#include "Control/Exception/Compat.hpp"
