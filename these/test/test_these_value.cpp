// The these-value: its free functions and its algebraic and container
// implementations.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "strata/Data/These.hpp"

namespace strata::these {
namespace test_these_value {

using TI = These<Int, Int>;
using TL = These<List<Int>, List<Char>>;

// Exercises the these-value from simple elimination up to its algebraic laws. The early tests
// cover taking values apart, merging, partitioning and distributing over pairs; the later ones
// cover combining, mapping, folding, traversing, sequencing and regrouping. Laws are checked by
// looping over sample values of all three shapes, while single cases pin down which side wins,
// what is dropped and which functions must not be called. Lists serve as the first component where
// order matters, because appending them shows the order in which parts were combined.
std::vector<TI> allShapes() { return {This(Int(1)), That(Int(2)), TI(Int(3), Int(4))}; }

TEST(TheseValue, TakingApart) {
  // The defaults fill only the missing side: This 1 keeps its 1 and takes 'd' for the second.
  EXPECT_EQ(fromThese(Int(0), Char('d'), These<Int, Char>(This(Int(1)))), std::pair(Int(1), Char('d')));
  EXPECT_EQ(fromThese(Int(0), Char('d'), These<Int, Char>(That(Char('x')))), std::pair(Int(0), Char('x')));
  EXPECT_EQ(fromThese(Int(0), Char('d'), These<Int, Char>(Int(1), Char('x'))), std::pair(Int(1), Char('x')));
  auto plus = [](Int a, Int b) { return a + b; };
  EXPECT_EQ(mergeThese(plus, TI(Int(3), Int(4))), 7);
  // With one side present the merge function is not needed and the value comes back as it is.
  EXPECT_EQ(mergeThese(plus, TI(That(Int(4)))), 4);
  std::vector<Int> seen;
  for (const TI& t : allShapes())
    seen.push_back(these([](Int x) { return x; }, [](Int y) { return -y; }, [](Int x, Int y) { return x * y; }, t));
  // One result per shape: 1 from This, -2 from That, and 3 * 4 = 12 from These.
  EXPECT_EQ(seen, (std::vector<Int>{1, -2, 12}));
}

TEST(TheseValue, MergeWithDefersTheMappings) {
  int calls = 0;
  auto f = [&calls](Int x) { ++calls; return x; };
  auto ignore = [](const Lazy<Int>&, const Lazy<Int>&) { return Int(9); };
  // The merge function receives lazy arguments and forces neither, so the two mappings must not
  // have run when the counter is read.
  EXPECT_EQ(mergeTheseWith(f, f, ignore, TI(Int(1), Int(2))), 9);
  EXPECT_EQ(calls, 0);
  auto sum = [](const Lazy<Int>& a, const Lazy<Int>& b) { return *a + *b; };
  EXPECT_EQ(mergeTheseWith(f, f, sum, TI(Int(1), Int(2))), 3);
}

TEST(TheseValue, Partitions) {
  using T = These<Int, Char>;
  List<T> xs{This(Int(1)), T(Int(2), Char('b')), That(Char('q')), This(Int(3))};
  auto [as, bs, abs] = partitionThese(xs);
  EXPECT_EQ(as, (List<Int>{1, 3}));
  EXPECT_EQ(bs, (List<Char>{'q'}));
  EXPECT_EQ(abs, (List<std::pair<Int, Char>>{{2, 'b'}}));
  // Unlike the three-way partition, a These feeds both lists here: 2 goes to the first and 'b' to
  // the second.
  auto [hs, ts] = partitionHereThere(List<T>{This(Int(1)), T(Int(2), Char('b')), That(Char('q'))});
  EXPECT_EQ(hs, (List<Int>{1, 2}));
  EXPECT_EQ(ts, (List<Char>{'b', 'q'}));
  auto [e1, e2, e3] = partitionThese(List<T>());
  EXPECT_TRUE(e1.null() && e2.null() && e3.null());
}

TEST(TheseValue, PartitionOfAnEndlessList) {
  // The seed This 0 is followed by That 0, That 1, That 2 and so on; index 1 marks a That, whose
  // value is then increased.
  List<TI> endless = strata::iterate([](const TI& t) { return TI(That(t.index() == 1 ? t.there() + 1 : Int(0))); },
                                   TI(This(Int(0))));
  auto [as, bs, abs] = partitionThese(endless);
  // Only the head may be asked for: the seed is the sole This, so looking for a second one would
  // search forever.
  EXPECT_EQ(as.head(), 0);
  EXPECT_EQ(take(3, bs), (List<Int>{0, 1, 2}));
}

TEST(TheseValue, PartitionEithersNE) {
  using E = Either<Int, Char>;
  // The input has at least one element, so at least one side is non-empty; a side with no elements
  // is expressed by the shape, never by an empty list.
  EXPECT_EQ(partitionEithersNE(NonEmpty<E>{E(Left(Int(1)))}), (These<NonEmpty<Int>, NonEmpty<Char>>(This(NonEmpty<Int>{1}))));
  EXPECT_EQ(partitionEithersNE(NonEmpty<E>{E(Left(Int(1))), E(Left(Int(2)))}),
            (These<NonEmpty<Int>, NonEmpty<Char>>(This(NonEmpty<Int>{1, 2}))));
  // Order within each side follows the input: 'a' stays ahead of 'b' although a Left stands
  // between them.
  EXPECT_EQ(partitionEithersNE(NonEmpty<E>{E(Right(Char('a'))), E(Left(Int(2))), E(Right(Char('b')))}),
            (These<NonEmpty<Int>, NonEmpty<Char>>(NonEmpty<Int>{2}, NonEmpty<Char>{'a', 'b'})));
  EXPECT_EQ(partitionEithersNE(NonEmpty<E>{E(Right(Char('a')))}),
            (These<NonEmpty<Int>, NonEmpty<Char>>(That(NonEmpty<Char>{'a'}))));
}

TEST(TheseValue, DistributionInverses) {
  using P = std::pair<Int, Int>;
  using TP = These<P, Int>;
  // Only this direction is a round trip. Going from a pair of these-values can lose data, as the
  // cases further down show.
  for (const TP& t : {TP(This(P(1, 2))), TP(That(Int(3))), TP(P(1, 2), Int(3))})
    EXPECT_EQ(undistrThesePair(distrThesePair(t)), t);
  using TQ = These<Int, Int>;
  for (const TQ& t : allShapes()) {
    std::pair<TQ, Int> p(t, Int(7));
    EXPECT_EQ(undistrPairThese(distrPairThese(p)), p);
  }
  // The nine cases: the first element's third value wins.
  using A = These<Int, Int>;
  // Both elements carry a second component, 10 and 20; the result has room for one and keeps 10.
  EXPECT_EQ(undistrThesePair(std::pair<A, A>(A(Int(1), Int(10)), A(Int(2), Int(20)))), TP(P(1, 2), Int(10)));
  // The first element has no second component, so 20 from the other one is used.
  EXPECT_EQ(undistrThesePair(std::pair<A, A>(This(Int(1)), A(Int(2), Int(20)))), TP(P(1, 2), Int(20)));
  // The inner pair needs a first component from both elements. The second has none, so the 1 is
  // dropped and only That 20 remains.
  EXPECT_EQ(undistrThesePair(std::pair<A, A>(This(Int(1)), That(Int(20)))), TP(That(Int(20))));
  EXPECT_EQ(undistrThesePair(std::pair<A, A>(A(Int(1), Int(10)), That(Int(20)))), TP(That(Int(10))));
  EXPECT_EQ(undistrThesePair(std::pair<A, A>(That(Int(10)), This(Int(2)))), TP(That(Int(10))));
  // The same choice in the other direction: 1 and 2 are kept as a These, while of 10 and 20 only
  // the first side's 10 survives.
  EXPECT_EQ(undistrPairThese(These<P, P>(P(1, 10), P(2, 20))), std::pair(TI(Int(1), Int(2)), Int(10)));
}

TEST(TheseAlgebra, SemigroupByPresence) {
  TL a = This(List<Int>{1}), b = That(List<Char>{'q'});
  EXPECT_EQ(sappend(a, b), TL(List<Int>{1}, List<Char>{'q'}));
  // Swapping the operands gives the same result, since each operand fills a different side.
  EXPECT_EQ(sappend(b, a), TL(List<Int>{1}, List<Char>{'q'}));
  EXPECT_EQ(sappend(TL(List<Int>{1}, List<Char>{'a'}), TL(List<Int>{2}, List<Char>{'b'})),
            TL(List<Int>{1, 2}, List<Char>{'a', 'b'}));
  // This values on either side of a That still join up: [1] and [2] append to [1, 2].
  EXPECT_EQ(sconcat(NonEmpty<TL>{This(List<Int>{1}), That(List<Char>{'a'}), This(List<Int>{2})}),
            TL(List<Int>{1, 2}, List<Char>{'a'}));
  // Associativity over every combination of shapes.
  std::vector<TL> vs{This(List<Int>{1}), That(List<Char>{'x'}), TL(List<Int>{2}, List<Char>{'y'})};
  // Three shapes in three positions make 27 triples, covering each way a side can be absent.
  for (const auto& x : vs)
    for (const auto& y : vs)
      for (const auto& z : vs) EXPECT_EQ(sappend(sappend(x, y), z), sappend(x, sappend(y, z)));
}

TEST(TheseAlgebra, ContainerOverTheSecond) {
  auto inc = [](Int y) { return y + 1; };
  // The first component is not an element, so mapping leaves a This unchanged and the length below
  // is 0.
  EXPECT_EQ(fmap(inc, TI(This(Int(5)))), TI(This(Int(5))));
  EXPECT_EQ(fmap(inc, TI(Int(1), Int(5))), TI(Int(1), Int(6)));
  EXPECT_EQ(strata::length(TI(This(Int(5)))), 0);
  EXPECT_EQ(toList(These<Int, Char>(Int(5), Char('q'))), List<Char>{'q'});
  EXPECT_EQ(strata::maximum(TI(That(Int(7)))), 7);
  try {
    (void)strata::maximum(TI(This(Int(5))));
    // Reached only if no error was raised, which would otherwise let the test pass silently.
    ADD_FAILURE();
  } catch (const ErrorCall& e) {
    EXPECT_EQ(String(e.what()), "maximum: empty structure");
  }
  std::vector<Int> seen;
  auto rec = [&seen](Int y) { seen.push_back(y); return Maybe<Int>(y); };
  EXPECT_EQ(traverse(rec, TI(This(Int(1)))), Maybe<TI>(TI(This(Int(1)))));
  // A This has no element to visit, so the function is not called and the value is simply wrapped.
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(traverse(rec, TI(Int(1), Int(2))), Maybe<TI>(TI(Int(1), Int(2))));
  EXPECT_EQ(seen, std::vector<Int>{2});
}

TEST(TheseAlgebra, BifunctorFoldTraverse) {
  auto neg = [](Int x) { return -x; };
  auto inc = [](Int y) { return y + 1; };
  EXPECT_EQ(bimap(neg, inc, TI(Int(1), Int(2))), TI(Int(-1), Int(3)));
  EXPECT_EQ(bimap(neg, inc, TI(That(Int(2)))), TI(That(Int(3))));
  EXPECT_EQ(bifoldMap([](Int x) { return List<Int>{x}; }, [](Int y) { return List<Int>{y * 10}; }, TI(Int(1), Int(2))),
            (List<Int>{1, 20}));
  EXPECT_EQ(reducible::bifold1(These<List<Int>, List<Int>>(List<Int>{1}, List<Int>{2})), (List<Int>{1, 2}));
  // The first component's effect comes first; identity law over every shape.
  using W = std::pair<List<Int>, Int>;
  // The pair acts as a log: its list part is appended in the order the effects run, so [1, 20]
  // shows the first component going first.
  auto logA = [](Int x) { return W(List<Int>{x}, x); };
  auto logB = [](Int y) { return W(List<Int>{y * 10}, y); };
  EXPECT_EQ(bitraverse(logA, logB, TI(Int(1), Int(2))).first, (List<Int>{1, 20}));
  for (const TI& t : allShapes())
    EXPECT_EQ(bitraverse([](Int x) { return Identity<Int>(x); }, [](Int y) { return Identity<Int>(y); }, t),
              Identity<TI>(t));
}

TEST(TheseAlgebra, ApplicativeAndMonad) {
  using TA = These<List<Int>, Int>;
  auto inc = [](Int y) { return y + 1; };
  using TF = These<List<Int>, Function<Int(Int)>>;
  // The first components append, function side before argument side, and the function maps 5 to 6.
  EXPECT_EQ(ap(TF(List<Int>{1}, Function<Int(Int)>(inc)), TA(List<Int>{2}, Int(5))), TA(List<Int>{1, 2}, Int(6)));
  EXPECT_EQ(ap(TF(That(Function<Int(Int)>(inc))), TA(This(List<Int>{2}))), TA(This(List<Int>{2})));
  // A This on the function side ends the computation: the argument's [2] is not appended and its 5
  // is discarded.
  EXPECT_EQ(ap(TF(This(List<Int>{1})), TA(List<Int>{2}, Int(5))), TA(This(List<Int>{1})));
  int calls = 0;
  auto k = [&calls](Int) { ++calls; return TA(This(List<Int>{2})); };
  // The continuation returns a This, yet the [1] gathered before it is kept in front: [1, 2].
  EXPECT_EQ(strata::bind(TA(List<Int>{1}, Int(5)), k), TA(This(List<Int>{1, 2})));
  EXPECT_EQ(strata::bind(TA(This(List<Int>{1})), k), TA(This(List<Int>{1})));
  // One call in total: the This bound on the second occasion never reached the continuation.
  EXPECT_EQ(calls, 1);
  // Monad laws with lists as the first type, over every shape.
  std::vector<TA> ms{This(List<Int>{1}), That(Int(2)), TA(List<Int>{3}, Int(4))};
  // Together the two functions give different shapes. Binding These [3] 4 gives f(4) = That 12,
  // then g(12) = This [12], so both groupings must end as This [3, 12].
  auto f = [](Int y) { return y % 2 ? TA(List<Int>{y}, y + 1) : TA(That(Int(y * 3))); };
  auto g = [](Int y) { return y > 5 ? TA(This(List<Int>{y})) : TA(List<Int>{-y}, y); };
  for (const TA& m : ms) {
    // Right identity, then associativity; left identity follows after the loop.
    EXPECT_EQ(strata::bind(m, [](Int y) { return pure<TyCon<These, List<Int>>>(y); }), m);
    EXPECT_EQ(strata::bind(strata::bind(m, f), g), strata::bind(m, [&](Int y) { return strata::bind(f(y), g); }));
  }
  EXPECT_EQ(strata::bind(pure<TyCon<These, List<Int>>>(Int(3)), f), f(3));
}

TEST(TheseAlgebra, SwapAndRegroup) {
  for (const TI& t : allShapes()) EXPECT_EQ(regroup::swap(regroup::swap(t)), t);
  EXPECT_EQ(regroup::swap(These<Int, Char>(Int(1), Char('a'))), (These<Char, Int>(Char('a'), Int(1))));
  using In = These<Int, Char>;
  using Nest = These<In, Bool>;
  // All seven inhabited shapes of the nesting: three inner shapes alone, the outer second alone,
  // and three inner shapes with the outer second.
  std::vector<Nest> all{This(In(This(Int(1)))), This(In(That(Char('b')))), This(In(Int(1), Char('b'))),
                        That(Bool(true)),        Nest(In(This(Int(1))), true), Nest(In(That(Char('b'))), true),
                        Nest(In(Int(1), Char('b')), true)};
  for (const Nest& n : all) EXPECT_EQ(regroup::unregroup(regroup::regroup(n)), n);
  // With the innermost first component absent, the remaining two values move together into the
  // second side.
  EXPECT_EQ(regroup::regroup(Nest(In(That(Char('b'))), true)),
            (These<Int, These<Char, Bool>>(That(These<Char, Bool>(Char('b'), true)))));
}

}  // namespace test_these_value
}  // namespace strata::these
