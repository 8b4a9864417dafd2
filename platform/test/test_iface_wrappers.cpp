// Behaviour of the functor wrappers beyond their laws: the order in which
// Backwards and Reverse run effects and visit elements, Lift's pure case,
// ZipList's zipping and choice, the combinations of Constant, WrappedMonad,
// WrappedArrow and Ap, the consumers under Compose, Product and Alt, and
// the applicative and monad of Tree and Complex.
#include <gtest/gtest.h>

#include "strata/Control/Applicative/Lift.hpp"
#include "strata/Control/Applicative/Wrapped.hpp"
#include "strata/Control/Applicative/ZipList.hpp"
#include "strata/Data/Complex.hpp"
#include "strata/Data/Functor/Constant.hpp"
#include "strata/Data/Functor/Reverse.hpp"
#include "strata/Data/Tree.hpp"

namespace strata {
namespace test_iface_wrappers {

// A writer applicative: each effect appends its name to the log.
using Log = TyCon<std::pair, String>;
using Logged = std::pair<String, Int>;
// The log part records that the effect ran and the Int is its result, so a test can check the
// order of effects and the value separately.
Logged say(const char* name, Int v) { return {String(name), v}; }
// Logs the element and returns ten times it: 2 becomes ("2", 20). In a traversal the log then
// shows the visiting order and the results show the positions.
const auto tell = [](Int x) { return Logged(std::to_string(x), x * 10); };
const List<Int> oneTwoThree{1, 2, 3};

TEST(Backwards, RunsEffectsLastToFirst) {
  using B = Backwards<Log, Int>;
  // The left argument becomes the tens digit, so swapped arguments would show as 21 in place of
  // 12.
  auto pair = [](Int a, Int b) { return a * 10 + b; };
  // Only the effects are reversed. The log reads "ba", yet the function still receives 1 as its
  // left and 2 as its right argument.
  EXPECT_EQ(liftA2(pair, B(say("a", 1)), B(say("b", 2))).forwards, Logged("ba", 12));
  EXPECT_EQ(seqRight(B(say("a", 1)), B(say("b", 2))).forwards, Logged("ba", 2));
  EXPECT_EQ(seqLeft(B(say("a", 1)), B(say("b", 2))).forwards, Logged("ba", 1));
  // The 0 is a placeholder: the fmap below discards it and puts a function there, keeping the "f"
  // log entry.
  auto fs = B(Logged("f", 0)).forwards;
  // The argument's effect runs before the function's, which gives "xf", while the application
  // itself is the usual 4 + 1 = 5.
  auto applied = ap(fmap([](Int) { return Function<Int(Int)>([](Int x) { return x + 1; }); }, B(fs)), B(say("x", 4)));
  EXPECT_EQ(applied.forwards, Logged("xf", 5));
  // A traversal is F's own, in F's order.
  auto t = traverse(tell, Backwards<TyCon<List>, Int>(oneTwoThree));
  EXPECT_EQ(t.first, "123");
  EXPECT_EQ(t.second.forwards, (List<Int>{10, 20, 30}));
  EXPECT_EQ(toList(Backwards<TyCon<List>, Int>(oneTwoThree)), oneTwoThree);
}

TEST(Reverse, FoldsLastToFirstAndKeepsPositions) {
  using R = Reverse<TyCon<List>, Int>;
  R r(oneTwoThree);
  EXPECT_EQ(toList(r), (List<Int>{3, 2, 1}));
  // Joining lists depends on order, so one-element lists reveal the sequence in which foldMap
  // combines.
  EXPECT_EQ(foldMap([](Int x) { return List<Int>{x}; }, r), (List<Int>{3, 2, 1}));
  // The rest of the fold arrives as a Lazy value and is forced by the dereference. The last
  // element is outermost, so the text is "3" followed by "21".
  EXPECT_EQ(foldr([](Int x, const Lazy<String>& rest) { return std::to_string(x) + *rest; }, String(), r), "321");
  // The left fold also starts from the last element: "" grows to "3", "32" and "321". Left and
  // right folds therefore agree on this text.
  EXPECT_EQ(foldl([](String acc, Int x) { return acc + std::to_string(x); }, String(), r), "321");
  EXPECT_EQ(foldrStrict([](Int x, String acc) { return std::to_string(x) + acc; }, String(), r), "321");
  EXPECT_EQ(foldlStrict([](String acc, Int x) { return acc + std::to_string(x); }, String(), r), "321");
  EXPECT_EQ(length(r), 3);
  // Mapping has no order to reverse, so the underlying list keeps its positions.
  EXPECT_EQ(fmap([](Int x) { return x * 2; }, r).getReverse, (List<Int>{2, 4, 6}));
  // Effects last to first; every result back at its element's place.
  auto t = traverse(tell, r);
  EXPECT_EQ(t.first, "321");
  EXPECT_EQ(t.second.getReverse, (List<Int>{10, 20, 30}));
  // The applicative is F's, in F's order.
  using RL = Reverse<Log, Int>;
  EXPECT_EQ(seqRight(RL(say("a", 1)), RL(say("b", 2))).getReverse, Logged("ab", 2));
}

TEST(Lift, PureCaseTakesPartWithoutEffects) {
  using L = Lift<TyCon<List>, Int>;
  auto inc = [](Int x) { return x + 1; };
  auto pl = [](Int a, Int b) { return a * 10 + b; };
  L p = Pure(Int(3)), o = Other(List<Int>{1, 2});
  EXPECT_EQ(fmap(inc, p), L(Pure(Int(4))));
  EXPECT_EQ(liftA2(pl, p, L(Pure(Int(4)))), L(Pure(Int(34))));
  // The Pure 3 is used for each element of the list, giving 31 and 32, and the result is an Other
  // because one operand was.
  EXPECT_EQ(liftA2(pl, p, o), L(Other(List<Int>{31, 32})));
  EXPECT_EQ(liftA2(pl, o, p), L(Other(List<Int>{13, 23})));
  // With two Other operands the list's own applicative takes over: each left element is paired
  // with each right one, the left varying slowest.
  EXPECT_EQ(liftA2(pl, o, o), L(Other(List<Int>{11, 12, 21, 22})));
  EXPECT_EQ(seqRight(p, o), o);
  // A Pure value is turned into F's pure on the way out, which for a list is one element.
  EXPECT_EQ(unLift(p), List<Int>{3});
  EXPECT_EQ(unLift(o), (List<Int>{1, 2}));
  // mapLift changes the functor underneath: the two-element list becomes a Just holding its
  // length, 2.
  EXPECT_EQ(mapLift([](const List<Int>& xs) { return Just(strata::length(xs)); }, o).other(), Just(Int(2)));
  // The first function serves the Pure case and the second the Other case; here the list is
  // summed, 1 + 2 = 3.
  EXPECT_EQ(elimLift([](Int x) { return x; }, [](const List<Int>& xs) { return sum(xs); }, o), 3);
  // Choice prefers a Pure value; two Other values choose in F.
  EXPECT_EQ(alt(o, p), p);
  EXPECT_EQ(alt(o, L(Other(List<Int>{7}))), L(Other(List<Int>{1, 2, 7})));
  // The empty choice is an Other around F's empty; there is no Int from which a Pure could be
  // made.
  EXPECT_EQ((empty<TyCon<Lift, TyCon<List>>, Int>()), L(Other(List<Int>())));
  EXPECT_EQ(toList(p), List<Int>{3});
  EXPECT_EQ(sum(o), 3);
  // Asking a Pure for its Other part throws, so callers have to know which case they hold.
  EXPECT_THROW(p.other(), ErrorCall);
}

TEST(ZipList, ZipsAndChoosesPastTheEnd) {
  ZipList<Int> a(oneTwoThree), b(List<Int>{10, 20});
  auto plus = [](Int x, Int y) { return x + y; };
  // Zipping stops with the shorter list: 1 + 10 and 2 + 20, and the 3 has no partner.
  EXPECT_EQ(liftA2(plus, a, b).getZipList, (List<Int>{11, 22}));
  // pure repeats its value without end, so it matches a partner of whatever length; a single
  // element would cut the result to one.
  EXPECT_EQ(liftA2(plus, pure<TyZipList>(Int(100)), a).getZipList, (List<Int>{101, 102, 103}));
  // The list has no end, so it must be cut with take before the comparison, which could not finish
  // otherwise.
  EXPECT_EQ(take(3, pure<TyZipList>(Int(5)).getZipList), (List<Int>{5, 5, 5}));
  // The left list is kept whole and the right one supplies only what lies past its length: two
  // elements from b, then the third of a.
  EXPECT_EQ(alt(b, a).getZipList, (List<Int>{10, 20, 3}));
  EXPECT_EQ(alt(a, b).getZipList, oneTwoThree);
  // An endless left list is all of the choice, and the right one is never measured.
  EXPECT_EQ(take(4, alt(pure<TyZipList>(Int(1)), a).getZipList), (List<Int>{1, 1, 1, 1}));
  // One rejected element would make the whole result Nothing; as 1, 2 and 3 are positive, the same
  // list comes back in a Just.
  EXPECT_EQ(traverse([](Int x) { return x > 0 ? Just(x) : Maybe<Int>(); }, a), Just(a));
}

TEST(Constant, CombinesTheContentsLeftFirst) {
  using C = Constant<String, Int>;
  C x(String("ab")), y(String("cd"));
  // There are no Int values inside, so the function has nothing to be applied to and only the
  // strings are joined.
  EXPECT_EQ(liftA2([](Int, Int) { return Int(0); }, x, y).getConstant, "abcd");
  // The 3 is dropped, as there is no place for it, and the content is String's unit.
  EXPECT_EQ((pure<TyCon<Constant, String>>(Int(3)).getConstant), "");
  EXPECT_EQ(fmap([](Int v) { return v > 0; }, x).getConstant, "ab");
  // The length counts Int elements, of which there are none, and not the two characters of the
  // content.
  EXPECT_EQ(length(x), 0);
  // The first function works on the content, giving the size 2; the second finds no value to work
  // on.
  EXPECT_EQ(bimap([](const String& s) { return Int(s.size()); }, [](Int v) { return v; }, x).getConstant, 2);
  EXPECT_EQ(bifoldMap([](const String& s) { return s + "!"; }, [](Int) { return String("?"); }, x), "ab!");
  EXPECT_EQ(contramap([](const String& s) { return Int(s.size()); }, x).getConstant, "ab");
  // With no element to visit no effect arises, so the result is x placed in Maybe by pure.
  auto t = traverse([](Int v) { return Just(v); }, x);
  EXPECT_EQ(t, Just(x));
}

TEST(WrappedMonad, CombinesThroughBind) {
  using W = WrappedMonad<TyCon<List>, Int>;
  W a(List<Int>{1, 2}), b(List<Int>{10, 20});
  auto pl = [](Int x, Int y) { return x + y; };
  // The left operand's elements outermost, as its bind runs first.
  EXPECT_EQ(liftA2(pl, a, b).unwrapMonad, (List<Int>{11, 21, 12, 22}));
  // The right list appears once for each element of the left one, although those elements are
  // themselves discarded.
  EXPECT_EQ(seqRight(a, b).unwrapMonad, (List<Int>{10, 20, 10, 20}));
  EXPECT_EQ(alt(a, b).unwrapMonad, (List<Int>{1, 2, 10, 20}));
  EXPECT_EQ((empty<TyCon<WrappedMonad, TyCon<List>>, Int>()).unwrapMonad, List<Int>());
  EXPECT_EQ((mzero<TyCon<WrappedMonad, TyMaybe>, Int>()).unwrapMonad, Maybe<Int>());
  EXPECT_EQ(WrapMonad(Just(Int(1))), (WrappedMonad<TyMaybe, Int>(Just(Int(1)))));
}

TEST(WrappedArrow, FeedsOneInputToBoth) {
  using Fn = Function<Int(Int)>;
  WrappedArrow<TyFunction, Int, Int> inc(Fn([](Int x) { return x + 1; })), dbl(Fn([](Int x) { return x * 2; }));
  // Both functions receive the 5: inc gives 6 and dbl gives 10, so the combination is 6 * 100 + 10
  // = 610.
  EXPECT_EQ(liftA2([](Int a, Int b) { return a * 100 + b; }, inc, dbl).unwrapArrow(5), 610);
  EXPECT_EQ((pure<TyCon<WrappedArrow, TyFunction, Int>>(Int(7)).unwrapArrow(5)), 7);
  // The mapped function runs after the arrow: 5 - 1 = 4, then 4 * 3 = 12. Run before it, the
  // result would be 14.
  EXPECT_EQ(fmap([](Int x) { return x * 3; }, WrapArrow(Fn([](Int x) { return x - 1; }))).unwrapArrow(5), 12);
  // Over Kleisli arrows of Maybe: either failing fails, and choice is Maybe's.
  using K = Kleisli<TyMaybe, Int, Int>;
  // Odd input is the failing case, which the calls with 3 below rely on.
  K half(Function<Maybe<Int>(Int)>([](Int x) { return x % 2 ? Maybe<Int>() : Just(x / 2); }));
  K neg(Function<Maybe<Int>(Int)>([](Int x) { return Just(-x); }));
  using WK = WrappedArrow<TyCon2<Kleisli, TyMaybe>, Int, Int>;
  auto both = liftA2([](Int a, Int b) { return a + b; }, WK(half), WK(neg));
  // From 4, half gives 2 and neg gives -4, which add up to -2.
  EXPECT_EQ(both.unwrapArrow(4), Just(Int(-2)));
  EXPECT_EQ(both.unwrapArrow(3), Maybe<Int>());
  // half has no answer for 3, so the choice moves on to neg, fed with the same input.
  EXPECT_EQ(alt(WK(half), WK(neg)).unwrapArrow(3), Just(Int(-3)));
  EXPECT_EQ((empty<TyCon<WrappedArrow, TyCon2<Kleisli, TyMaybe>, Int>, Int>()).unwrapArrow(1), Maybe<Int>());
}

TEST(MonoidWrappers, ApCombinesInsideEffectsAltChooses) {
  using A = Ap<TyCon<List>, String>;
  EXPECT_EQ(sappend(A(List<String>{"a", "b"}), A(List<String>{"x", "y"})).getAp,
            (List<String>{"ax", "ay", "bx", "by"}));
  // The unit is pure of the inner unit, a list holding one empty string. An empty list would not
  // do, because combining with it leaves no results.
  EXPECT_EQ(mempty<A>().getAp, List<String>{""});
  using AM = Ap<TyMaybe, Sum<Int>>;
  EXPECT_EQ(mconcat(List<AM>{AM(Just(Sum<Int>(2))), AM(Just(Sum<Int>(3)))}).getAp, Just(Sum<Int>(5)));
  // Here Nothing absorbs the other operand, since Ap combines through the applicative; Maybe's own
  // semigroup would keep the Just.
  EXPECT_EQ(sappend(AM(Just(Sum<Int>(2))), AM(Maybe<Sum<Int>>())).getAp, Maybe<Sum<Int>>());
  // The functor-level interfaces are F's own.
  Alt<TyMaybe, Int> j(Just(Int(3)));
  EXPECT_EQ(fmap([](Int x) { return x + 1; }, j).getAlt, Just(Int(4)));
  EXPECT_EQ(alt(Alt<TyMaybe, Int>(Maybe<Int>()), j), j);
  EXPECT_EQ(strata::bind(j, [](Int x) { return Alt<TyMaybe, Int>(Just(x * 2)); }).getAlt, Just(Int(6)));
  EXPECT_EQ(toList(Ap<TyCon<List>, Int>(oneTwoThree)), oneTwoThree);
}

TEST(Contravariant, CombinatorsOfConsumers) {
  Predicate<Int> even(Function<Bool(Int)>([](Int x) { return x % 2 == 0; }));
  auto len = [](const String& s) { return Int(s.size()); };
  // A list of consumers under Compose: each is fed through the function.
  Compose<TyCon<List>, TyCon<Predicate>, Int> c(List<Predicate<Int>>{even, contramap([](Int x) { return x + 1; }, even)});
  auto cs = contramap(len, c).getCompose;
  std::vector<Bool> got;
  // "abcd" has length 4, which the first predicate finds even. The second adds 1 before testing,
  // so it sees 5 and says false.
  for (const auto& p : cs) got.push_back(p.getPredicate(String("abcd")));
  EXPECT_EQ(got, (std::vector<Bool>{true, false}));
  // A product feeds both halves.
  Op<String, Int> shown(Function<String(Int)>([](Int x) { return std::to_string(x); }));
  functor::Product<TyCon<Predicate>, TyCon<Op, String>, Int> p(even, shown);
  auto q = contramap(len, p);
  // The one function is put in front of both halves, so each now takes a String: length 2 is even
  // here, and length 3 is shown as "3" below.
  EXPECT_TRUE(q.fst.getPredicate(String("ab")));
  EXPECT_EQ(q.snd.getOp(String("abc")), "3");
  EXPECT_FALSE(contramap(len, Alt<TyCon<Predicate>, Int>(even)).getAlt.getPredicate(String("a")));
  EXPECT_TRUE(contramap(len, Backwards<TyCon<Predicate>, Int>(even)).forwards.getPredicate(String("")));
  EXPECT_TRUE(contramap(len, Reverse<TyCon<Predicate>, Int>(even)).getReverse.getPredicate(String("xy")));
}

TEST(Tree, ApplicativeAndMonad) {
  using T = tree::Tree<Int>;
  T s = tree::Node(Int(1), {tree::Node(Int(2))});
  T t = tree::Node(Int(10), {tree::Node(Int(20))});
  auto pl = [](Int a, Int b) { return a + b; };
  // Root 11; t's subtrees mapped with 1 + ·, then s's subtree combined with t.
  T want = tree::Node(Int(11), {tree::Node(Int(21)), tree::Node(Int(12), {tree::Node(Int(22))})});
  EXPECT_EQ(liftA2(pl, s, t), want);
  EXPECT_EQ(pure<TyCon<tree::Tree>>(Int(4)), tree::Node(Int(4)));
  // Each value gets a child a hundred times as large, so a node in the result can be traced back
  // to the value it came from.
  auto k = [](Int x) { return tree::Node(x, {tree::Node(x * 100)}); };
  T bound = strata::bind(s, k);
  // The children made by k come before those of the bound subtrees: under the root 1 first 100,
  // then the tree for 2 with its own child 200.
  EXPECT_EQ(bound, tree::Node(Int(1), {tree::Node(Int(100)), tree::Node(Int(2), {tree::Node(Int(200))})}));
}

TEST(Complex, PartWiseInterfaces) {
  Complex<Int> z(1, 2);
  EXPECT_EQ(fmap([](Int x) { return x * 3; }, z), Complex<Int>(3, 6));
  EXPECT_EQ(pure<TyCon<Complex>>(Int(4)), Complex<Int>(4, 4));
  // Each part of the result is taken from the same part of what the function returns: 1 gives (10,
  // 100) and keeps 10, 2 gives (20, 200) and keeps 200.
  EXPECT_EQ(strata::bind(z, [](Int x) { return Complex<Int>(x * 10, x * 100); }), Complex<Int>(10, 200));
  EXPECT_EQ(toList(z), (List<Int>{1, 2}));
  // Both parts log the same letter, so this shows that two effects run and that the values return
  // to their parts, not which part goes first.
  EXPECT_EQ(traverse([](Int x) { return say("p", x); }, z), std::pair(String("pp"), z));
}

TEST(OneValueWrappers, AreIdentityLike) {
  EXPECT_EQ(fmap([](Int x) { return x + 1; }, Down<Int>(3)), Down<Int>(4));
  EXPECT_EQ(traverse([](Int x) { return Just(x); }, Min<Int>(2)), Just(Min<Int>(2)));
  EXPECT_EQ(strata::bind(std::tuple<Int>(5), [](Int x) { return std::tuple<Int>(x * 2); }), std::tuple<Int>(10));
  EXPECT_EQ(sum(Sum<Int>(7)), 7);
  Arg<String, Int> a(String("k"), 3);
  // Mapping reaches only the value, 3 * 2 = 6. The key, by which Arg is compared, stays as it was.
  EXPECT_EQ(fmap([](Int x) { return x * 2; }, a).val, 6);
  EXPECT_EQ(fmap([](Int x) { return x * 2; }, a).arg, "k");
}

}  // namespace test_iface_wrappers
}  // namespace strata
