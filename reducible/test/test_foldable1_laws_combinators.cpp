// Every implementation agrees with the platform's Foldable on its elements.
#include "foldable1_check.hpp"

namespace strata::reducible::test {
namespace test_foldable1_laws_combinators {

using generics::Par1;
using generics::Rec1;
using TyNE = TyCon<NonEmpty>;

// Keeps the nested values below short by fixing the element type to Int; the list must not be
// empty.
NonEmpty<Int> ne(std::initializer_list<Int> xs) { return NonEmpty<Int>(xs); }

TEST(Foldable1Laws, CombinatorsAndTransformers) {
  using P = TyCon<functor::Product, TyNE, TyNE>;
  using S = TyCon<functor::Sum, TyNE, TyCon<Complex>>;
  // Sides of different length, 2 and 3, fold left part first: 1, 3, 2, 5, 4.
  checkAgainstFoldable<P>("functor product", functor::Product<TyNE, TyNE, Int>(ne({1, 3}), ne({2, 5, 4})));
  // The two sides have different structures, so this case goes through NonEmpty with 4, 2, 6 and
  // the next through Complex with 9, 3.
  checkAgainstFoldable<S>("functor sum InL", functor::Sum<TyNE, TyCon<Complex>, Int>(functor::InL(ne({4, 2, 6}))));
  checkAgainstFoldable<S>("functor sum InR", functor::Sum<TyNE, TyCon<Complex>, Int>(functor::InR(Complex<Int>(9, 3))));
  checkAgainstFoldable<TyCon<Compose, TyNE, TyNE>>(
      "composition", Compose<TyNE, TyNE, Int>(NonEmpty<NonEmpty<Int>>{ne({1, 2}), ne({3}), ne({6, 5})}));
  // Ending in 0 makes the direction visible: Reverse starts at 0, while Backwards below still
  // starts at 1.
  checkAgainstFoldable<TyCon<Reverse, TyNE>>("Reverse", Reverse<TyNE, Int>(ne({1, 2, 3, 0})));
  checkAgainstFoldable<TyCon<Backwards, TyNE>>("Backwards", Backwards<TyNE, Int>(ne({1, 2, 3, 0})));
  // Pure holds one bare element and Other a whole structure, so both alternatives are covered.
  checkAgainstFoldable<TyCon<Lift, TyNE>>("Lift Pure", Lift<TyNE, Int>(Pure(Int(4))));
  checkAgainstFoldable<TyCon<Lift, TyNE>>("Lift Other", Lift<TyNE, Int>(Other(ne({4, 8, 1}))));
  checkAgainstFoldable<TyCon<IdentityT, TyNE>>("IdentityT", IdentityT<TyNE, Int>{ne({2, 9, 3})});
  checkAgainstFoldable<TyCon<Alt, TyNE>>("Alt", Alt<TyNE, Int>(ne({2, 9, 3})));
  checkAgainstFoldable<TyCon<Ap, TyNE>>("Ap", Ap<TyNE, Int>(ne({2, 9, 3})));
}

}  // namespace test_foldable1_laws_combinators
}  // namespace strata::reducible::test
