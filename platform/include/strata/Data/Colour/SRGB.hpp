// Colours in the sRGB colour space with single-precision components. A
// Colour keeps its red, green and blue as given (sRGB-encoded, nominally 0
// to 1) and compares them with floating-point equality, so a colour with a
// NaN component is unequal to itself. Its text form "sRGB r g b" (in
// parentheses from precedence 11) reads back through Read (with
// Text/Read.hpp in the unit; the reader is compiled in the library).
//
//   Colour c = sRGB(1.0f, 0.5f, 0.0f);
//   RGB<Word8> b = toSRGB24(c);               // 255, 128, 0
//   String s = show(c);                        // "sRGB 1.0 0.5 0.0"
#pragma once

#include <vector>

#include "strata/Basic.hpp"
#include "strata/Fwd/Interfaces.hpp"
#include "strata/Text/Show.hpp"

namespace strata {
class TypeRep;
template <class T>
struct Typeable;
}  // namespace strata

namespace strata::colour {

// A red, green, blue triple.
template <class A>
struct RGB {
  A red;
  A green;
  A blue;
  friend bool operator==(const RGB&, const RGB&) = default;
};

class Colour {
 public:
  constexpr Colour(Float r, Float g, Float b) noexcept : r_(r), g_(g), b_(b) {}
  constexpr Float red() const noexcept { return r_; }
  constexpr Float green() const noexcept { return g_; }
  constexpr Float blue() const noexcept { return b_; }
  // Component by component, as floating-point numbers.
  friend constexpr bool operator==(const Colour& x, const Colour& y) noexcept {
    return x.r_ == y.r_ && x.g_ == y.g_ && x.b_ == y.b_;
  }

 private:
  Float r_, g_, b_;
};

// The colour of these sRGB components.
constexpr Colour sRGB(Float r, Float g, Float b) noexcept { return Colour(r, g, b); }
// The colour of three 8-bit sRGB components (each over 255).
constexpr Colour sRGB24(Word8 r, Word8 g, Word8 b) noexcept {
  return Colour(Float(r) / 255.0f, Float(g) / 255.0f, Float(b) / 255.0f);
}
constexpr RGB<Float> toSRGB(const Colour& c) noexcept { return {c.red(), c.green(), c.blue()}; }
// Each component clamped to 0..1, scaled to 0..255 and rounded to nearest
// in single precision; NaN gives 0.
Word8 toSRGBComponent8(Float x) noexcept;
inline RGB<Word8> toSRGB24(const Colour& c) noexcept {
  return {toSRGBComponent8(c.red()), toSRGBComponent8(c.green()), toSRGBComponent8(c.blue())};
}

}  // namespace strata::colour

namespace strata {

using colour::Colour;
using colour::RGB;

template <>
struct Show<Colour> : ShowDefaults<Show<Colour>, Colour> {
  static void showsPrec(Int d, const Colour& c, String& out) {
    showConstructor(d, "sRGB", out, c.red(), c.green(), c.blue());
  }
};
template <>
struct Read<Colour> {
  static ReadPrec<Colour> readPrec();
  static ReadPrec<std::vector<Colour>> readListPrec();  // the standard list form
};
template <IsShow A>
struct Show<RGB<A>> : ShowDefaults<Show<RGB<A>>, RGB<A>> {
  static void showsPrec(Int d, const RGB<A>& c, String& out) {
    showRecord(d, "RGB", out, {{"red", c.red}, {"green", c.green}, {"blue", c.blue}});
  }
};
// "Colour" in module Data.Colour.SRGB.
template <>
struct Typeable<Colour> {
  static TypeRep typeRep();
};

}  // namespace strata
