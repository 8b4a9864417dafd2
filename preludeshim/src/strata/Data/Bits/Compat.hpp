// Data.Bits with the newer platform's additions: it adds no operation of its
// own, and presents the platform header that covers the module.
#pragma once

#include "strata/Data/Bits.hpp"
