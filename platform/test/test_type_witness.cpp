// The type-equality and coercion witnesses: which ones exist, and that
// trans and sym keep to the types they relate.
#include <gtest/gtest.h>

#include "strata/Basic.hpp"
#include "strata/Data/Type/Coercion.hpp"
#include "strata/Data/Type/Equality.hpp"

namespace strata {

struct Meters {
  Int value;
};
// A declared representational equality, in one direction only.
template <>
struct Coercible<Meters, Int> : std::true_type {};

namespace test_type_witness {

static_assert(std::is_constructible_v<TypeEq<Int, Int>, Refl_>);
template <class A, class B>
concept HasTypeEq = requires { TypeEq<A, B>{}; };
static_assert(HasTypeEq<Int, Int> && !HasTypeEq<Int, Bool>);
template <class A, class B>
concept HasCoercion = std::is_default_constructible_v<Coercion<A, B>>;
static_assert(HasCoercion<Int, Int> && HasCoercion<Meters, Int> && HasCoercion<Int, Meters>);
static_assert(!HasCoercion<Int, Bool>);

TEST(TypeWitness, TransAndSym) {
  TypeEq<Int, Int> e = Refl;
  static_assert(std::is_same_v<decltype(trans(e, sym(e))), TypeEq<Int, Int>>);
  EXPECT_EQ(trans(e, sym(e)), e);
  HTypeEq<Bool, Bool> h = HRefl;
  EXPECT_EQ(sym(h), h);
  Coercion<Meters, Int> c;
  static_assert(std::is_same_v<decltype(sym(c)), Coercion<Int, Meters>>);
  static_assert(std::is_same_v<decltype(trans(c, sym(c))), Coercion<Meters, Meters>>);
  static_assert(std::is_same_v<decltype(trans(sym(c), Coercion<Meters, Meters>())), Coercion<Int, Meters>>);
  EXPECT_EQ(trans(sym(c), c), (Coercion<Int, Int>()));
}

}  // namespace test_type_witness
}  // namespace strata
