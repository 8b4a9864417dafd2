// The interactive form of Data.Monoid.Compat: the same names.
#pragma once

#include "Data/Monoid/Compat.hpp"
