// Enumerations of 256 and 1000 names through the one declaration, with their
// derived Enum, Bounded, Show and Read; and what a declaration tells the
// generic metadata: its package, its fields' strictness, and Generic1.
#include <gtest/gtest.h>

#include "strata/Data/Enum.hpp"
#include "strata/Kiln/Generics.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"
#include "strata_test/WideEnum1000.hpp"
#include "strata_test/WideEnum256.hpp"

using namespace strata;
using strata_test::WideEnum1000;
using strata_test::WideEnum256;

namespace marks {
using namespace strata;
struct Cell {
  Int plain;
  Int eager;
  String later;
  Double packed;
};
STRATA_DATA_RECORD(Cell, "kiln-test", "Marks.Cell", "Cell", (plain, (strict) eager, (lazy) later, (unpack) packed))

// A template described once: Generic1 is derived from the declaration.
template <class P>
struct Tagged {
  Int tag;
  P item;
  List<P> more;
  friend bool operator==(const Tagged&, const Tagged&) = default;
};
STRATA_DATA1_RECORD(Tagged, "kiln-test", "Marks.Tagged", "Tagged", (tag, (strict) item, more))

// Alternatives of unlike sizes and alignments, for the check of where a
// sum's alternative is reached.
struct Small { Word8 b; };
struct Large { String s; Double d; };
struct Odd { alignas(16) Int x; };
STRATA_CON_PLAIN(Small, "Small", (b))
STRATA_CON_PLAIN(Large, "Large", (s, d))
STRATA_CON_PLAIN(Odd, "Odd", (x))
struct Mixed {
  std::variant<Small, Large, Odd> v;
  template <class A>
    requires(!std::is_same_v<A, Mixed>)
  Mixed(A a) : v(std::move(a)) {}
};
STRATA_DATA_SUM(Mixed, "kiln-test", "Marks.Mixed", v, (Small, Large, Odd))
}  // namespace marks

namespace test_data_wide {

template <class T>
void checkWideEnum(Int n, const String& first, const String& last) {
  EXPECT_EQ(describe::conCount<T>, size_t(n));
  EXPECT_EQ(fromEnum(minBound<T>()), 0);
  EXPECT_EQ(fromEnum(maxBound<T>()), n - 1);
  EXPECT_EQ(show(minBound<T>()), first);
  EXPECT_EQ(show(maxBound<T>()), last);
  EXPECT_EQ(Int(enumFromTo(minBound<T>(), maxBound<T>()).toVector().size()), n);
  for (Int i = 0; i < n; ++i) {
    T x = toEnum<T>(i);
    EXPECT_EQ(fromEnum(x), i);
    EXPECT_EQ(show(x), first.substr(0, 1) + show(i));
    // Each read tries every name: a sample keeps the test quick.
    if (i % 61 == 0 || i == n - 1) {
      EXPECT_EQ(read<T>(show(x)), x) << i;
    }
    if (i + 1 < n) {
      EXPECT_EQ(succ(x), toEnum<T>(i + 1));
    }
  }
  EXPECT_FALSE(readMaybe<T>(first + "0"));
  EXPECT_THROW(toEnum<T>(n), ErrorCall);
  EXPECT_THROW(succ(maxBound<T>()), ErrorCall);
}

TEST(DataWide, EnumerationsOfManyNames) {
  checkWideEnum<WideEnum256>(256, "A0", "A255");
  checkWideEnum<WideEnum1000>(1000, "B0", "B999");
  EXPECT_EQ(show(strata_test::A200), "A200");
  EXPECT_EQ(read<WideEnum1000>(" (B537) "), strata_test::B537);
}

TEST(DataWide, AlternativeIsTheOneTheVariantHolds) {
  marks::Mixed xs[] = {marks::Small{3}, marks::Large{"text", 2.5}, marks::Odd{-9}};
  EXPECT_EQ(&describe::alternative<0>(xs[0]), std::get_if<0>(&xs[0].v));
  EXPECT_EQ(&describe::alternative<1>(xs[1]), std::get_if<1>(&xs[1].v));
  EXPECT_EQ(&describe::alternative<2>(xs[2]), std::get_if<2>(&xs[2].v));
  EXPECT_EQ(describe::alternative<1>(xs[1]).s, "text");
  EXPECT_EQ(show(xs[2]), "Odd (-9)");
}

// emplaceAt gives what emplace gives, destroying the alternative it replaces
// (a leak or double free of Large's string shows under the sanitizers).
TEST(DataWide, EmplaceAtMatchesEmplace) {
  std::variant<marks::Small, marks::Large, marks::Odd> v{marks::Large{std::string(40, 'x'), 1.0}};
  describe::emplaceAt<1>(v, marks::Large{std::string(50, 'y'), 2.0});
  ASSERT_EQ(v.index(), 1u);
  EXPECT_EQ(std::get<1>(v).s, std::string(50, 'y'));
  describe::emplaceAt<2>(v, marks::Odd{-7});
  ASSERT_EQ(v.index(), 2u);
  EXPECT_EQ(std::get<2>(v).x, -7);
  describe::emplaceAt<0>(v, marks::Small{9});
  std::variant<marks::Small, marks::Large, marks::Odd> w;
  w.emplace<0>(marks::Small{9});
  ASSERT_EQ(v.index(), w.index());
  EXPECT_EQ(std::get<0>(v).b, std::get<0>(w).b);
  describe::emplaceAt<1>(v, marks::Large{std::string(60, 'z'), 3.0});
  std::variant<marks::Small, marks::Large, marks::Odd> copy = v;  // copy and comparison read the index it set
  EXPECT_EQ(std::get<1>(copy).s, std::string(60, 'z'));
}

TEST(DataWide, PackageAndStrictnessReachTheMetadata) {
  using R = generics::Rep<marks::Cell>;
  static_assert(R::meta::packageName == "kiln-test");
  static_assert(R::meta::moduleName == "Marks");
  using F = R::inner::inner;  // four fields split 2 | 2
  using generics::DecidedStrictness;
  using generics::SourceStrictness;
  using generics::SourceUnpackedness;
  static_assert(F::left::left::meta::selSourceStrictness == SourceStrictness::NoSourceStrictness);
  static_assert(F::left::left::meta::selDecidedStrictness == DecidedStrictness::DecidedLazy);
  static_assert(F::left::right::meta::selName == "eager");
  static_assert(F::left::right::meta::selSourceStrictness == SourceStrictness::SourceStrict);
  static_assert(F::left::right::meta::selDecidedStrictness == DecidedStrictness::DecidedStrict);
  static_assert(F::right::left::meta::selSourceStrictness == SourceStrictness::SourceLazy);
  static_assert(F::right::left::meta::selDecidedStrictness == DecidedStrictness::DecidedLazy);
  static_assert(F::right::right::meta::selSourceUnpackedness == SourceUnpackedness::SourceUnpack);
  static_assert(F::right::right::meta::selDecidedStrictness == DecidedStrictness::DecidedUnpack);
  auto r = generics::from(marks::Cell{1, 2, "x", 0.5});
  EXPECT_EQ(generics::packageName(r), "kiln-test");
  EXPECT_EQ(generics::selSourceStrictness(r.unM1.unM1.first.second), SourceStrictness::SourceStrict);
  EXPECT_EQ(describe::packageName<marks::Cell>, "kiln-test");
}

TEST(DataWide, DerivedGenericOne) {
  using Tag = TyCon<marks::Tagged>;
  marks::Tagged<Char> x{7, U'a', {U'b', U'c'}};
  auto r = generics::from1(x);
  using R = decltype(r);
  static_assert(std::is_same_v<R, generics::Rep1<Tag, Char>>);
  static_assert(R::meta::packageName == "kiln-test");
  // The fields split 1 | 2: K1 for the tag, Par1 for the element, Rec1 for the list.
  using F = R::inner::inner;
  static_assert(std::is_same_v<F::left::inner, generics::K1<Int>>);
  static_assert(std::is_same_v<F::right::left::inner, generics::Par1<Char>>);
  static_assert(std::is_same_v<F::right::right::inner, generics::Rec1<List<Char>>>);
  static_assert(F::right::left::meta::selSourceStrictness == generics::SourceStrictness::SourceStrict);
  EXPECT_EQ(r.unM1.unM1.second.first.unM1.unPar1, U'a');
  EXPECT_EQ(generics::to1<Tag>(r), x);
  EXPECT_EQ(generics::Generic1<Tag>::to1(r), x);
}

}  // namespace test_data_wide
