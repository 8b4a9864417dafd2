// Salted hashing of every standard type: the Hashable interface, its free
// functions, the hashes of numbers, byte sequences, texts, tuples, sums,
// lists, containers and wrappers, cached hashes (Hashed) and the generic
// hash of described types. Include this header to hash anything.
//
//   Int h = strata::hashable::hash(Text::pack("abc"));
//   Int s = strata::hashable::hashWithSalt(42, std::tuple(Int(1), 'x', 2.5));
#pragma once

#include "strata/Data/Hashable/Class.hpp"
#include "strata/Data/Hashable/Generic/Instances.hpp"
#include "strata/Data/Hashable/LowLevel.hpp"
