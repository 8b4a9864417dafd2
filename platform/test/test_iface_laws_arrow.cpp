// The category, arrow, choice and apply laws on generated arrows from Int to
// Int: plain functions and Kleisli arrows over Maybe and List. Arrows are
// compared by what they give on a table of inputs of each type.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "strata/Control/Arrow.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Maybe.hpp"

namespace strata {
namespace test_iface_laws_arrow {

using Rng = std::mt19937_64;
constexpr int kRounds = 100;
// Gives -10 to 10, since the remainder of the unsigned draw is 0 to 20.
Int smallInt(Rng& r) { return Int(r() % 21) - 10; }

using P = std::pair<Int, Int>;
using E = Either<Int, Int>;
// Declared without a body, so comparing arrows from a type that has no table below fails at link
// time instead of passing on no inputs.
template <class T>
std::vector<T> samples();
template <>
std::vector<Int> samples<Int>() {
  // The inputs cover the three remainders modulo 3 and both parities, so a generated Maybe arrow
  // meets both outcomes and a generated List arrow both of its lengths.
  return {-3, 0, 1, 2, 7};
}
template <>
std::vector<P> samples<P>() {
  return {{0, 1}, {-3, 7}, {2, 2}};
}
template <>
std::vector<E> samples<E>() {
  // Each side appears twice, so the choice laws run both the branch an arrow acts on and the one
  // it passes through.
  return {Left(Int(1)), Right(Int(-3)), Left(Int(7)), Right(Int(2))};
}
template <>
std::vector<std::pair<P, Int>> samples<std::pair<P, Int>>() {
  return {{{0, 1}, 2}, {{-3, 7}, 5}};
}

// The two overloads give Same one way to run an arrow. A plain function yields its value, a
// Kleisli arrow its structure, and both are then compared with ==.
template <class B, class A>
B runArrow(const Function<B(A)>& f, const A& x) {
  return f(x);
}
template <class M, class A, class B>
App<M, B> runArrow(const Kleisli<M, A, B>& f, const A& x) {
  return f.runKleisli(x);
}
struct Same {
  template <class KAB>
  bool operator()(const KAB& f, const KAB& g) const {
    // The input type is read off the arrow's own type and selects the table.
    for (const auto& x : samples<typename TyCon2Of<KAB>::arg1>())
      if (!(runArrow(f, x) == runArrow(g, x))) return false;
    return true;
  }
};

Function<Int(Int)> genFunction(Rng& r) {
  Int a = smallInt(r), b = smallInt(r);
  return [a, b](Int x) { return a * x + b; };
}
Kleisli<TyMaybe, Int, Int> genKleisliMaybe(Rng& r) {
  Int a = smallInt(r), b = smallInt(r);
  // Success depends on the input: with b = 1, the sample 2 gives Nothing because 2 + 1 divides by
  // 3, while 0 gives Just(1).
  return Kleisli<TyMaybe, Int, Int>([a, b](Int x) { return (x + b) % 3 == 0 ? Maybe<Int>() : Just(a * x + b); });
}
Kleisli<TyCon<List>, Int, Int> genKleisliList(Rng& r) {
  Int a = smallInt(r), b = smallInt(r);
  Int n = Int(r() % 3);
  // An odd input yields one more result than an even one, so the shape depends on the argument.
  // With n = 1, a = 2, b = 0, input 3 gives {6, 7} and input 2 gives {4}; with n = 0 an even input
  // gives the empty list.
  return Kleisli<TyCon<List>, Int, Int>([a, b, n](Int x) {
    std::vector<Int> v;
    for (Int i = 0; i < n + (x & 1); ++i) v.push_back(a * x + b + i);
    return List<Int>(v);
  });
}

// This and g1 give different results in the two orders of composition, 11 and 25 for the input 2,
// so a reversed compose is noticed.
const auto f1 = [](Int x) { return x * 3 - 1; };
const auto g1 = [](Int x) { return x * x; };

// Arrows are built through the tag K taken from the generator's result, so one body serves plain
// functions and Kleisli arrows. A failed ASSERT leaves the function at once.
template <class Gen>
void arrowLaws(Gen gen, std::uint64_t seed) {
  using KII = decltype(gen(std::declval<Rng&>()));
  using K = Tag2Of<KII>;
  Rng r(seed);
  Same same;
  auto fst = arr<K, P>([](const P& p) { return p.first; });
  auto byG1 = arr<K, P>([](const P& p) { return P(p.first, g1(p.second)); });
  // Regroups ((a, b), c) as (a, (b, c)), which lets a doubly nested first be compared with a
  // single one.
  auto assoc = arr<K, std::pair<P, Int>>(
      [](const std::pair<P, Int>& p) { return std::pair<Int, P>(p.first.first, P(p.first.second, p.second)); });
  auto swap = [](const P& p) { return P(p.second, p.first); };
  for (int i = 0; i < kRounds; ++i) {
    // Separate declarators are evaluated in order, so the seed settles which draw becomes f, g or
    // h.
    KII f = gen(r), g = gen(r), h = gen(r);
    // compose runs its right argument first, here and in the laws below.
    ASSERT_TRUE(same(compose(id<K, Int>(), f), f)) << "left identity";
    ASSERT_TRUE(same(compose(f, id<K, Int>()), f)) << "right identity";
    ASSERT_TRUE(same(compose(f, compose(g, h)), compose(compose(f, g), h))) << "associativity";

    ASSERT_TRUE(same(arr<K, Int>([](Int x) { return x; }), id<K, Int>())) << "arr id";
    ASSERT_TRUE(same(arr<K, Int>([](Int x) { return f1(g1(x)); }), compose(arr<K, Int>(f1), arr<K, Int>(g1))))
        << "arr composition";
    ASSERT_TRUE(same(first<Int>(arr<K, Int>(f1)), arr<K, P>([](const P& p) { return P(f1(p.first), p.second); })))
        << "first of arr";
    ASSERT_TRUE(same(first<Int>(compose(f, g)), compose(first<Int>(f), first<Int>(g)))) << "first of composition";
    ASSERT_TRUE(same(compose(fst, first<Int>(f)), compose(f, fst))) << "first then fst";
    // byG1 is pure and touches only the second half of the pair, so it may run before or after f's
    // effects.
    ASSERT_TRUE(same(compose(byG1, first<Int>(f)), compose(first<Int>(f), byG1))) << "first commutes with the other side";
    ASSERT_TRUE(same(compose(assoc, first<Int>(first<Int>(f))), compose(first<P>(f), assoc))) << "first of first";
    // The swap is needed on both sides: once to bring the second half to where first acts, and
    // once to put it back.
    ASSERT_TRUE(same(second<Int>(f), compose(arr<K, P>(swap), compose(first<Int>(f), arr<K, P>(swap)))))
        << "second through first";
    // The order of the effects is part of the law: f acts on the first half before g acts on the
    // second. For List arrows the other order would list the results differently.
    ASSERT_TRUE(same(parallel(f, g), compose(second<Int>(g), first<Int>(f)))) << "***";
    ASSERT_TRUE(same(fanout(f, g), compose(parallel(f, g), arr<K, Int>([](Int x) { return P(x, x); })))) << "&&&";

    auto toLeft = arr<K, Int>([](Int x) { return E(Left(x)); });
    // Exchanges Left and Right, so applying it twice gives the value back; it does for choice what
    // swap does for pairs.
    auto mirror = [](const E& e) { return e.isLeft() ? E(Right(e.left())) : E(Left(e.right())); };
    ASSERT_TRUE(same(left<Int>(arr<K, Int>(f1)),
                     arr<K, E>([](const E& e) { return e.isLeft() ? E(Left(f1(e.left()))) : e; })))
        << "left of arr";
    ASSERT_TRUE(same(left<Int>(compose(f, g)), compose(left<Int>(f), left<Int>(g)))) << "left of composition";
    ASSERT_TRUE(same(compose(left<Int>(f), toLeft), compose(toLeft, f))) << "left after Left";
    ASSERT_TRUE(same(right<Int>(f), compose(arr<K, E>(mirror), compose(left<Int>(f), arr<K, E>(mirror)))))
        << "right through left";
    // An input is on one side only, so just one of f and g acts on it and the other stage passes
    // it along.
    ASSERT_TRUE(same(plus(f, g), compose(right<Int>(g), left<Int>(f)))) << "+++";
    ASSERT_TRUE(same(fanin(f, g), compose(arr<K, E>([](const E& e) { return e.isLeft() ? e.left() : e.right(); }),
                                          plus(f, g))))
        << "|||";

    using KP = std::pair<KII, Int>;
    // The arrow travels as data beside its input; app takes the pair apart and runs it, which must
    // equal running f directly.
    auto withF = arr<K, Int>([f](Int x) { return KP(f, x); });
    ASSERT_TRUE(same(compose(app<K, Int, Int>(), withF), f)) << "app of a constant arrow";
    ASSERT_TRUE(same(leftApp<Int>(f), left<Int>(f))) << "leftApp is left";
  }
}

TEST(IfaceLaws, Arrow) {
  arrowLaws(genFunction, 301);
  arrowLaws(genKleisliMaybe, 302);
  arrowLaws(genKleisliList, 303);
}

// Run for the two Kleisli families, where zero is the arrow without results: Nothing for Maybe and
// the empty list for List.
template <class Gen>
void arrowPlusLaws(Gen gen, std::uint64_t seed) {
  using KII = decltype(gen(std::declval<Rng&>()));
  using K = Tag2Of<KII>;
  Rng r(seed);
  Same same;
  for (int i = 0; i < kRounds; ++i) {
    KII f = gen(r), g = gen(r), h = gen(r);
    auto zero = zeroArrow<K, Int, Int>();
    ASSERT_TRUE(same(arrowPlus(zero, f), f)) << "zero on the left";
    ASSERT_TRUE(same(arrowPlus(f, zero), f)) << "zero on the right";
    ASSERT_TRUE(same(arrowPlus(f, arrowPlus(g, h)), arrowPlus(arrowPlus(f, g), h))) << "associativity";
    // Whatever f yields, zero bound over its results leaves none.
    ASSERT_TRUE(same(compose(zero, f), zero)) << "zero after f";
  }
}

TEST(IfaceLaws, ArrowPlus) {
  arrowPlusLaws(genKleisliMaybe, 311);
  arrowPlusLaws(genKleisliList, 312);
}

// Kleisli composition runs the right arrow first and binds the left over
// each of its results.
TEST(Arrow, KleisliComposeOrder) {
  Kleisli<TyCon<List>, Int, Int> twice([](Int y) { return List<Int>{y, y}; });
  Kleisli<TyCon<List>, Int, Int> next([](Int x) { return List<Int>{x, x + 1}; });
  // The input 1 becomes {1, 2} and each element is then doubled up. The opposite order would give
  // {1, 2, 1, 2}.
  EXPECT_EQ(compose(twice, next).runKleisli(1), (List<Int>{1, 1, 2, 2}));
  Kleisli<TyMaybe, Int, Int> half([](Int x) { return x % 2 ? Maybe<Int>() : Just(x / 2); });
  EXPECT_EQ(compose(half, half).runKleisli(12), Just(Int(3)));
  // 6 halves to 3, which is odd, so the second step gives Nothing and so does the whole.
  EXPECT_EQ(compose(half, half).runKleisli(6), Nothing);
  // Both of fanout's effects, the left arrow's first.
  EXPECT_EQ(fanout(next, twice).runKleisli(5), (List<P>{{5, 5}, {5, 5}, {6, 5}, {6, 5}}));
  // The left arrow's results come first, then the right's; both receive the same input 5.
  EXPECT_EQ(arrowPlus(next, twice).runKleisli(5), (List<Int>{5, 6, 5, 5}));
}

TEST(Arrow, FunctionChoice) {
  Function<Int(Int)> inc = [](Int x) { return x + 1; };
  Function<Int(Int)> dbl = [](Int x) { return x * 2; };
  // 3 is doubled and then incremented to 7; the other order would give 8.
  EXPECT_EQ(compose(inc, dbl)(3), 7);
  EXPECT_EQ(fanout(inc, dbl)(5), P(6, 10));
  EXPECT_EQ(plus(inc, dbl)(E(Right(Int(4)))), E(Right(Int(8))));
  EXPECT_EQ(fanin(inc, dbl)(E(Left(Int(4)))), 5);
  // leftApp acts only on a Left, so the Right comes back unchanged.
  EXPECT_EQ(leftApp<Int>(inc)(E(Right(Int(4)))), E(Right(Int(4))));
}

// loop feeds the second output back as an input, taken on demand: the
// output may use it, f itself may not force it.
TEST(Arrow, FunctionLoop) {
  using LI = Lazy<Int>;
  // Both outputs are delayed, so f returns before d is needed. The lambdas capture by value
  // because they run after f's own locals are gone.
  Function<std::pair<LI, LI>(std::pair<Int, LI>)> f = [](std::pair<Int, LI> p) {
    Int b = p.first;
    LI d = p.second;
    return std::pair<LI, LI>(LI::delay([b, d] { return b + *d; }), LI::delay([b] { return b * 2; }));
  };
  // With b = 4 the fed-back value is 4 * 2 = 8, and the output is 4 + 8 = 12.
  EXPECT_EQ(*loop(f)(4), 12);
  Function<std::pair<Int, LI>(std::pair<Int, LI>)> forcesEarly = [](std::pair<Int, LI> p) {
    return std::pair<Int, LI>(*p.second, p.second);
  };
  // Here the feedback is forced while f is still computing the pair that would supply it, so there
  // is no value yet and an ErrorCall is raised.
  EXPECT_THROW(loop(forcesEarly)(1), ErrorCall);
}

}  // namespace test_iface_laws_arrow
}  // namespace strata
