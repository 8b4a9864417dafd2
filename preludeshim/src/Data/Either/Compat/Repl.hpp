// The interactive form of Data.Either.Compat: the same names.
#pragma once

#include "Data/Either/Compat.hpp"
