// The laws of the indexed interfaces over the added containers and the combinators.
#include "laws.hpp"

namespace strata::keywalk {
namespace test_laws_more {
using lawtest::checkLaws;

TEST(IndexedLaws, HoldForTheAddedContainersAndCombinators) {
  List<Int> l{3, 1, 4};
  checkLaws(vector::Vector<Int>{3, 1, 4});
  checkLaws(hashmap::HashMap<Int, Int>{{1, 2}, {3, 4}, {5, 6}});
  checkLaws(tagged::Tagged<Bool, Int>(5));
  checkLaws(Just(Int(3)));
  checkLaws(Maybe<Int>());
  checkLaws(Identity(Int(3)));
  checkLaws(Compose<TyCon<List>, TyMaybe, Int>(List<Maybe<Int>>{Just(Int(1)), Nothing, Just(Int(2))}));
  checkLaws(functor::Pair(List<Int>{1, 2}, Just(Int(3))));
  checkLaws(functor::Sum<TyMaybe, TyCon<List>, Int>(functor::InR(l)));
  checkLaws(IdentityT<TyCon<List>, Int>{l});
  checkLaws(Backwards<TyCon<List>, Int>(l));
}

}  // namespace test_laws_more
}  // namespace strata::keywalk
