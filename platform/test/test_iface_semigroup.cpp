// Semigroups, monoids and their wrappers: the combinations, repetition by
// squaring and its errors, and the associativity and unit laws on generated
// values.
#include <gtest/gtest.h>

#include <random>

#include "strata/Control/Applicative.hpp"
#include "strata/Data/Monoid.hpp"

namespace strata {
namespace test_iface_semigroup {

// The same Int or String gives a different result under each wrapper, so most lines pin down which
// operation the wrapper's type selects.
TEST(IfaceSemigroup, WrappersCombineAsNamed) {
  EXPECT_EQ(sappend(Sum<Int>(2), Sum<Int>(3)), Sum<Int>(5));
  EXPECT_EQ(sappend(Product<Int>(2), Product<Int>(3)), Product<Int>(6));
  EXPECT_EQ(sappend(Min<Int>(2), Min<Int>(1)), Min<Int>(1));
  EXPECT_EQ(sappend(Max<Int>(2), Max<Int>(1)), Max<Int>(2));
  EXPECT_EQ(sappend(First<Int>(1), First<Int>(2)), First<Int>(1));
  EXPECT_EQ(sappend(Last<Int>(1), Last<Int>(2)), Last<Int>(2));
  // Dual swaps the operands: "a" combined with "b" is worked out as "b" followed by "a".
  EXPECT_EQ(sappend(Dual<String>("a"), Dual<String>("b")), Dual<String>("ba"));
  EXPECT_EQ(sappend(All(true), All(false)), All(false));
  EXPECT_EQ(sappend(Any(true), Any(false)), Any(true));
  // These First and Last hold a Maybe and pass over Nothing, unlike the unqualified ones above,
  // which hold a bare value and so have no empty side to skip.
  EXPECT_EQ(sappend(monoid::First<Int>(Nothing), monoid::First<Int>(Just(Int(2)))).getFirst, Just(Int(2)));
  EXPECT_EQ(sappend(monoid::First<Int>(Just(Int(1))), monoid::First<Int>(Just(Int(2)))).getFirst, Just(Int(1)));
  EXPECT_EQ(sappend(monoid::Last<Int>(Just(Int(1))), monoid::Last<Int>(Nothing)).getLast, Just(Int(1)));
  EXPECT_EQ(sappend(Just(String("a")), Maybe<String>()), Just(String("a")));
  // Ordering keeps the left result unless it is EQ, which is how a second comparison breaks the
  // ties of a first.
  EXPECT_EQ(sappend(LT, GT), LT);
  EXPECT_EQ(sappend(EQ, GT), GT);
  EXPECT_EQ(sappend(std::pair<String, Sum<Int>>("a", Sum<Int>(1)), std::pair<String, Sum<Int>>("b", Sum<Int>(2))),
            (std::pair<String, Sum<Int>>("ab", Sum<Int>(3))));
  // A Left gives way to a following Right, so the "x" is dropped and 1 remains.
  auto e = sappend(Either<String, Int>(Left(String("x"))), Either<String, Int>(Right(Int(1))));
  EXPECT_EQ(e.right(), 1);
  // For 3 the right function gives 3 + 1 = 4 and the left then doubles it to 8; the opposite order
  // would give 7.
  Endo<Int> f = sappend(Endo<Int>([](Int x) { return x * 2; }), Endo<Int>([](Int x) { return x + 1; }));
  EXPECT_EQ(f.appEndo(3), 8);  // the left function applied last
  // WrappedMonoid combines with the monoid's mappend; Alt with the functor's choice.
  EXPECT_EQ(sappend(WrapMonoid(String("a")), WrapMonoid(String("b"))).unwrapMonoid, "ab");
  EXPECT_EQ(mempty<WrappedMonoid<Sum<Int>>>(), WrapMonoid(Sum<Int>(0)));
  using AM = Alt<TyMaybe, Int>;
  EXPECT_EQ(sappend(AM(Nothing), AM(Just(Int(2)))).getAlt, Just(Int(2)));
  EXPECT_EQ(sappend(AM(Just(Int(1))), AM(Just(Int(2)))).getAlt, Just(Int(1)));
  EXPECT_EQ(mempty<AM>().getAlt, Maybe<Int>());
  using AL = Alt<TyCon<List>, Int>;
  // Choice between lists is concatenation, so here Alt agrees with the list's own semigroup.
  EXPECT_EQ(sappend(AL(List<Int>{1}), AL(List<Int>{2, 3})).getAlt, (List<Int>{1, 2, 3}));
  EXPECT_TRUE(mempty<AL>().getAlt.null());
  // No Alternative, no semigroup.
  static_assert(!IsSemigroup<Alt<TyCon<NonEmpty>, Int>> && !IsMonoid<WrappedMonoid<NonEmpty<Int>>>);
}

TEST(IfaceSemigroup, DownAndArg) {
  using A = Arg<Int, String>;
  // Down reverses the comparison, so the smaller number counts as the greater.
  EXPECT_TRUE(Down<Int>(1) > Down<Int>(2));
  // Equality of Arg looks at the first part only; the differing strings play no role.
  EXPECT_EQ(A(1, "a"), A(1, "b"));
  // Min compares the keys 2 and 1, and the string travels with the key that wins, so "one" comes
  // out.
  auto m = sappend(Min<A>(A(2, "two")), Min<A>(A(1, "one")));
  EXPECT_EQ(m.getMin.val, "one");
}

TEST(IfaceSemigroup, StimesRepeats) {
  struct Case {
    Int n;
    const char* want;
  };
  // 7 and 8 sit on either side of a power of two: 7 is 111 in binary and 8 is 1000, so squaring
  // meets both a count with each bit set and one with a single bit.
  for (Case c : {Case{1, "ab"}, Case{2, "abab"}, Case{3, "ababab"}, Case{7, "ababababababab"}, Case{8, "abababababababab"}})
    EXPECT_EQ(stimes(c.n, String("ab")), c.want) << c.n;
  EXPECT_EQ(stimes(Int(5), List<Int>{1}), (List<Int>{1, 1, 1, 1, 1}));
  // Sum accepts counts of zero and below: 0 gives its unit and -2 gives -2 * 4 = -8. String and
  // First throw for such counts in the next test.
  EXPECT_EQ(stimes(Int(0), Sum<Int>(4)), Sum<Int>(0));
  EXPECT_EQ(stimes(Int(-2), Sum<Int>(4)), Sum<Int>(-8));
  EXPECT_EQ(stimes(Int(10), Product<Int>(2)), Product<Int>(1024));
  EXPECT_EQ(stimes(Int(1000000), Max<Int>(3)), Max<Int>(3));
  // A non-commutative semigroup: every count equals the plain repetition.
  for (Int n = 1; n < 40; ++n) {
    List<Int> want;
    // The model joins one copy per step, so n = 3 gives {0, 2, 0, 2, 0, 2}.
    for (Int i = 0; i < n; ++i) want = append(want, List<Int>{0, 2});
    EXPECT_EQ(stimes(n, List<Int>{0, 2}), want) << n;
  }
}

TEST(IfaceSemigroup, StimesRejectsNonPositiveCounts) {
  // Zero is refused for String even though an empty string exists: this stimes does not fall back
  // on mempty.
  for (Int n : {Int(0), Int(-1)}) {
    try {
      stimes(n, String("x"));
      // Reached only when stimes returned normally; the stream names the count that was accepted.
      FAIL() << n;
    } catch (const ErrorCall& e) {
      EXPECT_STREQ(e.what(), "stimes: positive multiplier expected");
    }
    EXPECT_THROW(stimes(n, First<Int>(1)), ErrorCall);
  }
}

TEST(IfaceSemigroup, SconcatAndMconcat) {
  EXPECT_EQ(sconcat(NonEmpty<String>{"a", "b", "c"}), "abc");
  EXPECT_EQ(sconcat(NonEmpty<String>{"a"}), "a");
  EXPECT_EQ(sconcat(NonEmpty<First<Int>>{First<Int>(1), First<Int>(2)}), First<Int>(1));
  EXPECT_EQ(mconcat(List<String>{"a", "b", "c"}), "abc");
  // With no element to start from, mconcat yields the unit. sconcat takes a NonEmpty and so has no
  // such case.
  EXPECT_EQ(mconcat(List<String>{}), "");
  EXPECT_EQ(mconcat(List<Sum<Int>>{Sum<Int>(1), Sum<Int>(2)}), Sum<Int>(3));
  EXPECT_EQ(mconcat(List<List<Int>>{{1}, {}, {2, 3}}), (List<Int>{1, 2, 3}));
  // The unit of Min is the largest Int, since the smaller of it and x is x; Max needs the lowest
  // for the same reason.
  EXPECT_EQ(mempty<Min<Int>>().getMin, std::numeric_limits<Int>::max());
  EXPECT_EQ(mempty<Max<Int>>().getMax, std::numeric_limits<Int>::lowest());
  EXPECT_EQ(mempty<Endo<Int>>().appEndo(5), 5);
  // The unit of a pair is the pair of units, and true is the unit of All because "true and x" is
  // x.
  EXPECT_EQ((mempty<std::pair<String, All>>()), (std::pair<String, All>("", All(true))));
}

// Associativity and the unit laws over generated values of several monoids.
template <class T, class Gen>
void monoidLaws(Gen gen, std::uint64_t seed) {
  // Each call passes its own fixed seed, so a failing case comes back on the next run of the same
  // build.
  std::mt19937_64 r(seed);
  for (int i = 0; i < 200; ++i) {
    T a = gen(r), b = gen(r), c = gen(r);
    // A failed ASSERT returns from this function only, so the caller still goes on to check the
    // remaining monoids.
    ASSERT_EQ(sappend(sappend(a, b), c), sappend(a, sappend(b, c)));
    ASSERT_EQ(mappend(mempty<T>(), a), a);
    ASSERT_EQ(mappend(a, mempty<T>()), a);
    // The folds may group the three values as they like; associativity, checked above, makes the
    // right-nested form a valid reference.
    ASSERT_EQ(mconcat(List<T>{a, b, c}), sappend(a, sappend(b, c)));
    ASSERT_EQ(sconcat(NonEmpty<T>{a, b, c}), sappend(a, sappend(b, c)));
    ASSERT_EQ(stimes(Int(3), a), sappend(a, sappend(a, a)));
  }
}

TEST(IfaceSemigroup, MonoidLaws) {
  // Remainders 0 to 6 become -3 to 3. The conversion to Int comes before the subtraction, since 0
  // - 3 in the generator's unsigned type would wrap around.
  auto small = [](std::mt19937_64& r) { return Int(r() % 7) - 3; };
  // Lengths run from 0 to 2, so the empty string, which is also the unit, turns up among the
  // ordinary values.
  monoidLaws<String>([](std::mt19937_64& r) { return String(r() % 3, char('a' + r() % 3)); }, 1);
  monoidLaws<Sum<Int>>([&](std::mt19937_64& r) { return Sum<Int>(small(r)); }, 2);
  monoidLaws<Product<Int>>([&](std::mt19937_64& r) { return Product<Int>(small(r)); }, 3);
  monoidLaws<Min<Int>>([&](std::mt19937_64& r) { return Min<Int>(small(r)); }, 4);
  monoidLaws<Max<Int>>([&](std::mt19937_64& r) { return Max<Int>(small(r)); }, 5);
  monoidLaws<Ordering>([](std::mt19937_64& r) { return Ordering(int(r() % 3) - 1); }, 6);
  monoidLaws<Maybe<String>>([](std::mt19937_64& r) {
    // Two remainders in three give a Just and the third gives Nothing, so the unit meets present
    // values in both positions.
    return r() % 3 ? Just(String(1, char('a' + r() % 3))) : Maybe<String>();
  }, 7);
  monoidLaws<monoid::First<Int>>([&](std::mt19937_64& r) {
    return monoid::First<Int>(r() % 2 ? Just(small(r)) : Maybe<Int>());
  }, 8);
  monoidLaws<monoid::Last<Int>>([&](std::mt19937_64& r) {
    return monoid::Last<Int>(r() % 2 ? Just(small(r)) : Maybe<Int>());
  }, 9);
  monoidLaws<Dual<String>>([](std::mt19937_64& r) { return Dual<String>(String(r() % 3, char('a' + r() % 3))); }, 10);
  monoidLaws<std::pair<String, Any>>([](std::mt19937_64& r) {
    return std::pair<String, Any>(String(r() % 2, 'p'), Any(r() % 2 == 0));
  }, 11);
  monoidLaws<WrappedMonoid<String>>([](std::mt19937_64& r) { return WrapMonoid(String(r() % 3, 'w')); }, 12);
  monoidLaws<Alt<TyMaybe, Int>>([&](std::mt19937_64& r) {
    return Alt<TyMaybe, Int>(r() % 2 ? Just(small(r)) : Maybe<Int>());
  }, 13);
  monoidLaws<Alt<TyCon<List>, Int>>([&](std::mt19937_64& r) {
    // The parentheses select the count-and-value constructor: up to two copies of one number, so a
    // count of 2 with the value -1 gives {-1, -1}.
    return Alt<TyCon<List>, Int>(List<Int>(std::vector<Int>(r() % 3, small(r))));
  }, 14);
}

}  // namespace test_iface_semigroup
}  // namespace strata
