/*
 * Checks the reversed enumeration, the tuple map, the comparisons taken from a representation and
 * the complex parts against worked values. The enumeration tests mostly use Down<Int> and read
 * lists back through unwrap, which stops after ten elements by default. The comparison test brings
 * its own one-field type and representation, and Generic1 has to be specialized for it before the
 * test uses it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "strata/Data/Orphans.hpp"
#include "strata/Data/Orphans/Prelude.hpp"

namespace test_strayinstances {

using namespace strata;
using D = Down<Int>;
constexpr Int lo = std::numeric_limits<Int>::min();
constexpr Int hi = std::numeric_limits<Int>::max();

// Endless and very long ranges occur below, so only a prefix is read: an expected list of ten
// elements says nothing of what follows them.
std::vector<Int> unwrap(List<D> xs, std::size_t most = 10) {
  std::vector<Int> out;
  for (const D& d : strata::take(static_cast<Int>(most), xs)) out.push_back(d.getDown);
  return out;
}

TEST(DownEnum, Numbers) {
  EXPECT_EQ(Enum<D>::fromEnum(D(0)), -1);
  EXPECT_EQ(Enum<D>::fromEnum(D(-1)), 0);
  EXPECT_EQ(Enum<D>::toEnum(5).getDown, -6);
  // The complement maps the least Int to the greatest, where negation would overflow.
  EXPECT_EQ(Enum<D>::fromEnum(D(lo)), hi);
  EXPECT_EQ(Enum<D>::toEnum(hi).getDown, lo);
  EXPECT_EQ(Enum<D>::succ(D(3)).getDown, 2);
  EXPECT_EQ(Enum<D>::pred(D(3)).getDown, 4);
}

struct Range {
  List<D> got;
  std::vector<Int> want;
};

TEST(DownEnum, Lists) {
  // Limits are compared as complements: 1, 3 up to 8 becomes -2, -4 down to -9, giving -2, -4, -6,
  // -8 and so 1, 3, 5, 7. A start already past its limit, as in 1, 3 with limit 0, gives an empty
  // list.
  const std::vector<Range> cases{
      {Enum<D>::enumFrom(D(lo)), {lo}},
      {Enum<D>::enumFrom(D(2)), {2, 1, 0, -1, -2, -3, -4, -5, -6, -7}},
      {Enum<D>::enumFromThen(D(1), D(3)), {1, 3, 5, 7, 9, 11, 13, 15, 17, 19}},
      {Enum<D>::enumFromTo(D(3), D(1)), {3, 2, 1}},
      {Enum<D>::enumFromTo(D(1), D(3)), {}},
      {Enum<D>::enumFromTo(D(lo + 1), D(lo)), {lo + 1, lo}},
      {Enum<D>::enumFromTo(D(hi), D(hi - 1)), {hi, hi - 1}},
      {Enum<D>::enumFromThenTo(D(1), D(3), D(8)), {1, 3, 5, 7}},
      {Enum<D>::enumFromThenTo(D(7), D(5), D(2)), {7, 5, 3}},
      {Enum<D>::enumFromThenTo(D(5), D(5), D(1)), {5, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
      {Enum<D>::enumFromThenTo(D(5), D(5), D(9)), {}},
      {Enum<D>::enumFromThenTo(D(hi - 2), D(hi), D(hi)), {hi - 2, hi}},
      {Enum<D>::enumFromThenTo(D(lo + 2), D(lo), D(lo)), {lo + 2, lo}},
      {Enum<D>::enumFromThenTo(D(1), D(3), D(2)), {1}},
      {Enum<D>::enumFromThenTo(D(1), D(3), D(0)), {}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(unwrap(cases[i].got), cases[i].want) << "case " << i;
  auto bools = [](List<Down<Bool>> xs) {
    std::vector<Bool> out;
    for (const auto& d : xs) out.push_back(d.getDown);
    return out;
  };
  EXPECT_EQ(bools(Enum<Down<Bool>>::enumFrom(Down(false))), std::vector<Bool>{false});
  EXPECT_EQ(bools(Enum<Down<Bool>>::enumFrom(Down(true))), (std::vector<Bool>{true, false}));
}

TEST(TupleFunctor, MapsTheLastComponent) {
  // Returns text, so the last component changes its type as well as its value.
  auto inc = [](Int x) { return show(x + 1); };
  EXPECT_EQ(fmap(inc, std::tuple<Int, Bool, Char, Double, Int>(1, true, 'c', 2.5, 9)),
            (std::tuple<Int, Bool, Char, Double, String>(1, true, 'c', 2.5, "10")));
  EXPECT_EQ(fmap(inc, std::tuple<Int, Int, Int, Int, Int, Int>(1, 2, 3, 4, 5, 6)),
            (std::tuple<Int, Int, Int, Int, Int, String>(1, 2, 3, 4, 5, "7")));
  EXPECT_EQ(mapConst(String("x"), std::tuple<Int, Int, Int, Int, Int, Int, Int>(1, 2, 3, 4, 5, 6, 7)),
            (std::tuple<Int, Int, Int, Int, Int, Int, String>(1, 2, 3, 4, 5, 6, "x")));
}

// A representation whose != is not the negation of its ==.
struct Odd {
  Int n;
  // Both operators hold for every pair, so a != derived by negating == would come out false and be
  // noticed.
  friend bool operator==(const Odd&, const Odd&) { return true; }
  friend bool operator!=(const Odd&, const Odd&) { return true; }
  friend std::strong_ordering operator<=>(const Odd& a, const Odd& b) { return a.n <=> b.n; }
};
template <class A>
struct Single {
  A x;
};

}  // namespace test_strayinstances
using namespace test_strayinstances;

namespace strata::generics {
template <>
struct Generic1<TyCon<Single>> {
  template <class P>
  using Rep1 = Odd;
  template <class P>
  static Odd from1(const Single<P>& b) {
    return Odd{b.x};
  }
};
}  // namespace strata::generics

namespace test_strayinstances {
TEST(Generically1Classes, ThroughTheRepresentation) {
  using G = generics::Generically1<TyCon<Single>, Int>;
  G a(Single<Int>{1}), b(Single<Int>{1}), c(Single<Int>{2});
  EXPECT_TRUE(a == c);
  EXPECT_TRUE(a != b);
  EXPECT_TRUE(a < c && c > a && a <= b && a >= b);
  // The values tie: max gives the second argument and min the first. Comparing addresses shows
  // that references to the arguments come back, not copies.
  EXPECT_EQ(&max(a, b), &b);
  EXPECT_EQ(&min(a, b), &a);
  EXPECT_EQ(&max(c, a), &c);
}

TEST(ComplexParts, Parts) {
  Complex<Double> z(1.5, -2);
  EXPECT_EQ(realPart(z), 1.5);
  EXPECT_EQ(imagPart(z), -2);
}
}  // namespace test_strayinstances
