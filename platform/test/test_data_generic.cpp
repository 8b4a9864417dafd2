/*
 * Checks that a value converted by from into its generic representation, a tree of sums, products
 * and wrapped fields, comes back unchanged through to, and that the names and shape of that tree
 * can be read from its type. The static_asserts settle the type-level part while compiling, and
 * the EXPECT lines settle the values at run time. Index arithmetic for sums is tested apart from
 * real types, so that constructor counts up to the largest Word64 can be tried. A hand-written
 * Generic1 specialization for Pair1 then serves the one-argument tests, which call from1 and to1
 * through its TyCon tag.
 */
#include <gtest/gtest.h>

#include "strata/Data/List.hpp"
#include "strata/Kiln/Generics.hpp"
#include "strata/Kiln/Generics/Generically1.hpp"
#include "test_data_samples.hpp"

using namespace strata;
using namespace strata::generics;
using sample::A;
using sample::B;
using sample::E;
using sample::Shape;
using sample::TimeZone;
using sample::Token;

namespace test_data_generic {

// The second check in the loop goes one lap further, from the representation to the value and
// back, so a loss on either side shows up. The inputs cover a constructor without fields, one with
// a single field and one with two, then a record, a unit type and an enumeration.
TEST(DataGeneric, RoundTripsThroughTheRepresentation) {
  for (const Shape& s : {Shape(A{}), Shape(B{-4}), Shape(E{1, 2})}) {
    EXPECT_EQ(to(from(s)), s);
    EXPECT_EQ(from(to(from(s))), from(s));
  }
  TimeZone tz{-300, true, "EST"};
  EXPECT_EQ(to(from(tz)), tz);
  EXPECT_EQ(to(from(Token{})), Token{});
  EXPECT_EQ(to(from(sample::Color::Cyan)), sample::Color::Cyan);
}

TEST(DataGeneric, MetadataIsReadAtCompileTime) {
  using RS = Rep<Shape>;
  static_assert(RS::meta::datatypeName == "Shape");
  static_assert(RS::meta::moduleName == "Sample.Shape");
  static_assert(!RS::meta::isNewtype);
  // Three constructors split 1 | 2: A on the left, B and :| on the right.
  using Cons = RS::inner;
  static_assert(sumSize<Cons> == 3);
  static_assert(Cons::left::meta::conName == "A");
  static_assert(std::is_same_v<Cons::left::inner, U1>);
  static_assert(Cons::right::left::meta::conName == "B");
  // The path right, right reaches the third constructor because the right half of the 1 | 2 split
  // is itself split 1 | 1.
  static_assert(Cons::right::right::meta::conFixity == Infix(RightAssociative, 5));
  static_assert(Cons::right::left::meta::conFixity == Prefix);
  static_assert(Cons::right::right::inner::left::meta::selName.empty());

  using RT = Rep<TimeZone>;
  using Fields = RT::inner::inner;  // three fields split 1 | 2
  static_assert(RT::inner::meta::conIsRecord);
  static_assert(Fields::left::meta::selName == "timeZoneMinutes");
  static_assert(Fields::right::right::meta::selName == "timeZoneName");
  static_assert(std::is_same_v<Fields::right::right::inner, K1<String>>);
  static_assert(Fields::left::meta::selDecidedStrictness == DecidedStrictness::DecidedLazy);

  static_assert(std::is_same_v<Rep<Token>::inner::inner, U1>);
  // Each enumerator counts as one constructor of the sum, so the eight colours give size 8.
  static_assert(sumSize<Rep<sample::Color>::inner> == 8);

  auto r = from(TimeZone{60, false, "CET"});
  EXPECT_EQ(datatypeName(r), "TimeZone");
  EXPECT_EQ(selName(r.unM1.unM1.second.second), "timeZoneName");
  // The path peels the datatype and constructor wrappers, turns right twice to the third field,
  // then peels the selector wrapper and K1.
  EXPECT_EQ(r.unM1.unM1.second.second.unM1.unK1, "CET");
}

// Positions count from 0 in declaration order, whatever turns the tree takes to reach a
// constructor.
TEST(DataGeneric, ConstructorPositionsAcrossTheTree) {
  EXPECT_EQ(sumIndex(from(Shape(A{}))), 0u);
  EXPECT_EQ(sumIndex(from(Shape(B{1}))), 1u);
  EXPECT_EQ(sumIndex(from(Shape(E{1, 1}))), 2u);
  for (int c = 0; c < 8; ++c) EXPECT_EQ(sumIndex(from(static_cast<sample::Color>(c))), Word64(c));
}

// Descends the split from the top to the constructor at `index`, then climbs
// back with the positions added on right turns.
Word64 roundTripPath(Word64 count, Word64 index) {
  // For count 3 and index 2, the first step goes right to index 1 of 2 and adds 1 to base. The
  // second goes right to index 0 of 1 and adds 1 more, so the result is 2 + 0 = 2.
  Word64 size = count, at = index, base = 0;
  while (size > 1) {
    SumStep s = sumStep(size, at);
    // This must run before size is replaced, since the amount skipped is the left run of the split
    // just taken, not of the half being entered.
    if (!s.left) base += leftRunSize(size);
    size = s.size;
    at = s.index;
  }
  return base + at;
}

TEST(DataGeneric, TagArithmeticForHugeCounts) {
  struct Case {
    Word64 count;
    Int bytes;
  };
  // The width follows the largest index, not the count: 256 constructors use 0 to 255 and fit one
  // byte, while 257 need index 256 and so two. The widths go 1, 2, 4, 8, which is why 65537 jumps
  // to 4.
  const Case widths[] = {{2, 1},          {256, 1},         {257, 2},
                         {65536, 2},      {65537, 4},       {300, 2},
                         {1ull << 32, 4}, {(1ull << 32) + 1, 8}, {~0ull, 8}};
  for (auto [count, bytes] : widths) EXPECT_EQ(tagBytes(count), bytes) << count;

  EXPECT_EQ(sumStep(3, 0), (SumStep{true, 0, 1}));
  EXPECT_EQ(sumStep(3, 2), (SumStep{false, 1, 2}));
  const Word64 counts[] = {3, 5, 300, 1ull << 40, (1ull << 63) + 7, ~0ull};
  for (Word64 n : counts) {
    // The indexes n / 2 - 1 and n / 2 lie on either side of the first split, where an error of one
    // would show; 0 and n - 1 are the two ends.
    for (Word64 i : {Word64(0), n / 2 - 1, n / 2, n - 1}) EXPECT_EQ(roundTripPath(n, i), i) << n << " " << i;
    EXPECT_LE(sumDepth(n, n - 1), 64);
  }
  // A power of two halves evenly at each step, so 2^40 constructors lie 40 steps deep at any
  // index.
  EXPECT_EQ(sumDepth(1ull << 40, 12345), 40);
}

}  // namespace test_data_generic

// A one-argument container written by hand: an element and a list of more.
namespace sample1 {
template <class P>
struct Pair1 {
  P first;
  List<P> rest;
  friend bool operator==(const Pair1&, const Pair1&) = default;
};
struct Pair1Meta {
  static constexpr std::string_view datatypeName = "Pair1";
  static constexpr std::string_view moduleName = "Sample.Pair1";
  static constexpr std::string_view packageName = "main";
  static constexpr bool isNewtype = false;
};
struct Pair1Con {
  static constexpr std::string_view conName = "Pair1";
  static constexpr generics::Fixity conFixity = Prefix;
  static constexpr bool conIsRecord = false;
};
}  // namespace sample1

// The specialization is keyed by the tag of the template itself, not by Pair1 of some element, so
// Rep1, from1 and to1 stay templates over P.
template <>
struct strata::generics::Generic1<strata::TyCon<sample1::Pair1>> {
  template <class P>
  using Rep1 = D1<sample1::Pair1Meta, C1<sample1::Pair1Con, Product<Par1<P>, Rec1<List<P>>>>>;
  template <class P>
  static Rep1<P> from1(const sample1::Pair1<P>& x) {
    // From the outside in, the braces build the D1 wrapper, the C1 wrapper and the product, then
    // Par1 around the element and Rec1 around the list.
    return {{{{x.first}, {x.rest}}}};
  }
  template <class P>
  static sample1::Pair1<P> to1(const Rep1<P>& r) {
    return {r.unM1.unM1.first.unPar1, r.unM1.unM1.second.unRec1};
  }
};

namespace test_data_generic {

TEST(DataGeneric, OneArgumentRepresentations) {
  sample1::Pair1<Int> x{1, {2, 3}};
  auto r = from1(x);
  static_assert(std::is_same_v<decltype(r), Rep1<TyCon<sample1::Pair1>, Int>>);
  EXPECT_EQ(r.unM1.unM1.first.unPar1, 1);
  // The tag is given explicitly because the representation's type holds Pair1Meta and the forms
  // but does not name the Pair1 template.
  EXPECT_EQ(to1<TyCon<sample1::Pair1>>(r), x);
  EXPECT_EQ(datatypeName(r), "Pair1");
  static_assert(std::is_same_v<URec<Int>, UInt> && std::is_same_v<URec<Char>, UChar>);
  // Equality is that of floating-point numbers, where the two zeros are equal although their bits
  // differ.
  EXPECT_EQ(UDouble{0.0}, UDouble{-0.0});
}

TEST(DataGeneric, Generically1WrapsAndReachesTheRepresentation) {
  Generically1 g(sample1::Pair1<Int>{1, {2}});
  static_assert(std::is_same_v<decltype(g), Generically1<TyCon<sample1::Pair1>, Int>>);
  static_assert(std::is_same_v<TagOf<decltype(g)>, TyCon<Generically1, TyCon<sample1::Pair1>>>);
  Generically1 h(sample1::Pair1<Int>{1, {3}});
  // The representations compare field by field, in declaration order.
  EXPECT_FALSE(from1(g.value) == from1(h.value));
  // The first fields tie at 1, so the lists decide: {2} comes before {3}.
  EXPECT_TRUE(from1(g.value) < from1(h.value));
  EXPECT_EQ(to1<TyCon<sample1::Pair1>>(from1(g.value)), g.value);
}

}  // namespace test_data_generic
