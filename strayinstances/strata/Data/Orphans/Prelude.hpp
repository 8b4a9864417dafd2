// The parts of a complex number, realPart and imagPart: the platform's
// Complex has them, and this module presents them under its own name.
//
//   Double re = strata::realPart(Complex<Double>(1.5, 2));   // 1.5
#pragma once

#include "strata/Data/Complex.hpp"
