// Splitting lists: the public face of Data/List/Split/Internals.hpp, which
// holds every operation (the splitter record and its engine, the combinators
// and ready-made splitters, and splitting by sizes and positions), all in
// strata::split. Results and each of their pieces are produced on demand.
//
//   using namespace strata::split;
//   auto cells = splitOn(List<Char>{U','}, line);                 // "a,,b" -> a, "", b
//   auto words = wordsBy([](Char c) { return c == U' '; }, text);  // no blank words
//   auto pairs = chunksOf(2, xs);
#pragma once

#include "strata/Data/List/Split/Internals.hpp"
