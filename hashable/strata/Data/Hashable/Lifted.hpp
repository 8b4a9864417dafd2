// The lifted hashing interfaces for containers: Hashable1 (one element
// type) and Hashable2 (two), their free functions liftHashWithSalt and
// liftHashWithSalt2, and the bridges to the plain interface.
//
//   Int a = liftHashWithSalt(myHasher, salt, List<Int>{1, 2});
//   Int b = hashWithSalt1(salt, Just(Int(5)));           // == hashWithSalt(salt, Just 5)
//   Int c = defaultLiftHashWithSalt(myHasher, salt, std::pair(Int(1), x));
#pragma once

#include "strata/Data/Hashable/Class.hpp"
