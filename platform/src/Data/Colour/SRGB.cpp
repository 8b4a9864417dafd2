/*
 * Quantises a float channel to a byte, and gives the colour type its reader and type
 * representation, both built once on first use.
 */
#include "strata/Data/Colour/SRGB.hpp"

#include <cmath>

#include "strata/Data/Typeable.hpp"
#include "strata/Text/Read.hpp"

namespace strata {

Word8 colour::toSRGBComponent8(Float x) noexcept {
  // Written as a negation so that NaN yields 0 too, along with zero and negatives.
  if (!(x > 0.0f)) return 0;
  if (x >= 1.0f) return 255;
  // Halves round away from zero: 0.5 gives 127.5, hence 128.
  return static_cast<Word8>(std::lround(x * 255.0f));
}

ReadPrec<Colour> Read<Colour>::readPrec() {
  static const ReadPrec<Colour> p = readData<Colour>({readPrefixCon<Colour, Float, Float, Float>(
      "sRGB", [](Float r, Float g, Float b) { return Colour(r, g, b); })});
  return p;
}

ReadPrec<std::vector<Colour>> Read<Colour>::readListPrec() {
  return ReadDefaults<Read<Colour>, Colour>::readListPrec();
}

TypeRep Typeable<Colour>::typeRep() {
  static const TypeRep r(typeable::TyCon("strata", "Data.Colour.SRGB", "Colour"));
  return r;
}

}  // namespace strata
