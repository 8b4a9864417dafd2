// Every implementation agrees with the platform's Foldable on its elements.
#include "foldable1_check.hpp"

namespace strata::reducible::test {
namespace test_foldable1_laws_base {

using generics::Par1;
using generics::Rec1;
using TyNE = TyCon<NonEmpty>;

// Gives the literals a definite Int element type; the list must hold at least one value, as
// NonEmpty always has a first element.
NonEmpty<Int> ne(std::initializer_list<Int> xs) { return NonEmpty<Int>(xs); }

TEST(Foldable1Laws, BaseTypes) {
  using tree::Tree;
  checkAgainstFoldable<TyNE>("NonEmpty", ne({3, 1, 4, 1, 5, 9, 2}));
  // With one element there is nothing to combine, so the result rests on the first element's image
  // alone.
  checkAgainstFoldable<TyNE>("NonEmpty of one", ne({7}));
  // Preorder gives 1 to 7: node 2 is followed by its child 3 before its sibling 4.
  checkAgainstFoldable<TyCon<tree::Tree>>(
      "Tree", Tree<Int>(1, {Tree<Int>(2, {Tree<Int>(3)}), Tree<Int>(4), Tree<Int>(5, {Tree<Int>(6), Tree<Int>(7)})}));
  checkAgainstFoldable<TyCon<tree::Tree>>("Tree of one", Tree<Int>(8));
  // Two elements in a fixed order, 2 then 7.
  checkAgainstFoldable<TyCon<Complex>>("Complex", Complex<Int>(2, 7));
  checkAgainstFoldable<TyCon<std::pair, String>>("pair", std::pair<String, Int>("x", 5));
  // From here to Par1 each value holds the single element 5, so these cases differ only in the
  // wrapper that has to be opened.
  checkAgainstFoldable<TyCon<std::tuple>>("Solo", std::tuple<Int>(5));
  checkAgainstFoldable<TyIdentity>("Identity", Identity<Int>(5));
  checkAgainstFoldable<TyCon<tagged::Tagged, Unit>>("Tagged", tagged::Tagged<Unit, Int>(5));
  checkAgainstFoldable<TyCon<Down>>("Down", Down<Int>(5));
  checkAgainstFoldable<TyCon<First>>("First", First<Int>(5));
  checkAgainstFoldable<TyCon<Last>>("Last", Last<Int>(5));
  checkAgainstFoldable<TyCon<Max>>("Max", Max<Int>(5));
  checkAgainstFoldable<TyCon<Min>>("Min", Min<Int>(5));
  checkAgainstFoldable<TyCon<Sum>>("Sum", Sum<Int>(5));
  checkAgainstFoldable<TyCon<Product>>("Product", Product<Int>(5));
  checkAgainstFoldable<TyCon<Dual>>("Dual", Dual<Int>(5));
  checkAgainstFoldable<generics::TyPar1>("Par1", Par1<Int>{5});
  // V1 has no values: its implementation need only exist.
  static_assert(IsFoldable1<generics::TyV1>);
}

}  // namespace test_foldable1_laws_base
}  // namespace strata::reducible::test
