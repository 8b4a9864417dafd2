// The partial accessors of short texts: they raise an error where the
// accessors of Data/Compactstring.hpp answer Nothing. The names are those of
// the list functions, so they live in strata::compactstring::partial.
//
//   Char c = compactstring::partial::head(t);      // "head: empty ShortText" on ""
//   ShortText r = compactstring::partial::tail(t);
#pragma once

#include "strata/Data/Compactstring/Internal.hpp"

namespace strata::compactstring::partial {

Char head(const ShortText& t);
// The rest: the shared empty text or a copy.
ShortText tail(const ShortText& t);
ShortText init(const ShortText& t);
Char last(const ShortText& t);
// "index: not within ShortText" for i < 0 or i >= length(t).
Char index(const ShortText& t, Int i);

}  // namespace strata::compactstring::partial
