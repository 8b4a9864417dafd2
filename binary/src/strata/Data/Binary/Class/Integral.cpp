/*
 * Instantiates the reader and list writer templates for the ten integer types, matching the
 * header's extern declarations one for one.
 */
#include "strata/Data/Binary/Class/Integral.hpp"

namespace strata::binary::fixedwidth {

template struct Impl<Int>;
template struct Impl<Word>;
template struct Impl<Int8>;
template struct Impl<Int16>;
template struct Impl<Int32>;
template struct Impl<Int64>;
template struct Impl<Word8>;
template struct Impl<Word16>;
template struct Impl<Word32>;
template struct Impl<Word64>;

}  // namespace strata::binary::fixedwidth
