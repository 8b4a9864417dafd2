// Bit casts between floating-point values and words of the same width: every
// bit passes unchanged (sign of zero, infinities, NaN payloads included).
//
//   Word32 w = floatToWord(1.0f);      // 0x3F800000
//   Double d = wordToDouble(0x8000000000000000);   // -0.0
#pragma once

#include <bit>

#include "strata/Basic.hpp"

namespace strata::binary {

inline Word32 floatToWord(Float f) { return std::bit_cast<Word32>(f); }
inline Float wordToFloat(Word32 w) { return std::bit_cast<Float>(w); }
inline Word64 doubleToWord(Double d) { return std::bit_cast<Word64>(d); }
inline Double wordToDouble(Word64 w) { return std::bit_cast<Double>(w); }

}  // namespace strata::binary
