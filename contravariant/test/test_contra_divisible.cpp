// Divisible and decidable consumers: the neutral laws over the consumer
// types, the forcing and ordering rules of each implementation, and the
// composite and wrapper forms.
#include <gtest/gtest.h>

#include "contra_support.hpp"

namespace strata::contravariant {
namespace test_contra_divisible {

using IntPair = std::pair<Int, Int>;
[[noreturn]] Void failVoid() { throw ErrorCall("lose applied"); }

// Observations of a consumer on sample inputs, for comparing consumers.
struct Observe {
  std::vector<Int> xs{-3, 0, 1, 2, 7};
  List<Bool> operator()(const Predicate<Int>& p) const {
    std::vector<Bool> out;
    for (Int x : xs) out.push_back(p.getPredicate(x));
    return List<Bool>(out);
  }
  List<Ordering> operator()(const Comparison<Int>& c) const {
    std::vector<Ordering> out;
    for (Int x : xs)
      for (Int y : xs) out.push_back(c.getComparison(x, y));
    return List<Ordering>(out);
  }
  List<Bool> operator()(const Equivalence<Int>& e) const {
    std::vector<Bool> out;
    for (Int x : xs)
      for (Int y : xs) out.push_back(e.getEquivalence(x, y));
    return List<Bool>(out);
  }
  List<List<Int>> operator()(const Op<List<Int>, Int>& o) const {
    std::vector<List<Int>> out;
    for (Int x : xs) out.push_back(o.getOp(x));
    return List<List<Int>>(out);
  }
};

template <class F, class FA>
void neutralLaws(const FA& u) {
  test::neutralLaws<F, Observe>(u);
}

TEST(DivisibleLaws, NeutralElements) {
  neutralLaws<TyCon<Predicate>>(Predicate<Int>([](Int x) { return x > 0; }));
  neutralLaws<TyCon<Comparison>>(Comparison<Int>([](Int x, Int y) { return compare(x % 3, y % 3); }));
  neutralLaws<TyCon<Equivalence>>(Equivalence<Int>([](Int x, Int y) { return x % 2 == y % 2; }));
  neutralLaws<TyCon<Op, List<Int>>>(Op<List<Int>, Int>([](Int x) { return List<Int>{x, x * 2}; }));
}

TEST(DivisibleConsumers, Conquer) {
  EXPECT_EQ((conquer<TyCon<Comparison>, Int>().getComparison(1, 2)), EQ);
  EXPECT_TRUE((conquer<TyCon<Equivalence>, Int>().getEquivalence(1, 2)));
  EXPECT_TRUE((conquer<TyCon<Predicate>, String>().getPredicate("x")));
  EXPECT_EQ((conquer<TyCon<Op, String>, Int>().getOp(5)), "");
}

TEST(DivisibleConsumers, DivideForcingAndOrder) {
  Comparison<Int> cmp([](Int a, Int b) { return compare(a, b); });
  // Both inputs are split before comparing: a failure on the second input
  // shows even when the first parts differ.
  auto splitFailingOn9 = [](Int x) {
    if (x == 9) throw ErrorCall("split");
    return std::pair(x, x);
  };
  auto lex = divide(splitFailingOn9, cmp, cmp);
  EXPECT_EQ(lex.getComparison(1, 2), LT);
  EXPECT_THROW(lex.getComparison(1, 9), ErrorCall);
  // Lexicographic: the second consumer decides only on equal first parts.
  auto byPair = divided(cmp, cmp);
  EXPECT_EQ(byPair.getComparison(IntPair(1, 9), IntPair(2, 0)), LT);
  EXPECT_EQ(byPair.getComparison(IntPair(1, 9), IntPair(1, 0)), GT);
  // A False first part never consults the second predicate.
  Predicate<Int> positive([](Int x) { return x > 0; });
  Predicate<Int> failing([](Int) -> Bool { throw ErrorCall("second"); });
  auto both = divided(positive, failing);
  EXPECT_FALSE(both.getPredicate(IntPair(-1, 0)));
  EXPECT_THROW(both.getPredicate(IntPair(1, 0)), ErrorCall);
  EXPECT_TRUE(divided(positive, positive).getPredicate(IntPair(1, 2)));
  EXPECT_FALSE(divided(positive, positive).getPredicate(IntPair(1, -2)));
  // Op keeps the monoid's order: the first consumer's result on the left.
  Op<String, Int> a([](Int x) { return String(1, char('a' + x)); });
  Op<String, Int> b([](Int x) { return String(1, char('A' + x)); });
  EXPECT_EQ(divided(a, b).getOp(IntPair(0, 1)), "aB");
  // liftD: mempty on the left of the consumer's result.
  Op<List<Int>, Int> single([](Int x) { return List<Int>{x}; });
  EXPECT_EQ(liftD([](String s) { return Int(s.size()); }, single).getOp("abc"), List<Int>{3});
}

TEST(DecidableConsumers, ChooseRoutes) {
  // Left before Right, whatever the consumers say.
  auto route = [](Int x) { return x == 1 ? Either<Int, Int>(Left(x)) : Either<Int, Int>(Right(x)); };
  Comparison<Int> always(
      [](Int, Int) -> Ordering { throw ErrorCall("consulted"); });
  auto c = choose(route, always, always);
  EXPECT_EQ(c.getComparison(1, 0), LT);
  EXPECT_EQ(c.getComparison(0, 1), GT);
  EXPECT_THROW(c.getComparison(0, 2), ErrorCall);
  Equivalence<Int> yes([](Int, Int) { return true; });
  auto e = choose(route, yes, yes);
  EXPECT_FALSE(e.getEquivalence(1, 0));
  EXPECT_TRUE(e.getEquivalence(0, 2));
  Predicate<Int> even([](Int x) { return x % 2 == 0; });
  Predicate<Int> small([](Int x) { return x < 3; });
  auto ch = chosen(even, small);
  EXPECT_TRUE(ch.getPredicate(Either<Int, Int>(Left(Int(4)))));
  EXPECT_FALSE(ch.getPredicate(Either<Int, Int>(Right(Int(4)))));
  // lose never yields.
  auto l = lose<TyCon<Predicate>, Int>([](Int) -> Void { failVoid(); });
  EXPECT_THROW(l.getPredicate(1), ErrorCall);
}

TEST(DivisibleConstant, HeldValuesCombine) {
  auto failing = [](Int) -> std::pair<Int, Int> { throw ErrorCall("split"); };
  Const<List<Int>, Int> u(List<Int>{1});
  Const<List<Int>, Int> v(List<Int>{2, 3});
  EXPECT_EQ(divide(failing, u, v).getConst, (List<Int>{1, 2, 3}));
  EXPECT_EQ((conquer<TyCon<Constant, String>, Int>().getConstant), "");
  EXPECT_EQ((divide(failing, Constant<String, Int>{"a"}, Constant<String, Int>{"b"}).getConstant), "ab");
  // Proxy and U1: nothing to run; lose gives the unit constructor at once.
  Proxy<Int> p = divide(failing, Proxy<Int>{}, Proxy<Int>{});
  (void)p;
  (void)lose<TyProxy, Int>([](Int) -> Void { failVoid(); });
  generics::U1 u1 = divideAt<TyU1>(failing, generics::U1{}, generics::U1{});
  EXPECT_EQ(u1, (lose<TyU1, Int>([](Int) -> Void { failVoid(); })));
}

TEST(DivisibleComposite, ProductAltCompose) {
  Predicate<Int> pos([](Int x) { return x > 0; });
  Predicate<Int> even([](Int x) { return x % 2 == 0; });
  auto dup = [](Int x) { return std::pair(x, x); };
  auto prod = divide(dup, functor::Pair(pos, even), functor::Pair(even, pos));
  EXPECT_FALSE(prod.fst.getPredicate(3));  // pos 3 && even 3
  EXPECT_TRUE(prod.snd.getPredicate(4));
  auto alt = divide(dup, Alt<TyCon<Predicate>, Int>(pos), Alt<TyCon<Predicate>, Int>(even));
  EXPECT_TRUE(alt.getAlt.getPredicate(2));
  EXPECT_FALSE(alt.getAlt.getPredicate(1));
  // A list of consumers divides pairwise, the first list's effects first.
  using C = strata::Compose<TyCon<List>, TyCon<Predicate>, Int>;
  Predicate<Int> big([](Int x) { return x > 5; });
  C x(List<Predicate<Int>>{pos, even});
  C y(List<Predicate<Int>>{big, pos});
  auto d = divide(dup, x, y);
  std::vector<Bool> on6, on2;
  for (const auto& p : d.getCompose) on6.push_back(p.getPredicate(6)), on2.push_back(p.getPredicate(2));
  EXPECT_EQ(on6, (std::vector<Bool>{true, true, true, true}));
  EXPECT_EQ(on2, (std::vector<Bool>{false, true, false, true}));
  EXPECT_EQ((conquer<TyCon<strata::Compose, TyCon<List>, TyCon<Predicate>>, Int>().getCompose.toVector().size()), 1u);
}

}  // namespace test_contra_divisible
}  // namespace strata::contravariant
