// The generic defaults of lifted equality, ordering, text forms and parsing
// for one-parameter constructors with a one-argument representation, and
// the wrapper FunctorClassesDefault whose interfaces they are.
//
//   using W = liftshim::FunctorClassesDefault<TyCon<Pair1>, Int>;
//   bool same = W{x} == W{y};
//   String s = show(W{x});
#pragma once

#include "strata/Data/Functor/Classes/Generic/Internal.hpp"
