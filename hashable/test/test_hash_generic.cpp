// The generic hash of described types and of one-argument representations.
#include <gtest/gtest.h>

#include <variant>

#include "strata/Data/Hashable.hpp"
#include "strata/Data/Hashable/Generic.hpp"
#include "strata/Data/Functor.hpp"
#include "strata/Describe.hpp"

namespace gsample {
using namespace strata;

struct A {
  friend bool operator==(const A&, const A&) = default;
};
struct B {
  Int x;
  friend bool operator==(const B&, const B&) = default;
};
struct E {
  Int x;
  Int y;
  friend bool operator==(const E&, const E&) = default;
};
STRATA_CON_PLAIN(A, "A", ())
STRATA_CON_PLAIN(B, "B", (x))
STRATA_CON_PLAIN(E, "E", (x, y))
class Shape {
 public:
  Shape(A a) : v(a) {}  // NOLINT: the constructors
  Shape(B b) : v(b) {}  // NOLINT
  Shape(E e) : v(e) {}  // NOLINT
  // The alternatives stand in the same order as in the declaration below. The tests expect A, B
  // and E to mix the indices 0, 1 and 2, so the constructor order is part of the hash.
  std::variant<A, B, E> v;
  friend bool operator==(const Shape&, const Shape&) = default;
};
STRATA_DATA_SUM(Shape, "hashable", "GSample.Shape", v, (A, B, E))

struct Point {
  Int a;
  Int b;
  friend bool operator==(const Point&, const Point&) = default;
};
STRATA_DATA_RECORD(Point, "hashable", "GSample.Point", "Point", (a, b))

STRATA_ENUM(Five, "hashable", "GSample.Five", F0, F1, F2, F3, F4)

struct Token {
  friend bool operator==(const Token&, const Token&) = default;
};
STRATA_DATA_PLAIN(Token, "hashable", "GSample.Token", "Token", ())

// A record with a field of a type that hashes by its own rules.
struct Named {
  String name;
  Maybe<Int> size;
  friend bool operator==(const Named&, const Named&) = default;
};
STRATA_DATA_RECORD(Named, "hashable", "GSample.Named", "Named", (name, size))

// A one-argument container: an element, a list of them, and a Maybe of
// lists; its Generic1 is derived from the declaration.
template <class P>
struct Bag {
  // The three fields give the derived walk three cases: a bare element, a container of elements,
  // and a container of containers.
  P first;
  List<P> rest;
  Maybe<List<P>> extra;
  friend bool operator==(const Bag&, const Bag&) = default;
};
STRATA_DATA1_PLAIN(Bag, "hashable", "GSample.Bag", "Bag", (first, rest, extra))
}  // namespace gsample

namespace strata::hashable {
// Each specialisation passes itself to HashableDefaults and adds nothing of its own, so these
// types hash by the generic rules. It must be declared before the first use that would instantiate
// it.
template <> struct Hashable<gsample::Shape> : HashableDefaults<Hashable<gsample::Shape>, gsample::Shape> {};
template <> struct Hashable<gsample::Point> : HashableDefaults<Hashable<gsample::Point>, gsample::Point> {};
template <> struct Hashable<gsample::Five> : HashableDefaults<Hashable<gsample::Five>, gsample::Five> {};
template <> struct Hashable<gsample::Token> : HashableDefaults<Hashable<gsample::Token>, gsample::Token> {};
template <> struct Hashable<gsample::Named> : HashableDefaults<Hashable<gsample::Named>, gsample::Named> {};
// Specialised on the template Bag through TyCon, not on Bag<Int>, because the lifted interface
// leaves the element type open.
template <>
struct Hashable1<TyCon<gsample::Bag>> : Hashable1Defaults<Hashable1<TyCon<gsample::Bag>>, TyCon<gsample::Bag>> {};
}  // namespace strata::hashable

namespace test_hash_generic {
using namespace strata;
using namespace strata::hashable;
using namespace gsample;

constexpr Word64 P = 0x100000001b3ull;
Int mix(Int s, Int v) { return Int((Word64(s) * P) ^ Word64(v)); }

TEST(HashGeneric, ConstructorIndexThenFields) {
  for (Int s : {Int(0), Int(77), defaultSalt}) {
    // The index 0 goes in first, then another 0 stands where fields would be.
    EXPECT_EQ(hashWithSalt(s, Shape(A{})), mix(mix(s, 0), 0));
    EXPECT_EQ(hashWithSalt(s, Shape(B{9})), mix(mix(s, 1), 9));
    // The index 2, then x and y in declared order: 3, then 4.
    EXPECT_EQ(hashWithSalt(s, Shape(E{3, 4})), mix(mix(mix(s, 2), 3), 4));
    // One constructor: no index, the same as the pair of its fields.
    EXPECT_EQ(hashWithSalt(s, Point{3, 4}), mix(mix(s, 3), 4));
    EXPECT_EQ(hashWithSalt(s, Point{3, 4}), hashWithSalt(s, std::pair(Int(3), Int(4))));
    // With neither an index nor a field to mix, a single step with 0 is still taken.
    EXPECT_EQ(hashWithSalt(s, Token{}), mix(s, 0));
    // Five constructors split 2 | 3, then 1 | 2: the index counts across the whole sum.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(hashWithSalt(s, static_cast<Five>(i)), mix(mix(s, i), 0)) << i;
    // Fields keep their own hashing rules: the string's result becomes the salt for the Maybe, and
    // the record puts nothing in between.
    EXPECT_EQ(hashWithSalt(s, Named{"ab", Just(Int(2))}),
              hashWithSalt(hashWithSalt(s, String("ab")), Just(Int(2))));
  }
  EXPECT_EQ(hash(Shape(B{9})), hashWithSalt(defaultSalt, Shape(B{9})));
  // Calling the generic function directly must match the specialisation, which shows that the
  // defaults add no step of their own.
  EXPECT_EQ(genericHashWithSalt(5, Point{1, 2}), hashWithSalt(5, Point{1, 2}));
}

TEST(HashGeneric, OneArgumentWalkUsesTheHasherForElements) {
  // Multiplying by 1000 tells elements hashed by h from plainly hashed ones: 2 goes in as 2000.
  auto h = [](Int s, const Int& x) { return mix(s, x * 1000); };
  Bag<Int> b{1, {2, 3}, Just(List<Int>{4})};
  // The element of the Maybe is itself a list, so its hasher has to lift h over that list.
  auto inner = [&h](Int s, const List<Int>& l) { return liftHashWithSalt(h, s, l); };
  // Reads from the inside out: h(7, 1) covers first, its result salts the list 2, 3, and that
  // result salts the Maybe.
  Int want = liftHashWithSalt(inner, liftHashWithSalt(h, h(7, 1), List<Int>{2, 3}), Just(List<Int>{4}));
  EXPECT_EQ(liftHashWithSalt(h, 7, b), want);
  Bag<Int> n{1, {}, Nothing};
  // After h(7, 1), the empty list mixes its count 0 and Nothing mixes another 0.
  EXPECT_EQ(liftHashWithSalt(h, 7, n), mix(mix(h(7, 1), 0), 0));
  EXPECT_EQ(genericLiftHashWithSalt(h, 7, b), want);
}

}  // namespace test_hash_generic
