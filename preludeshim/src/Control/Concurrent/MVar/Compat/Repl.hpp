// The interactive form of Control.Concurrent.MVar.Compat: the same names.
#pragma once

#include "Control/Concurrent/MVar/Compat.hpp"
