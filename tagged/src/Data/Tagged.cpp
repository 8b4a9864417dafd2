/*
 * Describes Tagged to generic code: the type and its single constructor, numbered from 1, are
 * built once on first call and then shared.
 */
#include "Data/Tagged.hpp"

namespace strata::tagged {

const DataType& taggedDataType() {
  static const DataType dt = mkDataType("Data.Tagged.Tagged", {ConstrDecl{"Tagged", {}, Fixity::Prefix}});
  return dt;
}

const Constr& taggedConstr() {
  static const Constr c = indexConstr(taggedDataType(), 1);
  return c;
}

void taggedGunfoldError() {
  error("gunfold", CallStack{{"error", SrcLoc{"tagged", "Data.Tagged", "src/Data/Tagged", 0, 0, 0, 0}}});
}

}  // namespace strata::tagged
