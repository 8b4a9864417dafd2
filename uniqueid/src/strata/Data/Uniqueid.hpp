// UUIDs: the 128-bit value with its word, byte, field and text forms, the
// builders that stamp version and variant bits, random version-4 UUIDs, and
// the UUID's binary encoding, hash, memory layout and reflection. Every name
// lives in strata::uniqueid; this header is the one to include for all of
// it. A unit that only parses, shows and draws UUIDs can include
// Data/Uniqueid/Values.hpp instead, which compiles no parser and no effects.
//
//   using namespace strata::uniqueid;
//   auto [u, g] = strata::random<UUID>(strata::mkStdGen(1));   // version 4
//   Maybe<UUID> v = fromString(toString(u));                    // Just(u)
#pragma once

#include "strata/Data/Uniqueid/Values.hpp"
#include "strata/Data/Uniqueid/Internal.hpp"
#include "strata/Data/Uniqueid/Internal/Builder.hpp"
