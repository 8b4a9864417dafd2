// Everything of the alignment modules in one include: the plain and the
// indexed interfaces with their implementations and the padded zips.
//
//   auto s = strata::overlay::salign(List<String>{"a", "b"}, List<String>{"c"});   // ["ac", "b"]
#pragma once

#include "strata/Data/Overlay/Internal.hpp"
