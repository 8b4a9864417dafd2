// The console style values of Types.hpp with every interface but the
// reader: equality, ordering, bounds, enumeration, index ranges, text form,
// type representation. A header that holds or shows these values (the document
// printer's styles) includes Types/Plain.hpp, the values without the
// enumeration, index and type-representation interfaces, and so compiles neither
// those nor a parser; Types.hpp adds the readers.
//
//   SGR s = SetColor(Foreground, Vivid, Red);       // shows "SetColor Foreground Vivid Red"
//   Color c = succ(Red);                            // Green
#pragma once

#include "strata/Data/Enum.hpp"
#include "strata/Data/Ix.hpp"
#include "strata/Data/Typeable.hpp"
#include "strata/System/Console/ANSI/Types/Plain.hpp"

// The derived enumerations and index ranges are compiled once, in the
// library (Types.cpp).
#define STRATA_CONSOLESTYLE_ENUM(EXTERN, T)                                                                  \
  EXTERN template struct strata::FiniteEnum<strata::consolestyle::T, strata::kiln::DerivedPos<strata::consolestyle::T>>; \
  EXTERN template struct strata::Ix<strata::consolestyle::T>;
#define STRATA_CONSOLESTYLE_ENUM_INSTANCES(EXTERN)   \
  STRATA_CONSOLESTYLE_ENUM(EXTERN, Color)            \
  STRATA_CONSOLESTYLE_ENUM(EXTERN, ColorIntensity)   \
  STRATA_CONSOLESTYLE_ENUM(EXTERN, ConsoleLayer)     \
  STRATA_CONSOLESTYLE_ENUM(EXTERN, BlinkSpeed)       \
  STRATA_CONSOLESTYLE_ENUM(EXTERN, Underlining)      \
  STRATA_CONSOLESTYLE_ENUM(EXTERN, ConsoleIntensity)
STRATA_CONSOLESTYLE_ENUM_INSTANCES(extern)
