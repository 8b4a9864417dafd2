/*
 * Builds the type constructor record of Constant on the first call and returns that same object
 * afterwards.
 */
#include "strata/Control/Monad/Trans/Instances.hpp"

namespace strata::liftshim {

const typeable::TyCon& constantTyCon() {
  static const typeable::TyCon c("strata", "Data.Functor.Constant", "Constant", 1,
                                 KindRepFun(KindRep(), KindRepFun(KindRepVar(0), KindRep())));
  return c;
}

}  // namespace strata::liftshim
