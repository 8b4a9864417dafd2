/*
 * Renders a type representation as text by recursion, passing down a precedence that decides on
 * parentheses.
 */
#include "strata/Typeable.hpp"

namespace strata {

TyCon platformTyCon(std::string_view name) {
  std::string_view module = name == "Maybe" ? "Data.Maybe" : "Data.Types";
  return TyCon{"strata", String(module), String(name)};
}

void showsPrecTypeRep(Int d, const TypeRep& r, String& out) {
  const auto& name = r.tyCon().tyConName;
  const auto& args = r.args();
  if (name == "[]" && args.size() == 1) {
    out.push_back('[');
    showsPrecTypeRep(0, args[0], out);
    out.push_back(']');
    return;
  }
  // A tuple name of n commas has n + 2 characters and needs n + 1 arguments: "(,)" has size 3 and
  // takes 2. With fewer arguments it is printed as a prefix application.
  if (name.size() >= 2 && name[0] == '(' && name[1] == ',' && args.size() == name.size() - 1) {
    out.push_back('(');
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (i) out.push_back(',');
      showsPrecTypeRep(0, args[i], out);
    }
    out.push_back(')');
    return;
  }
  bool paren = d > 9 && !args.empty();
  if (paren) out.push_back('(');
  out += name;
  for (const auto& a : args) {
    out.push_back(' ');
    showsPrecTypeRep(10, a, out);
  }
  if (paren) out.push_back(')');
}

}  // namespace strata
