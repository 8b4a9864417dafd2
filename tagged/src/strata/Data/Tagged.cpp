/*
 * Builds the run-time descriptions of Tagged as function-local statics, each made on its first
 * call and then shared; the constructor is fetched from the data type's own description, where
 * index 1 is its sole entry.
 */
#include "strata/Data/Tagged.hpp"

namespace strata::tagged {

const DataType& taggedDataType() {
  static const DataType dt = mkDataType("Data.Tagged.Tagged", {ConstrDecl{"Tagged", {}, Fixity::Prefix}});
  return dt;
}

const Constr& taggedConstr() {
  static const Constr c = indexConstr(taggedDataType(), 1);
  return c;
}

const typeable::TyCon& taggedTyCon() {
  static const typeable::TyCon c("tagged", "Data.Tagged", "Tagged", 1,
                                 KindRepFun(KindRepVar(0), KindRepFun(KindRep(), KindRep())));
  return c;
}

void taggedGunfoldError() {
  error("gunfold", CallStack{{"error", SrcLoc{"tagged", "Data.Tagged", "src/Data/Tagged", 0, 0, 0, 0}}});
}

}  // namespace strata::tagged
