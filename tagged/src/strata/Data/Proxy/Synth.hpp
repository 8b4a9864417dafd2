// Quasi-quoters of proxies: the quoted text names types, and the result is
// the value (or pattern, or type) Proxy annotated with Proxy of that type.
// pr reads a comma-separated list: one name gives that type (a type
// variable when it does not start upper case), none or several a type-level
// list of type constructors; pr1 takes the whole text as one name and always
// gives a one-element list. Neither works in a declaration position.
//
//   syntax::Exp e = pr.quoteExp("Int").unQ();                  // Proxy :: Proxy Int
//   syntax::Type t = pr.quoteType("Int, Bool").unQ();          // Proxy '[Int, Bool]
//   IO<syntax::Pat> p = syntax::runQ<TyIO>(pr1.quotePat("Maybe")); // (Proxy :: Proxy '[Maybe])
#pragma once

#include "strata/Kiln/Syntax.hpp"

namespace strata::tagged {

// The type constructor and the data constructor Proxy, global names of the
// platform's standard library.
extern const syntax::Name proxyTypeName;
extern const syntax::Name proxy_d;

extern const syntax::QuasiQuoter pr;
extern const syntax::QuasiQuoter pr1;

// The text without its leading white space, cut before the first white
// space after that ("Maybe Int" gives "Maybe").
String strip(std::string_view text);

}  // namespace strata::tagged
