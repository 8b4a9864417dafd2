// Every implementation agrees with the platform's Foldable on its elements.
#include "foldable1_check.hpp"

namespace strata::reducible::test {
namespace test_foldable1_laws_generic {

using generics::Par1;
using generics::Rec1;
using TyNE = TyCon<NonEmpty>;

NonEmpty<Int> ne(std::initializer_list<Int> xs) { return NonEmpty<Int>(xs); }

// Two generic representations: a record of an element and a non-empty list
// (under metadata), and a choice between an element and a composition.
TEST(Foldable1Laws, GenericRepresentations) {
  using namespace generics;
  using Rec = TyM1<C, void, TyProduct<TyPar1, TyRec1<TyNE>>>;
  using RecRep = App<Rec, Int>;
  checkAgainstFoldable<Rec>("record", RecRep{{Par1<Int>{6}, Rec1<NonEmpty<Int>>{ne({1, 8, 2})}}});
  using Choice = TySum<TyPar1, TyComp1<TyNE, TyRec1<TyNE>>>;
  using ChoiceRep = App<Choice, Int>;
  using Inner = Rec1<NonEmpty<Int>>;
  checkAgainstFoldable<Choice>("choice L1", ChoiceRep(L1<Par1<Int>>{Par1<Int>{3}}));
  checkAgainstFoldable<Choice>(
      "choice R1", ChoiceRep(R1<Comp1<NonEmpty<Inner>>>{Comp1<NonEmpty<Inner>>{NonEmpty<Inner>{Inner{ne({1, 2})}, Inner{ne({3})}}}}));
}

}  // namespace test_foldable1_laws_generic
}  // namespace strata::reducible::test
