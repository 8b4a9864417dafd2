// The interactive form of Control.Monad.Compat: the same names.
#pragma once

#include "Control/Monad/Compat.hpp"
