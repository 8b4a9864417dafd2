/*
 * Tests types that consume values rather than produce them: predicates, comparisons, text-building
 * functions, and transformers over these. divise splits an input in two and feeds both consumers,
 * decide routes it to one of two, and conclude builds a consumer from a function into the empty
 * type. Consumers cannot be compared directly, so the tests run them on sample inputs, and the
 * tagging helpers write down what each one received and in which order. Consumers or functions
 * that throw prove that a step is skipped.
 */
#include <gtest/gtest.h>

#include "strata/Data/Functor/Contravariant/Conclude.hpp"

#include <stdexcept>
#include <string>

namespace strata {
namespace sg = semigroupoids;
namespace test_semigroupoids_consumers {

using P = Predicate<Int>;
using C = Comparison<Int>;
using O = Op<String, Int>;
using T3 = std::tuple<Int, Int, Int>;
using E3 = Either<Int, Either<Int, Int>>;

P isEven([](Int x) { return x % 2 == 0; });
P isPositive([](Int x) { return x > 0; });
P below(Int n) {
  return P([n](Int x) { return x < n; });
}
C natural([](Int a, Int b) { return toOrdering(a <=> b); });
// Turns a consumer call into text: tag("x") given 4 returns "x4;". Joined outputs therefore show
// both who ran and in what order.
O tag(const String& t) {
  return O([t](Int x) { return t + std::to_string(x) + ";"; });
}

// Two consumers agree on the inputs (Comparison: on every pair of them).
template <class A>
void agree(const Predicate<A>& l, const Predicate<A>& r, const std::vector<A>& xs) {
  for (const A& x : xs) EXPECT_EQ(l.getPredicate(x), r.getPredicate(x));
}
template <class A>
void agree(const Op<String, A>& l, const Op<String, A>& r, const std::vector<A>& xs) {
  for (const A& x : xs) EXPECT_EQ(l.getOp(x), r.getOp(x));
}
// Pairs include an element with itself and both orders of two elements, so ties and reversed
// results are compared too.
template <class A>
void agree(const Comparison<A>& l, const Comparison<A>& r, const std::vector<A>& xs) {
  for (const A& x : xs)
    for (const A& y : xs) EXPECT_EQ(l.getComparison(x, y), r.getComparison(x, y));
}

// divise and decide are associative up to regrouping the split or choice.
template <class F>
void regroupLaws(const F& x, const F& y, const F& z, const std::vector<T3>& triples, const std::vector<E3>& choices) {
  // Groups the triple as ((a, b), c), so x and y share the inner split and z takes the rest.
  auto left = sg::divise([](T3 t) { return std::pair(std::pair(std::get<0>(t), std::get<1>(t)), std::get<2>(t)); },
                         sg::divised(x, y), z);
  // The same triple as (a, (b, c)). Each consumer still gets the same component as on the left, so
  // the results must agree.
  auto right = sg::divise([](T3 t) { return std::pair(std::get<0>(t), std::pair(std::get<1>(t), std::get<2>(t))); }, x,
                          sg::divised(y, z));
  agree(left, right, triples);
  using L = Either<Either<Int, Int>, Int>;
  // Moves a right-nested choice to a left-nested one without changing who handles it. A value for
  // y, Right(Left(3)), becomes Left(Right(3)); one for z, Right(Right(-4)), becomes Right(-4).
  auto dl = sg::decide(
      [](E3 e) {
        if (e.isLeft()) return L(Left(Either<Int, Int>(Left(e.left()))));
        const auto& r = e.right();
        return r.isLeft() ? L(Left(Either<Int, Int>(Right(r.left())))) : L(Right(r.right()));
      },
      sg::decided(x, y), z);
  // The samples are already nested to the right, so this side needs no regrouping function.
  auto dr = sg::decided(x, sg::decided(y, z));
  agree(dl, dr, choices);
}

TEST(ConsumerLaws, DiviseAndDecideRegroup) {
  // With the predicates used below, the first triple fails at isEven, the second passes all three,
  // and the last two fail at isPositive, since 0 is not positive.
  std::vector<T3> triples{{1, 2, 3}, {2, 2, 4}, {4, -1, 6}, {0, 0, 0}};
  // One sample for each of the three consumers.
  std::vector<E3> choices{Left(Int(2)), Right(Either<Int, Int>(Left(Int(3)))), Right(Either<Int, Int>(Right(Int(-4))))};
  regroupLaws(isEven, isPositive, below(5), triples, choices);
  // Text keeps the order, which predicates cannot show: the triple (1, 2, 3) must read "x1;y2;z3;"
  // under both groupings.
  regroupLaws(tag("x"), tag("y"), tag("z"), triples, choices);
  // Integer division rounds toward zero, so 2 and 3 tie, as do -1 and 0. This comparison is
  // coarser than natural, so unequal numbers can count as equal.
  C byHalf([](Int a, Int b) { return toOrdering((a / 2) <=> (b / 2)); });
  regroupLaws(natural, byHalf, natural, triples, choices);
}

TEST(Divise, FixedConsumers) {
  auto both = sg::divised(isEven, isPositive);
  EXPECT_TRUE(both.getPredicate(std::pair<Int, Int>(2, 3)));
  EXPECT_FALSE(both.getPredicate(std::pair<Int, Int>(2, -3)));
  // Throws when run, so the expectation below passes only if the odd 1 settles the answer before
  // this consumer is reached.
  P refuse([](Int) -> Bool { throw std::logic_error("second consumer ran"); });
  EXPECT_FALSE(sg::divised(isEven, refuse).getPredicate(std::pair<Int, Int>(1, 5)));  // stops at the first

  auto lex = sg::divised(natural, natural);
  // The first components decide, 1 before 2, even though 9 is greater than 0. The next line ties
  // on the first, and the second decides.
  EXPECT_EQ(lex.getComparison({1, 9}, {2, 0}), Ordering::LT);
  EXPECT_EQ(lex.getComparison({1, 2}, {1, 3}), Ordering::LT);

  Op<List<Int>, Int> one([](Int x) { return List<Int>{x}; }), negated([](Int x) { return List<Int>{-x}; });
  // Outputs are joined in consumer order: {1} from the first component, then {-2} from the second.
  EXPECT_EQ(sg::divised(one, negated).getOp(std::pair<Int, Int>(1, 2)).toVector(), (std::vector<Int>{1, -2}));

  auto failing = [](Int) -> std::pair<Int, Int> { throw std::logic_error("split applied"); };
  // A constant consumer ignores its input, so the two texts are joined without the split being
  // called.
  EXPECT_EQ(sg::divise(failing, Const<String, Int>("a"), Const<String, Int>("b")).getConst, "ab");
  EXPECT_EQ(sg::divise(failing, Constant<String, Int>("a"), Constant<String, Int>("b")).getConstant, "ab");

  auto w = sg::divised(sg::WrapDivisible(isEven), sg::WrapDivisible(isPositive));
  EXPECT_TRUE(w.unwrapDivisible.getPredicate(std::pair<Int, Int>(4, 1)));
  // The same split serves both halves of a product.
  functor::Product<TyCon<Predicate>, TyCon<Op, String>, Int> px(isEven, tag("x")), py(isPositive, tag("y"));
  auto pr = sg::divise([](Int a) { return std::pair(a, a + 1); }, px, py);
  // The split turns 2 into (2, 3): the predicate half checks that 2 is even and 3 is positive, and
  // the text half records both numbers.
  EXPECT_TRUE(pr.fst.getPredicate(2));
  EXPECT_EQ(pr.snd.getOp(2), "x2;y3;");
}

// An inner consumer that records what it is handed.
using Rec = Op<String, Maybe<Int>>;
// An absent value is written as "-", so being handed nothing can be told apart from not being
// called.
Rec recMaybe(const String& t) {
  return Rec([t](const Maybe<Int>& m) { return t + (m ? std::to_string(*m) : String("-")) + ";"; });
}
// Writes a comma after every element, so {1, 2} becomes "x[1,2,];" and an empty list "x[];".
Op<String, List<Int>> recList(const String& t) {
  return Op<String, List<Int>>([t](const List<Int>& l) {
    String s = t + "[";
    for (Int x : l) s += std::to_string(x) + ",";
    return s + "];";
  });
}

TEST(Divise, Carriers) {
  using MT = MaybeT<TyCon<Op, String>, Int>;
  bool applied = false;
  // Holds a reference to the flag, which lets the test see whether the split ran.
  auto split = [&applied](Int a) {
    applied = true;
    return std::pair(a, a * 10);
  };
  auto m = sg::divise(split, MT{recMaybe("x")}, MT{recMaybe("y")});
  // With no value there is nothing to split, yet both consumers still run and are told so.
  EXPECT_EQ(m.runMaybeT.getOp(Maybe<Int>()), "x-;y-;");
  // Must stay ahead of the next expectation, whose present value does run the split and sets the
  // flag.
  EXPECT_FALSE(applied);
  EXPECT_EQ(m.runMaybeT.getOp(Just(Int(2))), "x2;y20;");

  using LT = ListT<TyCon<Op, String>, Int>;
  auto l = sg::divise([](Int a) { return std::pair(a, -a); }, LT{recList("x")}, LT{recList("y")});
  EXPECT_EQ(l.runListT.getOp(List<Int>{}), "x[];y[];");
  // The split is applied element by element, and the halves are gathered into two lists, each
  // handed over whole and in the original order.
  EXPECT_EQ(l.runListT.getOp(List<Int>{1, 2, 3}), "x[1,2,3,];y[-1,-2,-3,];");

  using ET = ExceptT<String, TyCon<Op, String>, Int>;
  Op<String, Either<String, Int>> ex([](const Either<String, Int>& e) { return e.isLeft() ? "L" + e.left() : "R" + std::to_string(e.right()); });
  auto e = sg::divise([](Int a) { return std::pair(a, a + 1); }, ET{ex}, ET{ex});
  // An error is passed to both consumers unsplit, so it appears twice. The two adjacent literals
  // form one string.
  EXPECT_EQ(e.runExceptT.getOp(Either<String, Int>(Left(String("err")))), "Lerr" "Lerr");
  // A success is split, 1 into (1, 2), and the consumers receive the two parts.
  EXPECT_EQ(e.runExceptT.getOp(Either<String, Int>(Right(Int(1)))), "R1R2");

  // Both consumers see the same environment.
  using RT = ReaderT<String, TyCon<Op, String>, Int>;
  // The environment goes into the tag, so the output shows what each reader was given.
  RT rx{[](String env) { return tag("x" + env); }}, ry{[](String env) { return tag("y" + env); }};
  auto r = sg::divise([](Int a) { return std::pair(a, a); }, rx, ry);
  EXPECT_EQ(r.runReaderT("!").getOp(7), "x!7;y!7;");
}

TEST(Decide, FixedConsumers) {
  Predicate<String> nonEmpty([](String s) { return !s.empty(); });
  auto p = sg::decided(isEven, nonEmpty);
  EXPECT_TRUE(p.getPredicate(Either<Int, String>(Left(Int(2)))));
  EXPECT_TRUE(p.getPredicate(Either<Int, String>(Right(String("a")))));
  EXPECT_FALSE(p.getPredicate(Either<Int, String>(Left(Int(3)))));
  EXPECT_FALSE(p.getPredicate(Either<Int, String>(Right(String()))));

  using EI = Either<Int, Int>;
  auto c = sg::decided(natural, natural);
  // A Left sorts before a Right whatever they hold, here 9 against 0. The given comparisons apply
  // when both values are on the same side.
  EXPECT_EQ(c.getComparison(EI(Left(Int(9))), EI(Right(Int(0)))), Ordering::LT);
  EXPECT_EQ(c.getComparison(EI(Left(Int(1))), EI(Left(Int(2)))), Ordering::LT);
  EXPECT_EQ(c.getComparison(EI(Right(Int(1))), EI(Right(Int(2)))), Ordering::LT);
  // Equates all numbers, so the inequality below can come only from the two values being on
  // different sides.
  Equivalence<Int> all([](Int, Int) { return true; });
  EXPECT_FALSE(sg::decided(all, all).getEquivalence(EI(Left(Int(1))), EI(Right(Int(1)))));
  EXPECT_TRUE(sg::decided(all, all).getEquivalence(EI(Right(Int(1))), EI(Right(Int(5)))));

  O refuse([](Int) -> String { throw std::logic_error("second consumer ran"); });
  // Just the chosen side runs. A Left goes to the first consumer, so the throwing one is not
  // reached.
  EXPECT_EQ(sg::decided(tag("x"), refuse).getOp(EI(Left(Int(4)))), "x4;");
}

TEST(Decide, Carriers) {
  using EI = Either<Int, Int>;
  bool applied = false;
  auto evensLeft = [&applied](Int a) {
    applied = true;
    return a % 2 == 0 ? EI(Left(a)) : EI(Right(a));
  };
  using MT = MaybeT<TyCon<Op, String>, Int>;
  auto m = sg::decide(evensLeft, MT{recMaybe("x")}, MT{recMaybe("y")});
  // An absent value cannot be routed, so both consumers get it and the choice function is not
  // called.
  EXPECT_EQ(m.runMaybeT.getOp(Maybe<Int>()), "x-;y-;");
  EXPECT_FALSE(applied);
  // 2 is even and goes to the first consumer. The second still runs, but is handed an absent value
  // instead of being skipped.
  EXPECT_EQ(m.runMaybeT.getOp(Just(Int(2))), "x2;y-;");

  using LT = ListT<TyCon<Op, String>, Int>;
  auto l = sg::decide([](Int a) { return a % 2 == 0 ? EI(Left(a)) : EI(Right(a)); }, LT{recList("x")}, LT{recList("y")});
  // The list is partitioned, keeping order within each part: 2, 4 to the first consumer and 1, 3
  // to the second.
  EXPECT_EQ(l.runListT.getOp(List<Int>{1, 2, 3, 4}), "x[2,4,];y[1,3,];");
  EXPECT_EQ(l.runListT.getOp(List<Int>{}), "x[];y[];");
}

TEST(Conclude, ConsumersOfTheEmptyType) {
  // Void has no values, so a function returning it cannot return normally. Throwing makes any call
  // to it visible.
  auto boom = [](Int) -> Void { throw std::logic_error("applied"); };
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // arguments.
  EXPECT_EQ((sg::conclude<TyProxy, Int>(boom)), Proxy<Int>());
  (void)sg::conclude<generics::TyU1, Int>(boom);
  (void)sg::concluded<TyProxy>();

  // MaybeT and ListT give the inner conquer whatever the function.
  auto m = sg::conclude<TyCon<MaybeT, TyCon<Predicate>>, Int>(boom);
  // A present result without an exception shows that boom was not called while building or running
  // this consumer.
  EXPECT_TRUE(m.runMaybeT.getPredicate(Maybe<Int>()));
  auto l = sg::conclude<TyCon<ListT, TyCon<Predicate>>, Int>(boom);
  EXPECT_TRUE(l.runListT.getPredicate(List<Int>{}));

  // Comparison applies the function to the first value only.
  Int seen = 0;
  auto c = sg::conclude<TyCon<Comparison>, Int>([&seen](Int x) -> Void {
    seen = x;
    throw std::logic_error("applied");
  });
  EXPECT_THROW((void)c.getComparison(3, 4), std::logic_error);
  // The exception leaves the comparison during the first call, so 3 was passed and the 4 was not.
  EXPECT_EQ(seen, 3);
  EXPECT_THROW((void)(sg::conclude<TyCon<Op, String>, Int>(boom).getOp(1)), std::logic_error);

  // decide with a concluded side consumes as the other side.
  auto only = sg::decide([](Int a) { return Either<Void, Int>(Right(a)); }, sg::concluded<TyCon<Predicate>>(), isEven);
  // The choice function returns Right for any input, so isEven alone decides: 4 is accepted and 3
  // is refused.
  EXPECT_TRUE(only.getPredicate(4));
  EXPECT_FALSE(only.getPredicate(3));

  // The reader carrier's consumer is the same for every environment.
  auto r = sg::conclude<TyCon<ReaderT, String, TyProxy>, Int>(boom);
  EXPECT_EQ(r.runReaderT("a"), Proxy<Int>());
}


}  // namespace test_semigroupoids_consumers
}  // namespace strata
