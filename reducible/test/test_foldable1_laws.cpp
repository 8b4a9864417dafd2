// Every implementation agrees with the platform's Foldable on its elements.
#include "foldable1_check.hpp"

namespace strata::reducible::test {
namespace {

using generics::Par1;
using generics::Rec1;
using TyNE = TyCon<NonEmpty>;

// Fixes the element type to Int, so the cases below can nest plain braced lists. Pass at least one
// element, since a NonEmpty has no empty value.
NonEmpty<Int> ne(std::initializer_list<Int> xs) { return NonEmpty<Int>(xs); }

TEST(Foldable1Laws, BaseTypes) {
  using tree::Tree;
  // First 3, last 2, least 1 and greatest 9 all differ, so a fold that confuses two of them gives
  // a different number. The 1 occurs twice, to cover duplicates.
  checkAgainstFoldable<TyNE>("NonEmpty", ne({3, 1, 4, 1, 5, 9, 2}));
  checkAgainstFoldable<TyNE>("NonEmpty of one", ne({7}));
  // Numbered in preorder, root before children, so the elements read 1 to 7. The subtrees cover a
  // node with one child, a leaf and a node with two children.
  checkAgainstFoldable<TyCon<tree::Tree>>(
      "Tree", Tree<Int>(1, {Tree<Int>(2, {Tree<Int>(3)}), Tree<Int>(4), Tree<Int>(5, {Tree<Int>(6), Tree<Int>(7)})}));
  checkAgainstFoldable<TyCon<tree::Tree>>("Tree of one", Tree<Int>(8));
  checkAgainstFoldable<TyCon<Complex>>("Complex", Complex<Int>(2, 7));
  // The String belongs to the type constructor, so the only element is 5.
  checkAgainstFoldable<TyCon<std::pair, String>>("pair", std::pair<String, Int>("x", 5));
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

TEST(Foldable1Laws, CombinatorsAndTransformers) {
  using P = TyCon<functor::Product, TyNE, TyNE>;
  using S = TyCon<functor::Sum, TyNE, TyCon<Complex>>;
  // The left part's elements come before the right's: 1, 3, 2, 5, 4.
  checkAgainstFoldable<P>("functor product", functor::Product<TyNE, TyNE, Int>(ne({1, 3}), ne({2, 5, 4})));
  // A sum value holds one side only, so InL and InR each need their own case.
  checkAgainstFoldable<S>("functor sum InL", functor::Sum<TyNE, TyCon<Complex>, Int>(functor::InL(ne({4, 2, 6}))));
  checkAgainstFoldable<S>("functor sum InR", functor::Sum<TyNE, TyCon<Complex>, Int>(functor::InR(Complex<Int>(9, 3))));
  // Inner lists of unequal length flatten in order to 1, 2, 3, 6, 5.
  checkAgainstFoldable<TyCon<Compose, TyNE, TyNE>>(
      "composition", Compose<TyNE, TyNE, Int>(NonEmpty<NonEmpty<Int>>{ne({1, 2}), ne({3}), ne({6, 5})}));
  // Reverse visits the elements from the back, here 0, 3, 2, 1.
  checkAgainstFoldable<TyCon<Reverse, TyNE>>("Reverse", Reverse<TyNE, Int>(ne({1, 2, 3, 0})));
  // Backwards reverses effects, not elements, so the order stays 1, 2, 3, 0.
  checkAgainstFoldable<TyCon<Backwards, TyNE>>("Backwards", Backwards<TyNE, Int>(ne({1, 2, 3, 0})));
  checkAgainstFoldable<TyCon<Lift, TyNE>>("Lift Pure", Lift<TyNE, Int>(Pure(Int(4))));
  checkAgainstFoldable<TyCon<Lift, TyNE>>("Lift Other", Lift<TyNE, Int>(Other(ne({4, 8, 1}))));
  checkAgainstFoldable<TyCon<IdentityT, TyNE>>("IdentityT", IdentityT<TyNE, Int>{ne({2, 9, 3})});
  checkAgainstFoldable<TyCon<Alt, TyNE>>("Alt", Alt<TyNE, Int>(ne({2, 9, 3})));
  checkAgainstFoldable<TyCon<Ap, TyNE>>("Ap", Ap<TyNE, Int>(ne({2, 9, 3})));
}

// Two generic representations: a record of an element and a non-empty list
// (under metadata), and a choice between an element and a composition.
TEST(Foldable1Laws, GenericRepresentations) {
  using namespace generics;
  using Rec = TyM1<C, void, TyProduct<TyPar1, TyRec1<TyNE>>>;
  using RecRep = App<Rec, Int>;
  // The outer braces fill the metadata wrapper and the inner ones the product, giving 6, 1, 8, 2.
  checkAgainstFoldable<Rec>("record", RecRep{{Par1<Int>{6}, Rec1<NonEmpty<Int>>{ne({1, 8, 2})}}});
  using Choice = TySum<TyPar1, TyComp1<TyNE, TyRec1<TyNE>>>;
  using ChoiceRep = App<Choice, Int>;
  using Inner = Rec1<NonEmpty<Int>>;
  checkAgainstFoldable<Choice>("choice L1", ChoiceRep(L1<Par1<Int>>{Par1<Int>{3}}));
  // Each inner list sits in a Rec1 inside the composition, so the elements are 1, 2, 3.
  checkAgainstFoldable<Choice>(
      "choice R1", ChoiceRep(R1<Comp1<NonEmpty<Inner>>>{Comp1<NonEmpty<Inner>>{NonEmpty<Inner>{Inner{ne({1, 2})}, Inner{ne({3})}}}}));
}

}  // namespace
}  // namespace strata::reducible::test
