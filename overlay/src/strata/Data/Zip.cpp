#include "strata/Data/Zip.hpp"

namespace strata::overlay {

const typeable::TyCon& zippyTyCon() {
  static const typeable::TyCon c("overlay", "Data.Zip", "Zippy", 1,
                                 KindRepFun(KindRepFun(KindRepVar(0), KindRep()), KindRepFun(KindRepVar(0), KindRep())));
  return c;
}

// 'Zippy :: forall k (f :: k -> Type) (a :: k). f a -> Zippy f a
const typeable::TyCon& zippyConTyCon() {
  static const typeable::TyCon c(
      "overlay", "Data.Zip", "'Zippy", 3,
      KindRepFun(KindRepApp(KindRepVar(1), KindRepVar(2)),
                 KindRepApp(KindRepApp(KindRepTyConApp(zippyTyCon(), {KindRepVar(0)}), KindRepVar(1)), KindRepVar(2))));
  return c;
}

}  // namespace strata::overlay
