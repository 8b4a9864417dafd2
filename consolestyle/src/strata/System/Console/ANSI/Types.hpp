// Console style values: the eight standard colours with their intensity and
// layer, the rendition enumerations (intensity, underlining, blinking), the
// graphic-rendition settings (SGR) built from them, and the indices of the
// xterm 256-colour palette. The constructors' positions are part of the
// escape sequences written from these values, so their order is fixed.
//
//   SGR s = SetColor(Foreground, Vivid, Red);       // shows "SetColor Foreground Vivid Red"
//   Maybe<SGR> t = readMaybe<SGR>("SetPaletteColor Background 200");
//   Word8 i = xterm6LevelRGB(1, 2, 3);              // 67
//
// The enumerations derive equality, ordering, bounds, enumeration, index
// ranges, text form and reader from one description each; their errors
// carry the call-site record of this module. SGR has equality, a text form
// and a reader, and no ordering.
//
// The values and their other interfaces are in Types/Values.hpp, which a
// header that reads none of them includes instead; one that only holds or
// shows them includes Types/Plain.hpp, the values without the bounds,
// enumeration, index and type-representation interfaces.
#pragma once

#include "strata/System/Console/ANSI/Types/Values.hpp"
#include "strata/Text/Read.hpp"

// The derived readers are compiled once, in the library (Types.cpp, which
// instantiates STRATA_CONSOLESTYLE_INSTANCES: these and the enumerations).
#define STRATA_CONSOLESTYLE_READ(EXTERN, T)                     \
  EXTERN template struct strata::Read<strata::consolestyle::T>; \
  EXTERN template struct strata::ReadDefaults<strata::Read<strata::consolestyle::T>, strata::consolestyle::T>;
#define STRATA_CONSOLESTYLE_READ_INSTANCES(EXTERN)   \
  STRATA_CONSOLESTYLE_READ(EXTERN, Color)            \
  STRATA_CONSOLESTYLE_READ(EXTERN, ColorIntensity)   \
  STRATA_CONSOLESTYLE_READ(EXTERN, ConsoleLayer)     \
  STRATA_CONSOLESTYLE_READ(EXTERN, BlinkSpeed)       \
  STRATA_CONSOLESTYLE_READ(EXTERN, Underlining)      \
  STRATA_CONSOLESTYLE_READ(EXTERN, ConsoleIntensity) \
  STRATA_CONSOLESTYLE_READ(EXTERN, SGR)
#define STRATA_CONSOLESTYLE_INSTANCES(EXTERN) \
  STRATA_CONSOLESTYLE_ENUM_INSTANCES(EXTERN)  \
  STRATA_CONSOLESTYLE_READ_INSTANCES(EXTERN)
STRATA_CONSOLESTYLE_READ_INSTANCES(extern)
