// The interactive form of Data.Bifunctor.Compat: the same names.
#pragma once

#include "Data/Bifunctor/Compat.hpp"
