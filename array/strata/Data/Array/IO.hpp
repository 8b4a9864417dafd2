// IO arrays and their transfer to handles. hGetArray and hPutArray move raw
// bytes between a handle and an IOUArray of Word8 with Int indices, from its
// first element on, for a count between 0 and the element count.
//
//   auto buf = newArray_<IOUArray<Int, Word8>>({0, 4095});
//   Int got = hGetArray(h, buf, 4096);          // 0 at the end of input
//   hPutArray(out, buf, got);
#pragma once

#include "strata/Data/Array/Base.hpp"
#include "strata/Data/Array/IO/Internals.hpp"
#include "strata/System/IO/Handle.hpp"

namespace strata::array {

// Reads up to count bytes into the array's first elements; gives the number
// read. A count below 0 or above the element count (or the buffer's byte
// size) raises an InvalidArgument IOException "illegal buffer size <count>".
Int hGetArray(const Handle& h, const IOUArray<Int, Word8>& a, Int count);
// Writes the array's first count elements, with the same count check.
void hPutArray(const Handle& h, const IOUArray<Int, Word8>& a, Int count);

}  // namespace strata::array
