// The interactive form of Type.Reflection.Compat: the same names.
#pragma once

#include "Type/Reflection/Compat.hpp"
