// Helpers shared by the split tests: character lists from literals and the
// text of a result.
#pragma once

#include <string>

#include "strata/Data/List/Split.hpp"

namespace split_test {

using strata::Char;
using strata::Int;
using strata::List;

inline List<Char> S(std::u32string_view s) { return List<Char>(std::vector<Char>(s.begin(), s.end())); }

// The same characters as one cell each, as a list produced lazily would hold them.
inline List<Char> cells(std::u32string_view s) {
  List<Char> out;
  for (auto i = s.rbegin(); i != s.rend(); ++i) out = strata::cons(*i, std::move(out));
  return out;
}

template <class T>
std::string text(const T& x) {
  return strata::show(x);
}

// A delimiter of the predicates "equals c" for each c of s, stored as predicates only.
inline strata::split::Delimiter<Char> predicatesFor(std::u32string_view s) {
  std::vector<strata::Function<bool(Char)>> ps;
  for (Char c : s) ps.emplace_back([c](Char x) { return x == c; });
  return strata::split::Delimiter<Char>(List<strata::Function<bool(Char)>>(std::move(ps)));
}

}  // namespace split_test
