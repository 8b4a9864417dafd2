// The container, comparison, showing and consumer interfaces of the
// carriers that have them.
#include <gtest/gtest.h>

#include "strata/Control/Monad/Trans/Error.hpp"
#include "strata/Control/Monad/Trans/Identity.hpp"
#include "strata/Control/Monad/Trans/List.hpp"
#include "strata/Control/Monad/Trans/Maybe.hpp"
#include "strata/Control/Monad/Trans/RWS/Lazy.hpp"
#include "strata/Control/Monad/Trans/RWS/Strict.hpp"
#include "strata/Control/Monad/Trans/Reader.hpp"
#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata/Control/Monad/Trans/Writer/Strict.hpp"

namespace strata {
namespace test_trans_classes {

// Folding a carrier visits the result values inside its wrapped structure, in order. Traversing
// one runs an effect at each of those values and rebuilds the same carrier inside the effect, so
// anything that is not a result value has to come back unchanged.
TEST(TransClasses, FoldsAndTraversalsGoThroughTheInnerStructure) {
  IdentityT<TyCon<List>, Int> it{List<Int>{1, 2, 3}};
  EXPECT_EQ(toList(it), (List<Int>{1, 2, 3}));
  // Succeeds only on even input. Over {2, 4} it gives Just of {1, 2}, while over {1, 2, 3} the odd
  // 1 yields Nothing, and one Nothing makes the whole traversal Nothing.
  auto halves = [](Int x) { return x % 2 == 0 ? Just(x / 2) : Maybe<Int>(); };
  EXPECT_EQ(traverse(halves, IdentityT<TyCon<List>, Int>{List<Int>{2, 4}}).value().runIdentityT, (List<Int>{1, 2}));
  EXPECT_FALSE(traverse(halves, it).has_value());
  // Errors, Nothing and empty lists hold no elements.
  ExceptT<String, TyCon<List>, Int> ex{List<Either<String, Int>>{Right(Int(1)), Left(String("e")), Right(Int(3))}};
  EXPECT_EQ(toList(ex), (List<Int>{1, 3}));
  // Only the Right contributes, so the sum is 4; the Left neither adds to it nor stops the fold.
  EXPECT_EQ(sum(ErrorT<String, TyCon<List>, Int>{List<Either<String, Int>>{Right(Int(4)), Left(String("e"))}}), 4);
  MaybeT<TyCon<List>, Int> mt{List<Maybe<Int>>{Just(Int(5)), Maybe<Int>(), Just(Int(6))}};
  EXPECT_EQ(length(mt), 2);
  ListT<TyMaybe, Int> lt{Just(List<Int>{7, 8})};
  EXPECT_EQ(toList(lt), (List<Int>{7, 8}));
  // The effect here is a list of choices, so two elements with two choices each give 2 * 2 = 4
  // rebuilt carriers. The head takes the first choice at both elements, which leaves 7 and 8 as
  // they were.
  auto tl = traverse([](Int x) { return List<Int>{x, -x}; }, lt);
  EXPECT_EQ(length(tl), 4);
  EXPECT_EQ(head(tl).runListT, Just(List<Int>{7, 8}));
  // Each pair holds the value first and the output second. The fold sees just the values 1 and 2,
  // and the traversal below multiplies them without touching "a" and "b".
  strict::WriterT<String, TyCon<List>, Int> wt{List<std::pair<Int, String>>{{1, "a"}, {2, "b"}}};
  EXPECT_EQ(toList(wt), (List<Int>{1, 2}));
  auto tw = traverse([](Int x) { return Just(x * 10); }, wt);
  EXPECT_EQ(tw.value().runWriterT, (List<std::pair<Int, String>>{{10, "a"}, {20, "b"}})) << "outputs kept";
  // The Left stays in its middle position; only the Rights on either side of it go up by one.
  auto te = traverse([](Int x) { return Just(x + 1); }, ex);
  EXPECT_EQ(te.value().runExceptT, (List<Either<String, Int>>{Right(Int(2)), Left(String("e")), Right(Int(4))}));
}

TEST(TransClasses, LiftedComparisonsAndShowing) {
  using It = IdentityT<TyMaybe, Int>;
  EXPECT_TRUE(eq1(It{Just(Int(1))}, It{Just(Int(1))}));
  // Nothing orders below any Just, so the payload 1 is never weighed.
  EXPECT_EQ(compare1(It{Maybe<Int>()}, It{Just(Int(1))}), LT);
  using Ex = ExceptT<String, TyIdentity, Int>;
  EXPECT_FALSE(eq1(Ex{Identity(Either<String, Int>(Left(String("a"))))}, Ex{Identity(Either<String, Int>(Right(Int(1))))}));
  // Both sides are Right, so the payloads decide: 2 against 1 is GT.
  EXPECT_EQ(compare1(Ex{Identity(Either<String, Int>(Right(Int(2))))}, Ex{Identity(Either<String, Int>(Right(Int(1))))}), GT);
  using Mt = MaybeT<TyCon<List>, Int>;
  // The first list is a proper prefix of the second, so it is the lesser one, even though the
  // extra element is a Nothing.
  EXPECT_EQ(compare1(Mt{List<Maybe<Int>>{Just(Int(1))}}, Mt{List<Maybe<Int>>{Just(Int(1)), Maybe<Int>()}}), LT);
  using Wt = strict::WriterT<String, TyIdentity, Int>;
  EXPECT_FALSE(eq1(Wt{Identity(std::pair<Int, String>(1, "a"))}, Wt{Identity(std::pair<Int, String>(1, "b"))})) << "outputs compared too";
  // The values tie at 1, which leaves the outputs to decide: "a" comes before "b".
  EXPECT_EQ(compare1(Wt{Identity(std::pair<Int, String>(1, "a"))}, Wt{Identity(std::pair<Int, String>(1, "b"))}), LT);
  struct Case {
    String shown;
    String expected;
  };
  // Here d is the precedence of the surrounding context, and showsPrec1 writes its text into out.
  auto show1 = [](Int d, const auto& x) {
    String out;
    showsPrec1(d, x, out);
    return out;
  };
  // At precedence 0 the constructor application stands bare; at 11, the level of a function
  // argument, it gains parentheses. The inner structure is always shown as an argument, hence the
  // parentheses around Just and around the negative number.
  const Case cases[] = {
      {show1(0, It{Just(Int(-1))}), "IdentityT (Just (-1))"},
      {show1(11, It{Maybe<Int>()}), "(IdentityT Nothing)"},
      {show1(0, Mt{List<Maybe<Int>>{Just(Int(1)), Maybe<Int>()}}), "MaybeT [Just 1,Nothing]"},
      {show1(0, ListT<TyMaybe, Int>{Just(List<Int>{1, 2})}), "ListT (Just [1,2])"},
      {show1(0, ErrorT<String, TyMaybe, Int>{Just(Either<String, Int>(Right(Int(3))))}), "ErrorT (Just (Right 3))"},
      {show1(0, ExceptT<String, TyMaybe, Int>{Just(Either<String, Int>(Left(String("e"))))}), "ExceptT (Just (Left \"e\"))"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, c.expected);
}

// Carriers over a consumer consume through it: contramap feeds the input
// through f first, in every environment and state.
TEST(TransClasses, ContravariantCarriers) {
  using P = TyCon<Predicate>;
  // Maps String to Int, so contramap with it turns a consumer of Int into a consumer of String.
  auto len = [](String s) { return Int(s.size()); };
  IdentityT<P, Int> positive{Predicate<Int>([](Int x) { return x > 0; })};
  EXPECT_TRUE(contramap(len, positive).runIdentityT.getPredicate(String("a")));
  EXPECT_FALSE(contramap(len, positive).runIdentityT.getPredicate(String()));
  // The environment reaches the predicate unmapped. "abc" becomes 3, which is above 2 but not
  // above 3.
  ReaderT<Int, P, Int> above{[](Int r) { return Predicate<Int>([r](Int x) { return x > r; }); }};
  EXPECT_TRUE(contramap(len, above).runReaderT(2).getPredicate(String("abc")));
  EXPECT_FALSE(contramap(len, above).runReaderT(3).getPredicate(String("abc")));
  // The consumer takes the value paired with a state, and only the value goes through len. ("ab",
  // 2) becomes (2, 2), whose sum 4 exceeds a starting state of 3 but not one of 4.
  strict::StateT<Int, P, Int> st{[](Int s) { return Predicate<std::pair<Int, Int>>([s](std::pair<Int, Int> p) { return p.first + p.second > s; }); }};
  EXPECT_TRUE(contramap(len, st).runStateT(3).getPredicate(std::pair<String, Int>("ab", 2)));
  EXPECT_FALSE(contramap(len, st).runStateT(4).getPredicate(std::pair<String, Int>("ab", 2)));
  // This predicate forces only the state half of the pair, so the throwing map below goes off if
  // anything forces the value. That lambda spells out its Int return type because its body has no
  // return statement to deduce one from.
  StateT<Int, P, Int> lz{[](Lazy<Int>) { return Predicate<LazyPair<Int, Int>>([](LazyPair<Int, Int> p) { return p.second.force() == 0; }); }};
  auto lzs = contramap([](String) -> Int { throw ErrorCall("value unused"); }, lz);
  EXPECT_TRUE(lzs.runStateT(Lazy<Int>::ready(0)).getPredicate(LazyPair<String, Int>(Lazy<String>::ready("x"), Lazy<Int>::ready(0))))
      << "the lazy form maps the value only when the consumer uses it";
  // The output is passed through as a String and measured by the predicate itself: "ab" maps to 2,
  // matching the size of "cd".
  strict::WriterT<String, P, Int> wt{Predicate<std::pair<Int, String>>([](std::pair<Int, String> p) { return p.first == Int(p.second.size()); })};
  EXPECT_TRUE(contramap(len, wt).runWriterT.getPredicate(std::pair<String, String>("ab", "cd")));
  // Nothing stays Nothing under contramap, so the predicate must test has_value before it
  // dereferences.
  MaybeT<P, Int> mt{Predicate<Maybe<Int>>([](Maybe<Int> m) { return m.has_value() && *m > 1; })};
  EXPECT_TRUE(contramap(len, mt).runMaybeT.getPredicate(Just(String("ab"))));
  EXPECT_FALSE(contramap(len, mt).runMaybeT.getPredicate(Maybe<String>()));
  // A Left passes through unmapped and is accepted before right() is read. Right "a" maps to 1,
  // which is not above 1.
  ExceptT<String, P, Int> et{Predicate<Either<String, Int>>([](Either<String, Int> e) { return e.isLeft() || e.right() > 1; })};
  EXPECT_TRUE(contramap(len, et).runExceptT.getPredicate(Either<String, String>(Left(String("e")))));
  EXPECT_FALSE(contramap(len, et).runExceptT.getPredicate(Either<String, String>(Right(String("a")))));
  // The map applies to each element: {"a", "bb"} becomes {1, 2}, which sums to 3.
  ListT<P, Int> lt{Predicate<List<Int>>([](List<Int> xs) { return sum(xs) == 3; })};
  EXPECT_TRUE(contramap(len, lt).runListT.getPredicate(List<String>{"a", "bb"}));
  // The tuple holds value, state and output in that order, and only the value is mapped: "ab"
  // becomes 2, equal to the environment.
  strict::RWST<Int, String, Int, P, Int> rw{[](Int r, Int) { return Predicate<std::tuple<Int, Int, String>>([r](std::tuple<Int, Int, String> t) { return std::get<0>(t) == r; }); }};
  EXPECT_TRUE(contramap(len, rw).runRWST(2, 0).getPredicate(std::tuple<String, Int, String>("ab", 0, "")));
  // As in the strict case, but the components arrive as lazy cells, so the predicate has to force
  // the value before comparing it.
  RWST<Int, String, Int, P, Int> lrw{[](Int r, Lazy<Int>) { return Predicate<LazyTriple<Int, Int, String>>([r](LazyTriple<Int, Int, String> t) { return std::get<0>(t).force() == r; }); }};
  EXPECT_TRUE(contramap(len, lrw).runRWST(2, Lazy<Int>::ready(0)).getPredicate(LazyTriple<String, Int, String>(Lazy<String>::ready("ab"), Lazy<Int>::ready(0), Lazy<String>::ready(""))));
}

}  // namespace test_trans_classes
}  // namespace strata
