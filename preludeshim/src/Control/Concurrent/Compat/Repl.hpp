// The interactive form of Control.Concurrent.Compat: the same names.
#pragma once

#include "Control/Concurrent/Compat.hpp"
