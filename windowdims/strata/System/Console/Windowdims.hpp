// How many rows and columns the terminal behind a descriptor, a handle or
// standard output has, asked of the operating system. No result when the
// descriptor is not a terminal or the question cannot be answered.
//
//   Maybe<Window<Int>> w = runIO(size<Int>());
//   if (w) layout(w->height, w->width);
//   Maybe<Window<Int>> v = runIO(hSize<Int>(h));
#pragma once

#include "strata/System/Console/Terminal/Common.hpp"
#include "strata/System/Console/Terminal/Posix.hpp"
