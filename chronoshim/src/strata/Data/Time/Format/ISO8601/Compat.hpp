// Data.Time.Format.ISO8601.Compat: the compatibility name of the ISO 8601 text forms. It has no
// operations of its own; the time names are reached through
// strata::chronoshim as well as strata::time.
//
//   String s = chronoshim::iso8601Show(chronoshim::fromGregorian(2024, 2, 29));
#pragma once

#include "strata/Data/Time/Format/ISO8601.hpp"

namespace strata::chronoshim {
using namespace ::strata::time;
}  // namespace strata::chronoshim
