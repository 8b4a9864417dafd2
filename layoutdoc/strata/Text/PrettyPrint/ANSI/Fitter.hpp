// Pretty-printing documents with console styles: the document algebra, its
// layout within a page width and ribbon, and display as text or on a
// handle. Everything lives in Fitter/Internal.hpp, shared here whole.
//
//   putDoc(group(besideLine(bold(text("name:")), nest(4, text("value")))));
//   String s = show(list(List<Doc>{int_(1), int_(2)}));   // "[1,2]"
#pragma once

#include "strata/Text/PrettyPrint/ANSI/Fitter/Internal.hpp"
