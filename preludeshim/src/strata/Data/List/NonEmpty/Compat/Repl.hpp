// The interactive form of Data.List.NonEmpty.Compat: the same names.
#pragma once

#include "strata/Data/List/NonEmpty/Compat.hpp"
