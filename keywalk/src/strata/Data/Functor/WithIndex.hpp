// Mapping with an index: FunctorWithIndex and imap over every indexed
// container (the interfaces and their implementations are in WithIndex.hpp).
//
//   auto ys = strata::keywalk::imap([](Int i, Int x) { return i * x; }, xs);
//   auto m2 = strata::keywalk::imap([](const String& k, Int v) { return k.size() + v; }, m);
#pragma once

#include "strata/WithIndex.hpp"
