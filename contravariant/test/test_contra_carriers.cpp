// Divisible and decidable carriers: lazy against strict splitting, the
// routing of the optional and list carriers, environments, settable
// accessors, and the generic representation types.
#include <gtest/gtest.h>

#include "contra_support.hpp"

namespace strata::contravariant {
namespace test_contra_carriers {

using OpL = TyCon<Op, List<Int>>;
using OpS = TyCon<Op, List<String>>;
using P = TyCon<Predicate>;

// Throws only when forced, so a test that passes with this value in place shows that nobody forced
// it.
Lazy<Int> failing() {
  return lazy([]() -> Int { throw ErrorCall("forced"); });
}
// The return type is spelled out because a body that only throws would otherwise deduce void, and
// divide needs a pair from its split.
auto failingSplit = [](Int) -> std::pair<Int, Int> { throw ErrorCall("split"); };
auto dup = [](Int x) { return std::pair(x, x); };
[[noreturn]] Void failVoid() { throw ErrorCall("lose applied"); }

// Observations on sample inputs: a reader at two environments, an optional
// carrier on present and absent inputs.
struct Observe {
  // Eight results, the environment in the outer loop. For a reader testing x > e, environment 0
  // gives false, false, true, true and environment 5 gives false, false, false, true, so a carrier
  // that lost the environment would be noticed.
  List<Bool> operator()(const ReaderT<Int, P, Int>& r) const {
    std::vector<Bool> out;
    for (Int e : {0, 5})
      for (Int x : {-1, 0, 3, 8}) out.push_back(r.runReaderT(e).getPredicate(x));
    return List<Bool>(out);
  }
  // Absent input first, then -1 and 4. The predicate used below, which accepts absent or positive
  // input, gives true, false, true.
  List<Bool> operator()(const MaybeT<P, Int>& m) const {
    std::vector<Bool> out;
    for (Maybe<Int> x : {Maybe<Int>(), Just(Int(-1)), Just(Int(4))}) out.push_back(m.runMaybeT.getPredicate(x));
    return List<Bool>(out);
  }
};
template <class F, class FA>
void neutralLaws(const FA& u) {
  // The test:: qualifier selects the shared checks; this wrapper only fixes the observation type,
  // so callers name the carrier alone.
  test::neutralLaws<F, Observe>(u);
}

TEST(DivisibleCarrierLaws, NeutralElements) {
  neutralLaws<TyCon<ReaderT, Int, P>>(
      ReaderT<Int, P, Int>{[](Int e) { return Predicate<Int>([e](Int x) { return x > e; }); }});
  neutralLaws<TyCon<MaybeT, P>>(MaybeT<P, Int>{Predicate<Maybe<Int>>([](Maybe<Int> m) { return !m || *m > 0; })});
}

TEST(DivisibleCarriers, LazyAgainstStrictState) {
  // Consumers that ignore their inputs consume even a failing pair lazily.
  auto ignoring = [](Int r) {
    // Takes both the state and the pair unevaluated and returns r without touching either.
    return StateT<Int, OpL, Int>{[r](Lazy<Int>) {
      return Op<List<Int>, LazyPair<Int, Int>>([r](LazyPair<Int, Int>) { return List<Int>{r}; });
    }};
  };
  auto lazyD = divide(failingSplit, ignoring(1), ignoring(2));
  LazyPair<Int, Int> failingPair(failing(), failing());
  // The split, the state and both halves of the pair would each throw if forced. Getting {1, 2}
  // shows that none was, and that the first consumer's result stands on the left.
  EXPECT_EQ(lazyD.runStateT(failing()).getOp(failingPair), (List<Int>{1, 2}));
  auto strictIgnoring = [](Int r) {
    return strict::StateT<Int, OpL, Int>{[r](Int) {
      return Op<List<Int>, std::pair<Int, Int>>([r](std::pair<Int, Int>) { return List<Int>{r}; });
    }};
  };
  auto strictD = divide(failingSplit, strictIgnoring(1), strictIgnoring(2));
  // The state and the pair are plain zeros here, so the error can only come from the split, which
  // runs although neither consumer looks at its part.
  EXPECT_THROW(strictD.runStateT(0).getOp(std::pair<Int, Int>(0, 0)), ErrorCall);
  // With a split that returns, the strict form yields the same list as the lazy one.
  EXPECT_EQ(divide(dup, strictIgnoring(1), strictIgnoring(2)).runStateT(0).getOp(std::pair<Int, Int>(0, 0)),
            (List<Int>{1, 2}));
  // The same split with lazy and strict writers and RWS.
  WriterT<String, OpL, Int> w{Op<List<Int>, LazyPair<Int, String>>([](LazyPair<Int, String>) { return List<Int>{7}; })};
  EXPECT_EQ(divide(failingSplit, w, w).runWriterT.getOp(LazyPair<Int, String>(failing(), Lazy<String>::ready(""))),
            (List<Int>{7, 7}));
  strict::WriterT<String, OpL, Int> sw{
      Op<List<Int>, std::pair<Int, String>>([](std::pair<Int, String>) { return List<Int>{7}; })};
  EXPECT_THROW(divide(failingSplit, sw, sw).runWriterT.getOp(std::pair<Int, String>(0, "")), ErrorCall);
  using LT3 = LazyTriple<Int, Int, String>;
  RWST<Unit, String, Int, OpL, Int> rw{[](Unit, Lazy<Int>) { return Op<List<Int>, LT3>([](LT3) { return List<Int>{4}; }); }};
  // State, value and log all fail when forced, so {4, 4} needs every one of them left alone.
  EXPECT_EQ(divide(failingSplit, rw, rw).runRWST(unit, failing()).getOp(LT3(failing(), failing(), lazy([]() -> String { throw ErrorCall("forced"); }))),
            (List<Int>{4, 4}));
}

TEST(DivisibleCarriers, Fanouts) {
  int calls = 0;
  // Counts its applications: both parts come from one call, and the counter tells whether that
  // call is shared or repeated. For 5 the parts are 6 and 10.
  auto counted = [&calls](Int x) {
    ++calls;
    return std::pair(x + 1, x * 2);
  };
  auto [l, r] = lazyFanout(failingSplit, LazyPair<Int, Int>(failing(), failing()));
  EXPECT_THROW(l.first.force(), ErrorCall);  // nothing ran before this
  auto [l2, r2] = lazyFanout(counted, LazyPair<Int, Int>(Lazy<Int>::ready(5), Lazy<Int>::ready(0)));
  EXPECT_EQ(calls, 0);
  // The first force applies counted; forcing r2.first afterwards reuses the pair it produced,
  // which keeps calls at 1.
  EXPECT_EQ(l2.first.force(), 6);
  EXPECT_EQ(r2.first.force(), 10);
  EXPECT_EQ(calls, 1);  // one shared application
  EXPECT_THROW(strictFanout(failingSplit, std::pair<Int, Int>(1, 2)), ErrorCall);
  auto fan = strictFanout(counted, std::pair<Int, Int>(1, 9));
  // counted(1) is (2, 2), and the 9 that came with the input is carried along unsplit, giving (2,
  // 9) on the second side.
  EXPECT_EQ(fan.second, (std::pair<Int, Int>(2, 9)));
  EXPECT_THROW(lazyFst(LazyPair<Int, Int>(failing(), Lazy<Int>::ready(1))).force(), ErrorCall);
}

TEST(DivisibleCarriers, ListAndOptionalRouting) {
  int calls = 0;
  auto split = [&calls](Int x) {
    ++calls;
    return std::pair(x, x * 10);
  };
  ListT<OpL, Int> all{Op<List<Int>, List<Int>>([](List<Int> l) { return l; })};
  // The first consumer gets all first parts, 1, 2, 3, and the second all second parts, 10, 20, 30,
  // so results are grouped by consumer and not by element.
  EXPECT_EQ(divide(split, all, all).runListT.getOp(List<Int>{1, 2, 3}), (List<Int>{1, 2, 3, 10, 20, 30}));
  // One split per element, although each element feeds two consumers.
  EXPECT_EQ(calls, 3);
  auto parity = [](Int x) { return x % 2 == 0 ? Either<Int, Int>(Left(x)) : Either<Int, Int>(Right(x)); };
  ListT<OpL, Int> tagged{Op<List<Int>, List<Int>>([](List<Int> l) { return cons(Int(-1), l); })};
  // The evens 2, 4 go left, where tagged puts -1 in front, and the odds 1, 3 go right. Each side
  // keeps the input order, and the left side's results come first even though 1 leads the input.
  EXPECT_EQ(choose(parity, tagged, all).runListT.getOp(List<Int>{1, 2, 3, 4}), (List<Int>{-1, 2, 4, 1, 3}));
  // MaybeT: both consumers receive an input every time.
  auto shown = [](String side) {
    return MaybeT<OpS, Int>{Op<List<String>, Maybe<Int>>(
        [side](Maybe<Int> m) { return List<String>{side + (m ? show(*m) : String("-"))}; })};
  };
  auto m = choose(parity, shown("L"), shown("R"));
  EXPECT_EQ(m.runMaybeT.getOp(Maybe<Int>()), (List<String>{"L-", "R-"}));
  // 3 is odd and so goes right; the left consumer is still run, but on an absent input, hence
  // "L-".
  EXPECT_EQ(m.runMaybeT.getOp(Just(Int(3))), (List<String>{"L-", "R3"}));
  EXPECT_EQ(m.runMaybeT.getOp(Just(Int(2))), (List<String>{"L2", "R-"}));
  EXPECT_EQ(divide(dup, shown("a"), shown("b")).runMaybeT.getOp(Maybe<Int>()), (List<String>{"a-", "b-"}));
  // Their lose accepts every input.
  EXPECT_TRUE((lose<TyCon<MaybeT, P>, Int>([](Int) -> Void { failVoid(); }).runMaybeT.getPredicate(Just(Int(1)))));
  // The list has an element, so an attempt to use the function on it would surface as failVoid's
  // error.
  EXPECT_TRUE((lose<TyCon<ListT, P>, Int>([](Int) -> Void { failVoid(); }).runListT.getPredicate(List<Int>{1})));
  // ExceptT: a Left goes to both sides and the split never runs.
  ExceptT<String, OpS, Int> ex{Op<List<String>, Either<String, Int>>(
      [](Either<String, Int> e) { return List<String>{e.isLeft() ? e.left() : show(e.right())}; })};
  EXPECT_EQ(divide(failingSplit, ex, ex).runExceptT.getOp(Either<String, Int>(Left(String("e")))),
            (List<String>{"e", "e"}));
  // Right(2) splits into 2 and -2, and each side receives its part as a Right again.
  EXPECT_EQ(divide([](Int x) { return std::pair(x, -x); }, ex, ex).runExceptT.getOp(Either<String, Int>(Right(Int(2)))),
            (List<String>{"2", "-2"}));
}

TEST(DivisibleCarriers, EnvironmentsAndWrappers) {
  std::vector<Int> seen;
  ReaderT<Int, OpL, Int> r{[&seen](Int e) {
    // Recorded when the reader is run with an environment, not when the resulting Op is applied.
    // The vector is held by reference and must outlive r.
    seen.push_back(e);
    return Op<List<Int>, Int>([e](Int x) { return List<Int>{e + x}; });
  }};
  EXPECT_EQ(divide([](Int x) { return std::pair(x, 2 * x); }, r, r).runReaderT(100).getOp(1), (List<Int>{101, 102}));
  // Each of the two readers is run once, with the same environment.
  EXPECT_EQ(seen, (std::vector<Int>{100, 100}));
  // Backwards and Reverse keep the consumers' order.
  Op<List<Int>, Int> first([](Int x) { return List<Int>{x}; });
  Op<List<Int>, Int> second([](Int x) { return List<Int>{-x}; });
  // Input 1 becomes (1, 2): first yields 1 and second yields -2. The wrappers below must all give
  // {1, -2}; swapped effects would give {-2, 1}.
  auto split = [](Int x) { return std::pair(x, x + 1); };
  EXPECT_EQ(divide(split, Backwards<OpL, Int>(first), Backwards<OpL, Int>(second)).forwards.getOp(1),
            (List<Int>{1, -2}));
  EXPECT_EQ(divide(split, Reverse<OpL, Int>(first), Reverse<OpL, Int>(second)).getReverse.getOp(1), (List<Int>{1, -2}));
  EXPECT_EQ(divide(split, IdentityT<OpL, Int>{first}, IdentityT<OpL, Int>{second}).runIdentityT.getOp(1),
            (List<Int>{1, -2}));
  // The generic representation types under their tags.
  using R1 = TyRec1<OpL>;
  auto rec = divideAt<R1>(split, generics::Rec1<Op<List<Int>, Int>>{first}, generics::Rec1<Op<List<Int>, Int>>{second});
  EXPECT_EQ(rec.unRec1.getOp(1), (List<Int>{1, -2}));
  using PR = TyProduct1<OpL, OpL>;
  // Products divide position by position. The first slots pair first with second, giving {1, -2};
  // the second slots pair second with first, giving {-1, 2}.
  auto pr = divideAt<PR>(split, App<PR, Int>{first, second}, App<PR, Int>{second, first});
  EXPECT_EQ(pr.first.getOp(1), (List<Int>{1, -2}));
  EXPECT_EQ(pr.second.getOp(1), (List<Int>{-1, 2}));
  using CM = TyComp1<TyMaybe, OpL>;
  auto cm = divideAt<CM>(split, App<CM, Int>{Just(first)}, App<CM, Int>{Just(second)});
  EXPECT_EQ(cm.unComp1->getOp(1), (List<Int>{1, -2}));
  // A missing consumer on one side leaves the whole result missing, even though the other side is
  // present.
  auto none = divideAt<CM>(split, App<CM, Int>{Just(first)}, App<CM, Int>{Maybe<Op<List<Int>, Int>>()});
  EXPECT_FALSE(none.unComp1.has_value());
}

TEST(DivisibleCarriers, SettableAccessors) {
  std::vector<String> log;
  // Nothing is logged until the returned action runs. The name is copied into the action, while
  // log is held by reference and must outlive it.
  auto setter = [&log](String name) {
    return accessor::SettableAccessor<Int>([&log, name](Int x) {
      return IO<Unit>([&log, name, x] {
        // Checked before the push, so a rejected value leaves no entry behind.
        if (x < 0) throw ErrorCall("negative");
        log.push_back(name + show(x));
        return unit;
      });
    });
  };
  auto both = divide([](Int x) { return std::pair(x, x + 1); }, setter("a"), setter("b"));
  runIO(accessor::set(both, Int(1)));
  EXPECT_EQ(log, (std::vector<String>{"a1", "b2"}));
  log.clear();
  // A failing first setter ends the action before the second runs.
  auto negFirst = divide([](Int x) { return std::pair(-x, x); }, setter("a"), setter("b"));
  EXPECT_THROW(runIO(accessor::set(negFirst, Int(1))), ErrorCall);
  EXPECT_TRUE(log.empty());
  // The neutral setter runs without writing anything, so log stays empty for the routing check
  // that follows.
  runIO(accessor::set(conquer<TyCon<accessor::SettableAccessor>, Int>(), Int(5)));
  EXPECT_TRUE(log.empty());
  auto routed = choose([](Int x) { return x > 0 ? Either<Int, Int>(Left(x)) : Either<Int, Int>(Right(-x)); },
                       setter("p"), setter("n"));
  // -3 is not positive, so it is routed right as 3; only the setter "n" runs and the log holds
  // just "n3".
  runIO(accessor::set(routed, Int(-3)));
  EXPECT_EQ(log, (std::vector<String>{"n3"}));
  auto never = lose<TyCon<accessor::SettableAccessor>, Int>([](Int) -> Void { failVoid(); });
  // Unlike the optional and list carriers, this lose does apply its function, and failVoid's error
  // comes out.
  EXPECT_THROW(runIO(accessor::set(never, Int(1))), ErrorCall);
}

}  // namespace test_contra_carriers
}  // namespace strata::contravariant
