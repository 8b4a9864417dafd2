// Console control: the escape-sequence codes and their writing to, and
// querying of, terminal handles, with the console style values they take.
//
//   runIO(setSGR({SetColor(Foreground, Vivid, Red)}));
//   runIO(setTitle("build"));
//   String code = cursorUpCode(2);
#pragma once

#include "strata/System/Console/ANSI/Codes.hpp"
#include "strata/System/Console/ANSI/Unix.hpp"
