/*
 * Builds the run-time descriptions of EnvT in function-local statics, so each is made once, on
 * first call, whatever order other files' statics start in, and throws the error that gunfold
 * reports.
 */
#include "strata/Control/Comonad/Trans/Env.hpp"

namespace strata::comonad {

const DataType& envTDataType() {
  static const DataType dt = mkDataType("Control.Comonad.Trans.Env.EnvT", {ConstrDecl{"EnvT", {}, Fixity::Prefix}});
  return dt;
}

const Constr& envTConstr() {
  // Calling envTDataType() here makes sure the data type exists before its constructor.
  static const Constr c = mkConstr(envTDataType(), "EnvT", {}, Fixity::Prefix);
  return c;
}

const typeable::TyCon& envTTyCon() {
  static const typeable::TyCon c(
      "comonad", "Control.Comonad.Trans.Env", "EnvT", 0,
      KindRepFun(KindRep(), KindRepFun(KindRepFun(KindRep(), KindRep()), KindRepFun(KindRep(), KindRep()))));
  return c;
}

void detail::envTGunfoldError() {
  throw ErrorCall("gunfold", CallStack{{"error", SrcLoc{"comonad", "Control.Comonad.Trans.Env",
                                                        "src/Control/Comonad/Trans/Env", 124, 14, 124, 19}}});
}

}  // namespace strata::comonad
