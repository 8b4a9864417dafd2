// The indexed alignment interfaces OverlayWithIndex, ZipWithIndex and
// RepeatWithIndex: the combining function gets each position's index first.
// The code lives in Data/Overlay/Internal.hpp; this header offers it.
//
//   auto xs = strata::overlay::irepeat<TyCon<List>>([](Int i) { return i * i; });   // 0, 1, 4, ...
//   auto m = strata::overlay::izipWith([](Int k, Int x, Int y) { return k + x + y; }, a, b);
#pragma once

#include "strata/Data/Overlay/Internal.hpp"
