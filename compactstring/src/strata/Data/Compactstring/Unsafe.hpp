// The unchecked constructors of short texts: the caller answers for the
// bytes being well-formed UTF-8 (isValidUtf8 tells). On other bytes the
// operations stay memory-safe but their results are unspecified.
//
//   ShortText t = fromShortByteStringUnsafe(sbs);   // shares sbs's storage
//   ShortText u = fromByteStringUnsafe(bs);          // a copy
#pragma once

#include "strata/Data/Compactstring/Internal.hpp"
