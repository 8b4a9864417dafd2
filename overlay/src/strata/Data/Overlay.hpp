// The alignment interfaces and operations: Overlay, Align, Unalign, Zip,
// Repeat, Unzip, their implementations and the padded zips. The code lives
// in Data/Overlay/Internal.hpp; this header offers it.
//
//   auto t = strata::overlay::align(Maybe<Int>(1), Maybe<Char>());   // Just (This 1)
//   auto p = strata::overlay::padZip(List<Int>{1, 2}, List<Int>{10});
#pragma once

#include "strata/Data/Overlay/Internal.hpp"
