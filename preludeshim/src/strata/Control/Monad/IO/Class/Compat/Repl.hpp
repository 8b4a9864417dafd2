// The interactive form of Control.Monad.IO.Class.Compat: the same names.
#pragma once

#include "strata/Control/Monad/IO/Class/Compat.hpp"
