/*
 * Runs the shared traversable1Laws checks on structures built out of other structures: nested and
 * paired non-empty lists, the InR side of a sum, both forms of Lift, and a Joker whose unused
 * first parameter is String.
 */
#include <gtest/gtest.h>

#include "traverse1_laws.hpp"

namespace strata {
using namespace logtest;
namespace test_semigroupoids_laws1 {

using NE = NonEmpty<Int>;

TEST(Traversable1Laws, BuiltTypes) {
  traversable1Laws(Compose<TyCon<NonEmpty>, TyCon<NonEmpty>, Int>(NonEmpty<NE>{NE{1, 2}, NE{3}}));
  traversable1Laws(functor::Product<TyIdentity, TyCon<NonEmpty>, Int>(Identity<Int>(2), NE{3, 4}));
  traversable1Laws(functor::Sum<TyIdentity, TyCon<NonEmpty>, Int>(functor::InR<NE>(NE{5, 6})));
  traversable1Laws(Lift<TyCon<NonEmpty>, Int>(Other<NE>(NE{7, 8})));
  traversable1Laws(Lift<TyCon<NonEmpty>, Int>(Pure<Int>(9)));
  traversable1Laws(Joker<TyCon<NonEmpty>, String, Int>(NE{10, 11}));
}

}  // namespace test_semigroupoids_laws1
}  // namespace strata
