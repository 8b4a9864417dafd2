// The console style values as values: the colour and rendition
// enumerations, the graphic-rendition settings, their equality, ordering,
// text form and description, and the xterm palette indices. The bounds,
// enumeration, index and type-representation interfaces are Types/Values.hpp's
// (compiled once in the library); a unit that includes this header and
// Data/Enum.hpp or Data/Ix.hpp alone derives them itself.
//
//   SGR s = SetColor(Foreground, Vivid, Red);       // shows "SetColor Foreground Vivid Red"
//   Word8 i = xtermSystem(Vivid, Red);              // 9
#pragma once

#include <cstddef>
#include <variant>

#include "strata/Basic.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Data/Colour/SRGB.hpp"
#include "strata/Describe.hpp"

namespace strata::consolestyle {

// ---------------------------------------------------------------------------
// Colour enumerations.

// The eight colours of the standard set, numbered 0 to 7 as the SGR colour
// parameters add them to their base codes.
STRATA_ENUM(Color, "consolestyle", "System.Console.ANSI.Types.Color", Black, Red, Green, Yellow, Blue, Magenta, Cyan, White)
// The normal (dull) or bright (vivid) form of a colour.
STRATA_ENUM(ColorIntensity, "consolestyle", "System.Console.ANSI.Types.ColorIntensity", Dull, Vivid)
// The characters themselves, or the cells behind them.
STRATA_ENUM(ConsoleLayer, "consolestyle", "System.Console.ANSI.Types.ConsoleLayer", Foreground, Background)

// ---------------------------------------------------------------------------
// Rendition enumerations; the third value of each switches its rendition off.

STRATA_ENUM(BlinkSpeed, "consolestyle", "System.Console.ANSI.Types.BlinkSpeed", SlowBlink, RapidBlink, NoBlink)
STRATA_ENUM(Underlining, "consolestyle", "System.Console.ANSI.Types.Underlining", SingleUnderline, DoubleUnderline, NoUnderline)
STRATA_ENUM(ConsoleIntensity, "consolestyle", "System.Console.ANSI.Types.ConsoleIntensity", BoldIntensity, FaintIntensity,
            NormalIntensity)

// The six enumerations have exactly equality, ordering, bounds,
// enumeration, index ranges, text form and reader (and their type
// representation): no generic representation, reflection or deep
// evaluation. SGR, whose fields they are, has equality, text form and
// reader only, likewise.
#define STRATA_CONSOLESTYLE_OMIT(T)             \
  STRATA_OMIT(T, ::strata::generics::Generic) \
  STRATA_OMIT(T, ::strata::Data)              \
  STRATA_OMIT(T, ::strata::NFData)
STRATA_CONSOLESTYLE_OMIT(Color)
STRATA_CONSOLESTYLE_OMIT(ColorIntensity)
STRATA_CONSOLESTYLE_OMIT(ConsoleLayer)
STRATA_CONSOLESTYLE_OMIT(BlinkSpeed)
STRATA_CONSOLESTYLE_OMIT(Underlining)
STRATA_CONSOLESTYLE_OMIT(ConsoleIntensity)

// The call-site records of the enumerations' succ, pred and toEnum errors.
CallStack strataEnumSite(const Color*);
CallStack strataEnumSite(const ColorIntensity*);
CallStack strataEnumSite(const ConsoleLayer*);
CallStack strataEnumSite(const BlinkSpeed*);
CallStack strataEnumSite(const Underlining*);
CallStack strataEnumSite(const ConsoleIntensity*);

// ---------------------------------------------------------------------------
// Graphic-rendition settings.

namespace sgr {
struct Reset {
  friend constexpr bool operator==(const Reset&, const Reset&) = default;
};
struct SetConsoleIntensity {
  ConsoleIntensity intensity;
  friend constexpr bool operator==(const SetConsoleIntensity&, const SetConsoleIntensity&) = default;
};
struct SetItalicized {
  Bool on;
  friend constexpr bool operator==(const SetItalicized&, const SetItalicized&) = default;
};
struct SetUnderlining {
  Underlining underlining;
  friend constexpr bool operator==(const SetUnderlining&, const SetUnderlining&) = default;
};
struct SetBlinkSpeed {
  BlinkSpeed speed;
  friend constexpr bool operator==(const SetBlinkSpeed&, const SetBlinkSpeed&) = default;
};
struct SetVisible {
  Bool on;
  friend constexpr bool operator==(const SetVisible&, const SetVisible&) = default;
};
struct SetSwapForegroundBackground {
  Bool on;
  friend constexpr bool operator==(const SetSwapForegroundBackground&, const SetSwapForegroundBackground&) = default;
};
struct SetColor {
  ConsoleLayer layer;
  ColorIntensity intensity;
  Color color;
  friend constexpr bool operator==(const SetColor&, const SetColor&) = default;
};
struct SetRGBColor {
  ConsoleLayer layer;
  Colour colour;
  friend constexpr bool operator==(const SetRGBColor&, const SetRGBColor&) = default;
};
struct SetPaletteColor {
  ConsoleLayer layer;
  Word8 index;
  friend constexpr bool operator==(const SetPaletteColor&, const SetPaletteColor&) = default;
};
struct SetDefaultColor {
  ConsoleLayer layer;
  friend constexpr bool operator==(const SetDefaultColor&, const SetDefaultColor&) = default;
};
STRATA_CON_PLAIN(Reset, "Reset", ())
STRATA_CON_PLAIN(SetConsoleIntensity, "SetConsoleIntensity", (intensity))
STRATA_CON_PLAIN(SetItalicized, "SetItalicized", (on))
STRATA_CON_PLAIN(SetUnderlining, "SetUnderlining", (underlining))
STRATA_CON_PLAIN(SetBlinkSpeed, "SetBlinkSpeed", (speed))
STRATA_CON_PLAIN(SetVisible, "SetVisible", (on))
STRATA_CON_PLAIN(SetSwapForegroundBackground, "SetSwapForegroundBackground", (on))
STRATA_CON_PLAIN(SetColor, "SetColor", (layer, intensity, color))
STRATA_CON_PLAIN(SetRGBColor, "SetRGBColor", (layer, colour))
STRATA_CON_PLAIN(SetPaletteColor, "SetPaletteColor", (layer, index))
STRATA_CON_PLAIN(SetDefaultColor, "SetDefaultColor", (layer))
}  // namespace sgr

// One Select Graphic Rendition setting. index() is the constructor's
// position (Reset 0 ... SetDefaultColor 10); the fields are those of the
// alternative, in order. Equality compares positions, then fields (the
// colour by its own equality); there is no ordering.
class SGR {
 public:
  using Rep = std::variant<sgr::Reset, sgr::SetConsoleIntensity, sgr::SetItalicized, sgr::SetUnderlining,
                           sgr::SetBlinkSpeed, sgr::SetVisible, sgr::SetSwapForegroundBackground, sgr::SetColor,
                           sgr::SetRGBColor, sgr::SetPaletteColor, sgr::SetDefaultColor>;
  // One constructor per setting, each placing its alternative by position:
  // a converting template over the variant costs every unit that includes
  // this header the variant's overload set once per setting.
  constexpr SGR(sgr::Reset c) noexcept : rep_(std::in_place_index<0>, c) {}  // NOLINT: a setting is an SGR
  constexpr SGR(sgr::SetConsoleIntensity c) noexcept : rep_(std::in_place_index<1>, c) {}  // NOLINT: a setting is an SGR
  constexpr SGR(sgr::SetItalicized c) noexcept : rep_(std::in_place_index<2>, c) {}  // NOLINT: a setting is an SGR
  constexpr SGR(sgr::SetUnderlining c) noexcept : rep_(std::in_place_index<3>, c) {}  // NOLINT: a setting is an SGR
  constexpr SGR(sgr::SetBlinkSpeed c) noexcept : rep_(std::in_place_index<4>, c) {}  // NOLINT: a setting is an SGR
  constexpr SGR(sgr::SetVisible c) noexcept : rep_(std::in_place_index<5>, c) {}  // NOLINT: a setting is an SGR
  constexpr SGR(sgr::SetSwapForegroundBackground c) noexcept : rep_(std::in_place_index<6>, c) {}  // NOLINT: a setting is an SGR
  constexpr SGR(sgr::SetColor c) noexcept : rep_(std::in_place_index<7>, c) {}  // NOLINT: a setting is an SGR
  constexpr SGR(sgr::SetRGBColor c) noexcept : rep_(std::in_place_index<8>, c) {}  // NOLINT: a setting is an SGR
  constexpr SGR(sgr::SetPaletteColor c) noexcept : rep_(std::in_place_index<9>, c) {}  // NOLINT: a setting is an SGR
  constexpr SGR(sgr::SetDefaultColor c) noexcept : rep_(std::in_place_index<10>, c) {}  // NOLINT: a setting is an SGR

  constexpr std::size_t index() const noexcept { return rep_.index(); }
  constexpr const Rep& rep() const noexcept { return rep_; }
  // The alternative held; undefined unless it is the one held.
  template <class C>
  const C& as() const {
    return *std::get_if<C>(&rep_);
  }
  template <class C>
  bool is() const noexcept {
    return std::holds_alternative<C>(rep_);
  }

  friend constexpr bool operator==(const SGR&, const SGR&) = default;

 private:
  Rep rep_;
};
STRATA_DATA_SUM(SGR, "consolestyle", "System.Console.ANSI.Types.SGR", rep,
                (sgr::Reset, sgr::SetConsoleIntensity, sgr::SetItalicized, sgr::SetUnderlining, sgr::SetBlinkSpeed,
                 sgr::SetVisible, sgr::SetSwapForegroundBackground, sgr::SetColor, sgr::SetRGBColor,
                 sgr::SetPaletteColor, sgr::SetDefaultColor))
STRATA_CONSOLESTYLE_OMIT(SGR)
#undef STRATA_CONSOLESTYLE_OMIT

// The constructors, their fields in order. The fields are plain values, so
// each is evaluated before the setting exists.
inline constexpr SGR Reset{sgr::Reset{}};
constexpr SGR SetConsoleIntensity(ConsoleIntensity i) { return sgr::SetConsoleIntensity{i}; }
constexpr SGR SetItalicized(Bool on) { return sgr::SetItalicized{on}; }
constexpr SGR SetUnderlining(Underlining u) { return sgr::SetUnderlining{u}; }
constexpr SGR SetBlinkSpeed(BlinkSpeed b) { return sgr::SetBlinkSpeed{b}; }
constexpr SGR SetVisible(Bool on) { return sgr::SetVisible{on}; }
constexpr SGR SetSwapForegroundBackground(Bool on) { return sgr::SetSwapForegroundBackground{on}; }
constexpr SGR SetColor(ConsoleLayer l, ColorIntensity i, Color c) { return sgr::SetColor{l, i, c}; }
constexpr SGR SetRGBColor(ConsoleLayer l, Colour c) { return sgr::SetRGBColor{l, c}; }
constexpr SGR SetPaletteColor(ConsoleLayer l, Word8 index) { return sgr::SetPaletteColor{l, index}; }
constexpr SGR SetDefaultColor(ConsoleLayer l) { return sgr::SetDefaultColor{l}; }

// ---------------------------------------------------------------------------
// xterm palette indices.

// The colour's number for Dull (0 to 7), plus 8 for Vivid (8 to 15).
constexpr Word8 xtermSystem(ColorIntensity i, Color c) noexcept {
  return static_cast<Word8>(static_cast<int>(c) + (i == Vivid ? 8 : 0));
}
// 16 + 36 r + 6 g + b (16 to 231); a level outside 0..5 raises
// "r g b (r g b) is outside of a 6 level (6x6x6) color cube.".
Word8 xterm6LevelRGB(Int r, Int g, Int b);
// 232 + y (232 to 255); a level outside 0..23 raises
// "y (gray) is outside of the range 0 to 23.".
Word8 xterm24LevelGray(Int y);

}  // namespace strata::consolestyle

// The package these types report in their run-time representations.
#define STRATA_CONSOLESTYLE_PACKAGE(T) \
  template <>                          \
  inline constexpr std::string_view strata::describe::packageName<strata::consolestyle::T> = "consolestyle";
STRATA_CONSOLESTYLE_PACKAGE(Color)
STRATA_CONSOLESTYLE_PACKAGE(ColorIntensity)
STRATA_CONSOLESTYLE_PACKAGE(ConsoleLayer)
STRATA_CONSOLESTYLE_PACKAGE(BlinkSpeed)
STRATA_CONSOLESTYLE_PACKAGE(Underlining)
STRATA_CONSOLESTYLE_PACKAGE(ConsoleIntensity)
STRATA_CONSOLESTYLE_PACKAGE(SGR)
#undef STRATA_CONSOLESTYLE_PACKAGE
