/*
 * Reads the process environment by walking the null-terminated environ array, either copying all
 * well-formed entries into a list or stopping at the first entry for one name.
 */
#include "strata/System/Environment.hpp"

#include <cstring>
#include <vector>

extern "C" char** environ;

namespace strata {

List<std::pair<String, String>> getEnvironment() {
  std::vector<std::pair<String, String>> out;
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry(*e);
    // The first '=' splits, so "A=b=c" gives "A" and "b=c".
    auto eq = entry.find('=');
    if (eq == std::string_view::npos) continue;  // not a name=value entry
    out.emplace_back(String(entry.substr(0, eq)), String(entry.substr(eq + 1)));
  }
  return List<std::pair<String, String>>(std::move(out));
}

Maybe<String> lookupEnv(std::string_view name) {
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry(*e);
    // The size test keeps entry[name.size()] in range. For "PATH", "PATHX=1" fails at index 4,
    // while "PATH=" matches and gives an empty string.
    if (entry.size() > name.size() && entry.substr(0, name.size()) == name && entry[name.size()] == '=')
      return String(entry.substr(name.size() + 1));
  }
  return std::nullopt;
}

}  // namespace strata
