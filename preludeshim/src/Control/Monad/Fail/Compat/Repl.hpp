// The interactive form of Control.Monad.Fail.Compat: the same names.
#pragma once

#include "Control/Monad/Fail/Compat.hpp"
