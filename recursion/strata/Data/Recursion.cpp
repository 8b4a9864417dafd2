/*
 * Holds the two descriptions of Fix shared by every instantiation, as function-local statics: each
 * is built on first call, with thread-safe initialization.
 */
#include "strata/Data/Recursion.hpp"

namespace strata::recursion::detail {

const typeable::TyCon& fixTyCon() {
  static const typeable::TyCon c("recursion", "Data.Recursion", "Fix", 0,
                                 KindRepFun(KindRepFun(KindRep(), KindRep()), KindRep()));
  return c;
}

const DataType& fixDataType() {
  static const DataType dt = mkDataType("Data.Recursion.Fix", {ConstrDecl{"Fix", {"unFix"}, Fixity::Prefix}});
  return dt;
}

}  // namespace strata::recursion::detail
