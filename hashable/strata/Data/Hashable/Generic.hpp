// Generic hashing: genericHashWithSalt and genericLiftHashWithSalt walk a
// type's generic representation (constructor position first when there are
// two or more constructors, then the fields from left to right). These are
// the defaults of Hashable and Hashable1.
//
//   template <> struct Hashable<Shape> : HashableDefaults<Hashable<Shape>, Shape> {};
//   Int h = genericHashWithSalt(salt, Shape(B{1}));
#pragma once

#include "strata/Data/Hashable/Class.hpp"
#include "strata/Data/Hashable/Generic/Instances.hpp"
