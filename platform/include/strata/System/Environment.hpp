// The process environment, read when called: every (name, value) entry in
// the order the process holds them (a name may appear twice; a lookup takes
// the first).
//
//   for (const auto& [k, v] : getEnvironment()) ...
//   Maybe<String> term = lookupEnv("TERM");
#pragma once

#include <utility>

#include "strata/Basic.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Maybe.hpp"

namespace strata {

List<std::pair<String, String>> getEnvironment();
// The value of the first entry of that name.
Maybe<String> lookupEnv(std::string_view name);

}  // namespace strata
