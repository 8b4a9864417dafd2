// The wrapper whose interfaces come from a one-argument representation.
#include <gtest/gtest.h>

#include "strata/Data/List.hpp"
#include "strata/Kiln/Generics/Generically1.hpp"

using namespace strata;
using namespace strata::generics;

namespace gsample {
template <class P>
struct Two {
  P a, b;
};
struct TwoMeta {
  static constexpr std::string_view datatypeName = "Two";
  static constexpr std::string_view moduleName = "Sample.Two";
  static constexpr std::string_view packageName = "main";
  static constexpr bool isNewtype = false;
};
struct TwoCon {
  static constexpr std::string_view conName = "Two";
  static constexpr Fixity conFixity = Prefix;
  static constexpr bool conIsRecord = false;
};
}  // namespace gsample

// Ties the type to its representation: from1 and to1 must be inverses and keep a before b, since
// the comparisons below work on the representation.
template <>
struct strata::generics::Generic1<strata::TyCon<gsample::Two>> {
  template <class P>
  using Rep1 = D1<gsample::TwoMeta, C1<gsample::TwoCon, Product<Par1<P>, Par1<P>>>>;
  template <class P>
  static Rep1<P> from1(const gsample::Two<P>& x) {
    // From the outside in, the braces build the datatype wrapper, the constructor wrapper, the
    // product and one Par1 for each field.
    return {{{{x.a}, {x.b}}}};
  }
  template <class P>
  static gsample::Two<P> to1(const Rep1<P>& r) {
    // The two unM1 steps take off the datatype and constructor wrappers before the product's
    // halves are read.
    return {r.unM1.unM1.first.unPar1, r.unM1.unM1.second.unPar1};
  }
};

TEST(Generically1, WrapsAndReachesTheRepresentation) {
  // No template arguments are written: both the type constructor and the element type are deduced
  // from the wrapped value, as the assertions below check.
  Generically1 g(gsample::Two<Int>{1, 2});
  static_assert(std::is_same_v<decltype(g), Generically1<TyCon<gsample::Two>, Int>>);
  static_assert(std::is_same_v<TagOf<decltype(g)>, TyCon<Generically1, TyCon<gsample::Two>>>);
  Generically1 h(gsample::Two<Int>{1, 3});
  // The representations compare field by field, in declaration order.
  EXPECT_FALSE(from1(g.value) == from1(h.value));
  // The first fields are equal (1 and 1), so the second ones decide: 2 < 3.
  EXPECT_TRUE(from1(g.value) < from1(h.value));
  EXPECT_EQ(to1<TyCon<gsample::Two>>(from1(g.value)).b, 2);
  Generically1<TyCon<List>, Int> l(List<Int>{4});
  EXPECT_EQ(l.value, List<Int>{4});
}
